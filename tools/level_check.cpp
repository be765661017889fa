// level_check: whether every level, and the home scene, is fair to a finger and to a reader.
// It loads the scenes as the game does (templates expanded, level files included), plays each
// level's solution and wrong attempt step by step, and checks:
//
//   hit area      whatever takes a press, and whatever a solution touches, is at least 88
//                 canvas units on its short side (a button's or collider's hit padding counts)
//   text          no text runs past its object, measured with the game's fonts through
//                 SDL_ttf at the window widths of the common phones
//   bar           no shown object of a level reaches under the top bar or the banner strip
//   question      a level's question takes at most two lines
//   mark          the tick and the cross stand on the canvas between the bar and the banner,
//                 over no text and no other press target, and the tick over nothing the win
//                 revealed
//
//   level_check [--assets DIR] [--level N]...
//
// Each finding is one line, "level 43: Level43/Stick: hit area: ...". Exit status 1 when any
// rule is broken, 2 when the tool cannot run.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/asset_paths.h"
#include "app/headless_game.h"
#include "app/script_runner.h"
#include "backends/sdl/fonts.h"
#include "backends/sdl/library.h"
#include "backends/sdl/texture.h"
#include "core/game_control.h"
#include "core/store_keys.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui_router.h"
#include "physical/drag_script.h"

namespace {

namespace sdl = platform::sdl;

constexpr int kLevels = 120;
constexpr float kFinger = 88;
// The layout the levels are authored in: 720 x 1280, origin at the centre. The top bar's lower
// edge and the banner strip's upper edge bound what a level may draw.
constexpr float kHalfWidth = 360, kHalfHeight = 640;
constexpr float kBarBottom = 490, kBannerTop = -540;
// Window widths a text must fit at: the authored canvas and two common phones. Text is drawn at
// whole pixel sizes, so a line that fits at one scale can wrap at another.
constexpr float kWindowWidths[] = {720, 1012, 1080};

struct Box {
  float left = 0, bottom = 0, right = 0, top = 0;
  float width() const { return right - left; }
  float height() const { return top - bottom; }
  bool empty() const { return width() <= 0 || height() <= 0; }
  Box grown(float by) const { return {left - by, bottom - by, right + by, top + by}; }
  Box joined(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(left, o.left), std::min(bottom, o.bottom), std::max(right, o.right),
            std::max(top, o.top)};
  }
  Box cut(const Box& o) const {
    return {std::max(left, o.left), std::max(bottom, o.bottom), std::min(right, o.right),
            std::min(top, o.top)};
  }
  float area() const { return empty() ? 0 : width() * height(); }
};

Box centred(engine::Vec3 c, float w, float h) {
  return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
}

Box rectOf(const engine::Object& o) {
  engine::Vec2 s = o.worldScale();
  return centred(o.worldPosition(), std::abs(o.size.x * s.x), std::abs(o.size.y * s.y));
}

std::string number(float f) {
  return std::to_string(static_cast<int>(std::lround(f)));
}

bool within(const engine::Object& o, const engine::Object& root) {
  for (const engine::Object* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

// What takes a press where a finger lands on `target`: a button or field bubbled up to, or the
// collider a drag picks up.
const engine::Object* buttonAt(engine::Scene& scene, const engine::Object& target) {
  engine::Vec3 c = target.worldPosition();
  return engine::UiRouter::hitWidget(scene, {c.x, c.y});
}

// A button's hit area: its rectangle and those of the pictures under it that pass their presses
// up to it, grown by its padding.
Box buttonArea(const engine::Object& b) {
  Box area = rectOf(b);
  std::function<void(const engine::Object&)> add = [&](const engine::Object& o) {
    for (const auto& child : o.children()) {
      if (!child->shownInScene() || child->button || child->input) continue;
      bool draws = child->image && child->image->blocksPointer &&
                   (!child->image->emoji.empty() || child->image->shape != engine::ShapeKind::None);
      if (draws) area = area.joined(rectOf(*child));
      add(*child);
    }
  };
  add(b);
  return area.grown(b.button ? b.button->hitPadding : 0);
}

Box colliderArea(const engine::Object& o) {
  engine::Vec2 s = o.worldScale();
  const auto& c = *o.collider;
  float w = std::abs(c.size.x * s.x),
        h = c.shape == engine::ColliderShape::Circle ? w : std::abs(c.size.y * s.y);
  return centred(o.worldPosition(), w, h).grown(c.hitPadding);
}

class Fonts {
 public:
  explicit Fonts(sdl::Fonts& fonts) : fonts_(fonts) {}

  struct Block {
    Box ink;        // where the inked part lands, in canvas units from the object's centre
    int lines = 0;  // lines the text is set on
  };

  // How the renderer sets the text in the object at a window this many pixels wide: one line
  // as wide as its glyphs where it fits, wrapped at the object's width where it does not, the
  // block placed as the alignment says and centred in height.
  // Every step of every script measures what is on screen again: the same texts, mostly.
  Block measure(const engine::TextElement& te, const std::string& text, engine::Vec2 size,
                float windowWidth) {
    Key key{text, te.fontSize, te.bold, static_cast<int>(te.align), size.x, windowWidth};
    auto [it, fresh] = measured_.try_emplace(key);
    if (fresh) it->second = set(te, text, size, windowWidth);
    return it->second;
  }

 private:
  using Key = std::tuple<std::string, float, bool, int, float, float>;

  Block set(const engine::TextElement& te, const std::string& text, engine::Vec2 size,
            float windowWidth) {
    float scale = windowWidth / (2 * kHalfWidth);
    int px = std::max(1, static_cast<int>(std::lround(te.fontSize * scale)));
    int wrap = std::max(0, static_cast<int>(std::lround(size.x * scale)));
    TTF_Font* font = fonts_.text(px, te.bold);
    Block b;
    if (!font || text.empty()) return b;
    TTF_SetFontWrappedAlign(font, te.align == engine::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : te.align == engine::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_CENTER);
    int w = 0, h = 0;
    bool oneLine = text.find('\n') == std::string::npos &&
                   TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && (wrap == 0 || w <= wrap);
    SDL_Surface* s = oneLine ? TTF_RenderUTF8_Blended(font, text.c_str(), {0, 0, 0, 255})
                             : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {0, 0, 0, 255},
                                                              static_cast<Uint32>(wrap));
    if (!s) return b;
    SDL_Rect ink = s->format->BytesPerPixel == 4 ? sdl::inkedBounds(s) : SDL_Rect{0, 0, s->w, s->h};
    float bw = s->w / scale, bh = s->h / scale;
    b.lines = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(s->h) / TTF_FontLineSkip(font))));
    SDL_FreeSurface(s);
    float left = -bw / 2;  // the block's left edge from the object's centre
    if (te.align == engine::Align::Left) left = -size.x / 2;
    if (te.align == engine::Align::Right) left = size.x / 2 - bw;
    float top = bh / 2;
    b.ink = {left + ink.x / scale, top - (ink.y + ink.h) / scale, left + (ink.x + ink.w) / scale,
             top - ink.y / scale};
    return b;
  }

  sdl::Fonts& fonts_;
  std::map<Key, Block> measured_;
};

struct Finding {
  std::string where, object, rule, detail;
};

class Checker {
 public:
  Checker(app::HeadlessGame& game, Fonts& fonts) : game_(game), fonts_(fonts) {}

  const std::vector<Finding>& findings() const { return findings_; }

  void checkLevel(int n, const nlohmann::json& file) {
    where_ = "level " + std::to_string(n);
    panelName_ = "Level" + std::to_string(n);
    auto solution = steps(file, "solution"), wrong = steps(file, "wrong");
    if (!start(n)) return;
    checkQuestion();
    play(solution, true);
    if (!start(n)) return;
    play(wrong, false);
  }

  void checkHome() {
    where_ = "home";
    panelName_.clear();
    game_.store.set(core::keys::kKeyGiven, 1);
    if (auto error = game_.engine.loadScene("Home")) {
      report("Home", "scene", *error);
      return;
    }
    game_.run(2);
    sweep(nullptr);
    for (const char* screen : {"DailyGiftPanel/Card/Later", "Home/Play"}) {
      if (auto* o = game_.engine.scene()->find(screen); o && o->shownInScene()) {
        game_.tap(screen);
        game_.run(2);
        sweep(nullptr);
      }
    }
  }

 private:
  std::vector<app::ScriptStep> steps(const nlohmann::json& file, const char* key) {
    std::string text;
    for (const auto& line : file.value(key, nlohmann::json::array()))
      if (line.is_string()) text += line.get<std::string>() + "\n";
    std::vector<app::ScriptStep> out;
    auto parsed = app::parseScriptText(text, out);
    if (parsed.kind != app::ScriptOutcome::Kind::Passed) report(key, "script", parsed.message);
    return out;
  }

  std::set<const engine::Object*> shownNow() const {
    std::set<const engine::Object*> shown;
    game_.engine.scene()->forEachShownObject([&](engine::Object& o) { shown.insert(&o); });
    return shown;
  }

  bool start(int n) {
    game_.store.set(core::keys::kLevel, n);
    game_.store.set(core::keys::kKeyGiven, 1);
    if (auto error = game_.engine.loadScene("Game Scene")) {
      report(panelName_, "scene", *error);
      return false;
    }
    game_.run(2);
    panel_ = game_.engine.scene()->find(panelName_);
    if (!panel_) {
      report(panelName_, "scene", "no such panel");
      return false;
    }
    shownAtStart_ = shownBeforeMove_ = shownNow();
    sweep(panel_);
    return true;
  }

  void play(const std::vector<app::ScriptStep>& script, bool solution) {
    engine::LogCapture log;
    const engine::Object* last = nullptr;
    bool typed = false;
    for (const auto& step : script) {
      if (step.verb != "expect" && step.verb != "wait" && step.verb != "shake" &&
          step.verb != "key" && step.verb != "release" && !step.args.empty()) {
        last = touched(step);
        typed = step.verb == "type";
        shownBeforeMove_ = shownNow();
      }
      auto outcome = app::runScript(game_, {step}, log);
      if (outcome.kind != app::ScriptOutcome::Kind::Passed) {
        report(panelName_, solution ? "solution" : "wrong attempt", outcome.message);
        return;
      }
      sweep(panel_);
    }
    const char* markName = solution ? "Tick" : "Cross";
    auto* mark = game_.engine.scene()->find(markName);
    for (int i = 0; i < 10 && mark && !mark->shownInScene(); ++i) game_.run(1);
    if (!mark || !mark->shownInScene()) {
      report(panelName_, "mark", std::string("the ") + markName + " never shows");
      return;
    }
    // Let the win's changes settle while the mark still stands (it shows for a second).
    game_.run(20);
    // A typed answer is read, not pointed at: the mark must leave it readable.
    checkMark(*mark, typed ? nullptr : last);
  }

  // The object a step's finger lands on, checked for its size; the one that takes the press.
  const engine::Object* touched(const app::ScriptStep& step) {
    auto& scene = *game_.engine.scene();
    const std::string& ref =
        (step.verb == "press" && step.args.size() == 2) ? step.args[1] : step.args[0];
    const engine::Object* o = find(ref);
    if (!o) return nullptr;
    if (step.verb == "drag") {
      engine::Vec3 c = o->worldPosition();
      const engine::Object* piece = engine::UiRouter::hitCollider(scene, {c.x, c.y});
      if (piece) checkArea(*piece, colliderArea(*piece), "the piece a solution drags");
      // A drop lands wherever the piece's shape meets the target's: the two sizes add up.
      if (step.args.size() == 3 && step.args[1] == "onto" && piece)
        if (const auto* target = find(step.args[2])) {
          Box t = target->collider ? colliderArea(*target) : rectOf(*target);
          Box p = colliderArea(*piece).grown(-piece->collider->hitPadding);
          Box reach{t.left - p.width() / 2, t.bottom - p.height() / 2, t.right + p.width() / 2,
                    t.top + p.height() / 2};
          checkArea(*target, reach, "where a solution drops its piece (the two shapes meeting)");
        }
      return piece ? piece : o;
    }
    const engine::Object* b = buttonAt(scene, *o);
    if (b) checkArea(*b, b->button ? buttonArea(*b) : rectOf(*b), "what a solution touches");
    return b ? b : o;
  }

  const engine::Object* find(const std::string& ref) {
    auto& scene = *game_.engine.scene();
    if (ref.find('/') != std::string::npos) return scene.find(ref);
    auto all = scene.findAllNamed(ref);
    return all.size() == 1 ? all[0] : nullptr;
  }

  // The checks on everything on screen now: press targets, texts, and the bar and banner.
  void sweep(const engine::Object* panel) {
    auto& scene = *game_.engine.scene();
    scene.forEachShownObject([&](engine::Object& o) {
      // A level's LabelTap is pressed through the level label, drawn over by the top bar.
      if (o.name() == "LabelTap") return;
      if (o.button && o.button->interactable && !o.collider) {
        Box a = buttonArea(o);
        if (!a.empty()) checkArea(o, a, "a press target");
      }
      if (o.input) checkArea(o, rectOf(o), "a field");
      if (o.collider && o.getComponent<physical::DragScript>())
        checkArea(o, colliderArea(o), "a piece to drag");
      if (o.text) checkText(o);
      if (panel && within(o, *panel) && &o != panel && !moved(o)) checkBounds(o);
    });
  }

  void checkArea(const engine::Object& o, const Box& area, const char* what) {
    float shortSide = std::min(area.width(), area.height());
    if (shortSide >= kFinger - 0.5f) return;
    report(o.path(), "hit area",
           std::string(what) + " is " + number(area.width()) + " x " + number(area.height()) +
               ", under " + number(kFinger) + " on its short side");
  }

  // The text the object shows: what was typed into a field, or its placeholder while empty.
  std::string shownText(const engine::Object& o) {
    if (!o.text->text.empty()) return o.text->text;
    std::string placeholder;
    game_.engine.scene()->forEachObject([&](engine::Object& f) {
      if (f.input && f.input->textObject.get() == &o) placeholder = f.input->placeholder;
    });
    return placeholder;
  }

  void checkText(const engine::Object& o) {
    std::string text = shownText(o);
    if (text.empty() || o.size.x <= 0 || o.size.y <= 0) return;
    Box box = rectOf(o);
    Box inside = centred({0, 0, 0}, box.width(), box.height()).grown(1);
    for (float window : kWindowWidths) {
      Box ink = fonts_.measure(*o.text, text, {box.width(), box.height()}, window).ink;
      if (ink.cut(inside).area() >= ink.area() - 0.5f) continue;
      report(o.path(), "text",
             "\"" + text + "\" is inked over " + number(ink.width()) + " x " +
                 number(ink.height()) + ", past its " + number(box.width()) + " x " +
                 number(box.height()) + " object at a window " + number(window) + " wide");
      return;
    }
  }

  // A picture that spans the whole canvas and takes no press is the level's backdrop: it may
  // run under the bar and the banner, which are drawn over it.
  static bool backdrop(const engine::Object& o) {
    return o.size.x >= 2 * kHalfWidth && !o.text && !o.button && !o.input && !o.collider;
  }

  // A piece the player drags is where the player put it: off the canvas's edge, on some levels.
  static bool moved(const engine::Object& o) {
    for (const engine::Object* p = &o; p; p = p->parent())
      if (p->getComponent<physical::DragScript>()) return true;
    return false;
  }

  void checkBounds(const engine::Object& o) {
    Box r = rectOf(o);
    bool draws = o.text || (o.image &&
                            (!o.image->emoji.empty() || o.image->shape != engine::ShapeKind::None));
    if (r.empty() || !draws || backdrop(o) || o.name() == "LabelTap") return;
    if (r.top > kBarBottom + 0.5f)
      report(o.path(), "bar", "reaches " + number(r.top - kBarBottom) + " under the top bar");
    if (r.bottom < kBannerTop - 0.5f)
      report(o.path(), "bar",
             "reaches " + number(kBannerTop - r.bottom) + " into the banner strip");
  }

  void checkQuestion() {
    const engine::Object* q = nullptr;
    for (const auto& child : panel_->children())
      if (child->name() == "Question") q = child.get();
    if (!q) return;
    int lines = 0;
    if (q->text) {
      for (float window : kWindowWidths)
        lines = std::max(lines, fonts_.measure(*q->text, q->text->text, q->size, window).lines);
    } else {
      // A question of word pieces: its lines are the rows its words were set on.
      std::set<int> rows;
      for (const auto& word : q->children()) rows.insert(std::lround(word->worldPosition().y));
      lines = static_cast<int>(rows.size());
    }
    if (lines > 2)
      report(q->path(), "question", "takes " + std::to_string(lines) + " lines, more than two");
  }

  // Where a text's ink lies on the canvas: what a mark must leave readable.
  Box textInk(const engine::Object& o) {
    std::string text = shownText(o);
    Box box = rectOf(o);
    if (text.empty() || box.empty()) return {};
    Box ink = fonts_.measure(*o.text, text, {box.width(), box.height()}, kWindowWidths[0]).ink;
    engine::Vec3 c = o.worldPosition();
    return {c.x + ink.left, c.y + ink.bottom, c.x + ink.right, c.y + ink.top};
  }

  // The drawn extent of an object and what it holds: a reveal is often a group.
  static Box drawnExtent(const engine::Object& o) {
    Box all = o.image || o.text ? rectOf(o) : Box{};
    for (const auto& child : o.children())
      if (child->shownInScene()) all = all.joined(drawnExtent(*child));
    return all;
  }

  // Shown now and not before `since`, under something that was: the top of what came out.
  static bool cameOut(const engine::Object& o, const std::set<const engine::Object*>& since) {
    return !since.count(&o) && o.parent() && since.count(o.parent());
  }

  void checkMark(const engine::Object& mark, const engine::Object* last) {
    const std::string name = mark.name();
    Box m = rectOf(mark);
    if (m.left < -kHalfWidth - 0.5f || m.right > kHalfWidth + 0.5f || m.top > kBarBottom + 0.5f ||
        m.bottom < kBannerTop - 0.5f) {
      report(panelName_, "mark",
             "the " + name + " at " + number(mark.worldPosition().x) + ", " +
                 number(mark.worldPosition().y) +
                 " runs off the space between the top bar and the banner");
    }
    // The answer the finger gave is where a tap's tick belongs, unless the answer is itself
    // what an earlier move brought out.
    auto isAnswer = [&](const engine::Object& o) {
      return last && (within(o, *last) || within(*last, o));
    };
    auto covers = [&](const Box& r) { return !r.empty() && m.cut(r).area() >= 0.2f * r.area(); };
    auto& scene = *game_.engine.scene();
    scene.forEachShownObject([&](engine::Object& o) {
      if (&o == &mark || !within(o, *panel_) || &o == panel_ || o.name() == "LabelTap") return;
      bool labelOfButton = false;
      for (const engine::Object* p = &o; p && p != panel_; p = p->parent())
        if (p->button) labelOfButton = true;
      // What the winning move brought out, and an answer that an earlier move brought out.
      bool shownByWin = cameOut(o, shownBeforeMove_) && !isAnswer(o);
      bool answerOut = last == &o && cameOut(o, shownAtStart_);
      if ((shownByWin || answerOut) && !backdrop(o) && covers(drawnExtent(o))) {
        report(o.path(), "mark",
               "the " + name + " covers " +
                   (answerOut ? "the answer an earlier move brought out" : "what the win shows"));
        return;
      }
      if (isAnswer(o) || rectOf(o).empty()) return;
      if (o.text && !labelOfButton) {
        Box ink = m.cut(textInk(o));
        if (ink.width() > 15 && ink.height() > 15)
          report(o.path(), "mark", "the " + name + " covers its text \"" + shownText(o) + "\"");
        return;
      }
      bool press = (o.button && !buttonArea(o).empty()) ||
                   (o.collider && o.getComponent<physical::DragScript>());
      if (press && !o.text && covers(rectOf(o)))
        report(o.path(), "mark", "the " + name + " covers a press target");
    });
  }

  void report(const std::string& object, const std::string& rule, const std::string& detail) {
    std::string key = where_ + "|" + object + "|" + rule;
    if (!seen_.insert(key).second) return;
    findings_.push_back({where_, object, rule, detail});
  }

  app::HeadlessGame& game_;
  Fonts& fonts_;
  std::string where_, panelName_;
  engine::Object* panel_ = nullptr;
  std::set<const engine::Object*> shownAtStart_;
  std::set<const engine::Object*> shownBeforeMove_;  // before the latest move of a finger
  std::set<std::string> seen_;
  std::vector<Finding> findings_;
};

std::string levelFile(int n) {
  char file[32];
  std::snprintf(file, sizeof file, "level%02d.json", n);
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets;
  std::vector<int> levels;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else if (a == "--level" && i + 1 < argc) {
      std::string v = argv[++i];
      int n = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || p != v.data() + v.size() || n < 1 || n > kLevels) {
        std::fprintf(stderr, "level_check: --level needs 1 to %d, got \"%s\"\n", kLevels,
                     v.c_str());
        return 2;
      }
      levels.push_back(n);
    } else {
      std::fprintf(stderr, "usage: level_check [--assets DIR] [--level N]...\n");
      return a == "--help" ? 0 : 2;
    }
  }
  std::string error;
  auto library = sdl::Library::start(sdl::Library::Video::None, error);
  auto fonts = library ? sdl::Fonts::open(sdl::FontFiles{}, error) : nullptr;
  if (!fonts) {
    std::fprintf(stderr, "level_check: %s\n", error.c_str());
    return 2;
  }
  // The game's own lines would bury the findings; the scripts' log checks see them regardless.
  engine::setLogLevel("warn");
  Fonts measure(*fonts);
  const auto folder = app::assetFolder(assets);
  app::HeadlessGame game(folder);
  Checker check(game, measure);
  if (levels.empty()) {
    check.checkHome();
    for (int n = 1; n <= kLevels; ++n) levels.push_back(n);
  }
  for (int n : levels) {
    std::ifstream in(folder / "scenes" / "levels" / levelFile(n));
    auto file = nlohmann::json::parse(in, nullptr, false, true);
    if (!file.is_object()) {
      std::fprintf(stderr, "level_check: %s cannot be read\n", levelFile(n).c_str());
      return 2;
    }
    check.checkLevel(n, file);
  }
  for (const auto& f : check.findings())
    std::printf("%s: %s: %s: %s\n", f.where.c_str(), f.object.c_str(), f.rule.c_str(),
                f.detail.c_str());
  if (check.findings().empty()) {
    std::printf("level_check: every level and the home scene keep the rules\n");
    return 0;
  }
  std::printf("level_check: %zu findings\n", check.findings().size());
  return 1;
}
