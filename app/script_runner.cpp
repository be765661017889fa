#include "app/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <map>
#include <optional>
#include <sstream>

#include "app/headless_game.h"
#include "app/options.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/on_screen_keyboard.h"
#include "engine/scene.h"
#include "engine/ui_router.h"
#include "engine/utf8.h"

namespace app {

namespace {

constexpr float kFrame = 1.0f / 60;
// At 60 frames a second a drag's movement takes a third of a second.
constexpr int kDragFrames = 20;

// Splits a line into words; "double quotes" make one word and may hold \" and \\.
bool tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      // A # starts a comment only where a word could start; within a word, as in a#b, or within
      // quotes it is plain text.
      break;
    } else if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // A backslash makes the next character literal, whatever it is, so \n gives a plain n. One
        // at the very end of the line has nothing to escape and is kept as text, and the quote
        // then counts as unclosed.
        if (line[i] == '\\' && i + 1 < line.size()) {
          word += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word += line[i++];
        }
      }
      if (!closed) {
        error = "a quoted text is not closed";
        return false;
      }
      // Pushed even when empty, so "" is an argument of its own.
      words.push_back(word);
    } else {
      std::size_t end = line.find_first_of(" \t\r", i);
      if (end == std::string::npos) end = line.size();
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return true;
}

// The whole text must be a number that fits: "12x" is refused because parsing stops at the x. When
// there is no number or it overflows, `out` keeps its old value, so test the result before using
// it.
bool toInt(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// A count of taps or frames in a step, at most kMaxFrames, like --frames.
bool toCount(const std::string& s, long low, long& out) {
  return toInt(s, out) && out >= low && out <= kMaxFrames;
}

// std::stof throws on text that is no number and on a value out of range, and both become false
// here. It also accepts a number with a tail, so "3px" is refused by comparing the one character
// used with the three given.
bool toFloat(const std::string& s, float& out) {
  try {
    std::size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// The steps whose finger may be a touch.

// A scrub: four strokes this wide, each over this many frames.
constexpr float kScrubStroke = 300;
constexpr int kScrubStrokeFrames = 6;

// A script's fingers are numbered from 1; two hands hold no more than this.
constexpr int kFingers = 10;

std::optional<engine::Finger> fingerNumber(const std::string& s) {
  long k;
  if (toInt(s, k) && k >= 1 && k <= kFingers) return static_cast<engine::Finger>(k);
  return std::nullopt;
}

// A stream prints 540 as "540", where std::to_string would give "540.000000".
std::string number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// A finger touches only the screen: a point off the canvas the window shows is a step no player
// can make.
std::string offCanvas(const engine::CanvasRect& view, engine::Vec2 p, const std::string& what) {
  if (p.x >= view.left && p.x <= view.right && p.y >= view.bottom && p.y <= view.top) return {};
  return what + " (" + number(p.x) + ", " + number(p.y) + ") lies off the " + number(view.width()) +
         " x " + number(view.height()) + " canvas, where no finger reaches";
}

std::string offCanvas(const engine::CanvasRect& view, const engine::Object& o) {
  engine::Vec3 c = o.worldPosition();
  return offCanvas(view, {c.x, c.y}, "the centre of " + o.path());
}

// Whether a line's words (after the verb and "touch") have the verb's shape.
using Args = std::vector<std::string>;

bool tapFits(const Args& a) {
  long k;
  return a.size() == 1 ||
         (a.size() == 2 && a[1].size() > 1 && a[1][0] == 'x' && toCount(a[1].substr(1), 1, k));
}
bool pressFits(const Args& a) {
  return a.size() == 1 || (a.size() == 2 && fingerNumber(a[0]));
}
bool releaseFits(const Args& a) {
  return a.empty() || (a.size() == 1 && fingerNumber(a[0]));
}
bool holdFits(const Args& a) {
  long k;
  return a.size() == 2 && toCount(a[1], 0, k);
}
bool typeFits(const Args& a) {
  return a.size() == 2;
}
bool keyFits(const Args& a) {
  return a.size() == 1 && (a[0] == "back" || a[0] == "enter" || a[0] == "backspace" || a[0] == "a");
}
bool shakeFits(const Args& a) {
  return a.empty();
}
bool scrubFits(const Args& a) {
  float f;
  return a.size() == 2 && toFloat(a[0], f) && toFloat(a[1], f);
}
bool dragFits(const Args& a) {
  float f;
  return (a.size() == 3 && a[1] == "onto") ||
         (a.size() == 4 && a[1] == "to" && toFloat(a[2], f) && toFloat(a[3], f));
}
bool waitFits(const Args& a) {
  long k;
  return a.size() == 1 && toCount(a[0], 0, k);
}
bool expectFits(const Args& a) {
  long k;
  auto n = a.size();
  return (n == 2 && (a[0] == "shown" || a[0] == "hidden" || a[0] == "uncovered")) ||
         (n == 4 && a[0] == "key" && a[2] == "=" && toInt(a[3], k)) || (n == 2 && a[0] == "log") ||
         (n == 3 && (a[0] == "text" || a[0] == "inside" || a[0] == "outside"));
}

class Runner;

// One verb of the script language: its name, whether "touch" may follow it, the shape of its
// line (said when a line has another), whether a line's words have that shape, and its step.
// The table (verbTable) is the language: parsing, the runner, the header's list and the
// README's table (a test compares them) all come from it.
struct Verb {
  std::string_view name;
  bool takesTouch;
  std::string usage;
  bool (*fits)(const Args& args);
  std::string (Runner::*run)(const ScriptStep& step);
};
const std::vector<Verb>& verbTable();

const Verb* verbNamed(std::string_view name) {
  for (const Verb& v : verbTable())
    if (v.name == name) return &v;
  return nullptr;
}

class Runner {
  friend const std::vector<Verb>& verbTable();

 public:
  Runner(HeadlessGame& game, const engine::LogCapture& log) : game_(game), log_(log) {}

  ScriptOutcome run(const std::vector<ScriptStep>& steps) {
    for (const auto& s : steps) {
      line_ = s.line;
      badName_ = false;
      std::string failure = step(s);
      if (!failure.empty()) {
        // A name that finds no object is a fault of the script, whichever step it stands in.
        auto kind = s.verb == "expect" && !badName_ ? ScriptOutcome::Kind::CheckFailed
                                                    : ScriptOutcome::Kind::BadScript;
        return {kind, s.line, "line " + std::to_string(s.line) + ": " + failure};
      }
      if (auto& fatal = game_.engine.fatalError())
        return {ScriptOutcome::Kind::BadScript, s.line,
                "line " + std::to_string(s.line) + ": " + *fatal};
    }
    return {};
  }

 private:
  // The object a script names: a path, or a name that only one object has.
  engine::Object* find(const std::string& ref, std::string& error) {
    engine::Object* found = lookUp(ref, error);
    if (!found) badName_ = true;
    return found;
  }
  engine::Object* lookUp(const std::string& ref, std::string& error) {
    auto* scene = game_.engine.scene();
    if (!scene) {
      error = "no scene is loaded";
      return nullptr;
    }
    if (ref.find('/') != std::string::npos) {
      auto* o = scene->find(ref);
      if (!o) error = "no object at path \"" + ref + "\"";
      return o;
    }
    auto all = scene->findAllNamed(ref);
    if (all.empty()) error = "no object is named \"" + ref + "\"";
    if (all.size() > 1)
      error = "several objects are named \"" + ref + "\"; use a path such as \"" + all[0]->path() +
              "\"";
    return all.size() == 1 ? all[0] : nullptr;
  }

  // The first shown drawing over the object's centre among those drawn after it (scene order is
  // drawing order), leaving out its own children, which are part of it.
  engine::Object* coverOf(const engine::Object& o) {
    // Climbs the whole chain of parents, so descendants at any depth are left out, not just direct
    // children.
    auto within = [&](const engine::Object& x) {
      for (auto* p = x.parent(); p; p = p->parent())
        if (p == &o) return true;
      return false;
    };
    const engine::Vec3 c = o.worldPosition();
    bool after = false;
    engine::Object* cover = nullptr;
    game_.engine.scene()->forEachObject([&](engine::Object& x) {
      if (&x == &o) after = true;
      // `after` turns true at the object itself, so whatever is drawn earlier is skipped. The walk
      // runs on to the end, and the test of `cover` keeps the first find.
      if (!after || cover || &x == &o || !x.image || !x.shownInScene() || within(x)) return;
      const auto& im = *x.image;
      // A shape with zero alpha hides nothing, while an emoji counts whatever its colour. An
      // object that has text but no image is never a cover.
      bool draws = !im.emoji.empty() || (im.shape != engine::ShapeKind::None && im.color.a > 0);
      if (draws && engine::rectContains(x, {c.x, c.y})) cover = &x;
    });
    return cover;
  }

  engine::CanvasRect view() const { return game_.engine.camera().view(); }

  engine::Vec2 screenOf(const engine::Object& o) {
    return game_.engine.camera().worldToScreen(o.worldPosition());
  }

  void frames(long n) {
    // Each frame has the same fixed length, so a script does not depend on how fast the machine
    // runs it.
    for (long i = 0; i < n; ++i) game_.engine.step(kFrame);
  }

  // A finger goes down or up, as the step's kind of pointer; a release is the kind its press was.
  void down(engine::Vec2 p, engine::Finger finger = engine::kFirstFinger) {
    pressedAs_[finger] = pointer_;
    game_.engine.input().pointerDown(p, finger, pointer_);
  }
  void up(engine::Vec2 p, engine::Finger finger = engine::kFirstFinger) {
    auto it = pressedAs_.find(finger);
    auto type = it == pressedAs_.end() ? pointer_ : it->second;
    if (it != pressedAs_.end()) pressedAs_.erase(it);
    game_.engine.input().pointerUp(p, finger, type);
  }
  void click(engine::Vec2 p) {
    down(p);
    frames(1);
    up(p);
    frames(1);
  }

  engine::OnScreenKeyboard* keyboard() {
    engine::OnScreenKeyboard* found = nullptr;
    game_.engine.scene()->forEachObject([&](engine::Object& o) {
      if (!found) found = o.getComponent<engine::OnScreenKeyboard>();
    });
    return found;
  }

  // Taps the field, then the on-screen keyboard's key for each character, then its Enter.
  std::string typeByKeys(engine::Object& field, const std::string& text) {
    click(screenOf(field));
    auto* control = keyboard();
    engine::Object* kb = control ? control->keyboard.get() : nullptr;
    if (!kb) return "the scene has no on-screen keyboard";
    if (!kb->shownInScene()) return "the on-screen keyboard did not come up for " + field.path();
    // A finger aims where a key stands still.
    for (int i = 0; i < 60 && !control->settled(); ++i) frames(1);
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t n = std::max<std::size_t>(1, engine::utf8SequenceAt(text, i));
      std::string character = text.substr(i, n);
      i += n;
      auto* key = engine::keyTyping(*kb, character);
      if (!key) return "the on-screen keyboard has no key for \"" + character + "\"";
      click(screenOf(*key));
    }
    auto* enter = engine::keyPressing(*kb, engine::Key::Enter);
    if (!enter) return "the on-screen keyboard has no Enter key";
    click(screenOf(*enter));
    return {};
  }

  std::string scrub(float x, float y) {
    float half = kScrubStroke / 2;
    for (float end : {x - half, x + half})
      if (auto off = offCanvas(view(), {end, y}, "the scrub's end"); !off.empty()) return off;
    auto& camera = game_.engine.camera();
    auto& input = game_.engine.input();
    float at = x;
    down(camera.worldToScreen({x, y, 0}));
    frames(1);
    auto moveTo = [&](float to, int steps) {
      float from = at;
      for (int i = 1; i <= steps; ++i) {
        at = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        input.pointerMove(camera.worldToScreen({at, y, 0}));
        frames(1);
      }
    };
    moveTo(x + half, kScrubStrokeFrames / 2);
    for (int stroke = 0; stroke < 3; ++stroke)
      moveTo(stroke % 2 == 0 ? x - half : x + half, kScrubStrokeFrames);
    moveTo(x, kScrubStrokeFrames / 2);
    up(camera.worldToScreen({at, y, 0}));
    frames(1);
    return {};
  }

  std::string step(const ScriptStep& s) {
    const Verb* verb = verbNamed(s.verb);
    if (!verb) return "unknown step \"" + s.verb + "\"";
    pointer_ =
        s.touch || s.verb == "scrub" ? engine::PointerType::Touch : engine::PointerType::Mouse;
    return (this->*verb->run)(s);
  }

  // Each verb's step; the verb table below says which is whose. A step returns what went
  // wrong, or nothing.
  std::string wait(const ScriptStep& s) {
    long n;
    toInt(s.args[0], n);
    frames(n);
    return {};
  }
  std::string release(const ScriptStep& s) {
    auto& input = game_.engine.input();
    engine::Finger finger = s.args.empty() ? engine::kFirstFinger : *fingerNumber(s.args[0]);
    auto at = input.fingerPosition(finger);
    if (!at) return "finger " + std::to_string(finger) + " is not down";
    up(*at, finger);
    frames(1);
    return {};
  }
  std::string key(const ScriptStep& s) {
    const auto& a = s.args;
    engine::Key k = a[0] == "back"    ? engine::Key::Back
                    : a[0] == "enter" ? engine::Key::Enter
                    : a[0] == "a"     ? engine::Key::A
                                      : engine::Key::Backspace;
    game_.engine.input().keyDown(k);
    frames(1);
    return {};
  }
  std::string shake(const ScriptStep&) {
    auto& input = game_.engine.input();
    input.shake();
    frames(1);
    input.setAcceleration({0, -1, 0});
    frames(1);
    return {};
  }
  std::string press(const ScriptStep& s) {
    const auto& a = s.args;
    engine::Finger finger = a.size() == 2 ? *fingerNumber(a[0]) : engine::kFirstFinger;
    if (game_.engine.input().fingerHeld(finger))
      return "finger " + std::to_string(finger) +
             " is already down; release it, or press with another finger (press " +
             std::to_string(finger + 1 <= kFingers ? finger + 1 : 1) + " OBJECT)";
    std::string error;
    auto* o = find(a.back(), error);
    if (!o) return error;
    if (auto off = offCanvas(view(), *o); !off.empty()) return off;
    down(screenOf(*o), finger);
    frames(1);
    return {};
  }
  // Taps, holds, typing, drags and scrubs are the first finger's.
  std::string firstFingerFree(const ScriptStep& s) {
    if (game_.engine.input().fingerHeld(engine::kFirstFinger))
      return "finger 1 is down (pressed and not released); a " + s.verb + " needs it free";
    return {};
  }
  // The object a first-finger step acts on, on the canvas; nullptr with `error` said.
  engine::Object* target(const ScriptStep& s, std::string& error) {
    error = firstFingerFree(s);
    if (!error.empty()) return nullptr;
    auto* o = find(s.args[0], error);
    if (!o) return nullptr;
    error = offCanvas(view(), *o);
    return error.empty() ? o : nullptr;
  }
  std::string scrubStep(const ScriptStep& s) {
    if (auto busy = firstFingerFree(s); !busy.empty()) return busy;
    float x, y;
    toFloat(s.args[0], x);
    toFloat(s.args[1], y);
    return scrub(x, y);
  }
  std::string tap(const ScriptStep& s) {
    std::string error;
    auto* o = target(s, error);
    if (!o) return error;
    long times = 1;
    if (s.args.size() == 2) toInt(s.args[1].substr(1), times);
    for (long i = 0; i < times; ++i) {
      // A tap may move what it taps.
      if (auto off = offCanvas(view(), *o); !off.empty()) return off;
      click(screenOf(*o));
    }
    return {};
  }
  std::string hold(const ScriptStep& s) {
    std::string error;
    auto* o = target(s, error);
    if (!o) return error;
    long n;
    toInt(s.args[1], n);
    auto p = screenOf(*o);
    down(p);
    frames(n);
    up(p);
    frames(1);
    return {};
  }
  std::string type(const ScriptStep& s) {
    std::string error;
    auto* o = target(s, error);
    if (!o) return error;
    if (s.touch) return typeByKeys(*o, s.args[1]);
    auto& input = game_.engine.input();
    click(screenOf(*o));
    input.typeText(s.args[1]);
    frames(1);
    input.keyDown(engine::Key::Enter);
    frames(1);
    return {};
  }
  std::string drag(const ScriptStep& s) {
    const auto& a = s.args;
    std::string error;
    auto* o = target(s, error);
    if (!o) return error;
    engine::Vec2 to;
    if (a[1] == "onto") {
      auto* onto = find(a[2], error);
      if (!onto) return error;
      if (auto off = offCanvas(view(), *onto); !off.empty()) return off;
      to = screenOf(*onto);
    } else {
      float x, y;
      toFloat(a[2], x);
      toFloat(a[3], y);
      if (auto off = offCanvas(view(), {x, y}, "the point"); !off.empty()) return off;
      to = game_.engine.camera().worldToScreen({x, y, 0});
    }
    auto& input = game_.engine.input();
    engine::Vec2 from = screenOf(*o);
    down(from);
    frames(1);
    for (int i = 1; i <= kDragFrames; ++i) {
      float t = static_cast<float>(i) / kDragFrames;
      input.pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      frames(1);
    }
    up(to);
    frames(1);
    return {};
  }

  // Steps no frame: it reads the state the previous step left, so an effect that takes time needs
  // a `wait` before it.
  std::string expect(const ScriptStep& s) {
    const auto& a = s.args;
    std::string error;
    if (a[0] == "shown" || a[0] == "hidden") {
      auto* o = find(a[1], error);
      if (!o) return error;
      bool want = a[0] == "shown";
      if (o->shownInScene() == want) return {};
      return "expected " + a[1] + " " + a[0] + ", but it is " +
             (o->shownInScene() ? "shown" : "hidden");
    }
    if (a[0] == "uncovered") {
      auto* o = find(a[1], error);
      if (!o) return error;
      if (!o->shownInScene()) return "expected " + a[1] + " uncovered, but it is hidden";
      if (auto* cover = coverOf(*o))
        return "expected " + a[1] + " uncovered, but " + cover->path() + " is drawn over it";
      return {};
    }
    if (a[0] == "inside" || a[0] == "outside") {
      auto* o = find(a[1], error);
      if (!o) return error;
      auto* area = find(a[2], error);
      if (!area) return error;
      const engine::Vec3 c = o->worldPosition();
      // Only the centre of the object is compared with the area, so one that merely overlaps it
      // counts as outside.
      bool in = engine::rectContains(*area, {c.x, c.y});
      if (in == (a[0] == "inside")) return {};
      return "expected " + a[1] + " " + a[0] + " " + a[2] + ", but its centre lies " +
             (in ? "inside" : "outside");
    }
    if (a[0] == "key") {
      long want;
      toInt(a[3], want);
      auto got = game_.store.get(a[1]);
      if (got == want) return {};
      return "expected stored \"" + a[1] + "\" = " + a[3] + ", but it is " + std::to_string(got);
    }
    if (a[0] == "log") {
      // The capture keeps only the lines named when it was made, so it has to be built from
      // logLinesChecked on these same steps.
      if (log_.contains(a[1])) return {};
      return "expected the log line \"" + a[1] + "\", but it was not written";
    }
    // Only `text` is left here, as checkShape lets no other form through.
    auto* o = find(a[1], error);
    if (!o) return error;
    if (!o->text) return "object \"" + a[1] + "\" has no text element";
    if (o->text->text == a[2]) return {};
    return "expected " + a[1] + " to read \"" + a[2] + "\", but it reads \"" + o->text->text + "\"";
  }

  HeadlessGame& game_;
  const engine::LogCapture& log_;
  int line_ = 0;
  bool badName_ = false;  // the step named an object the scene does not hold
  engine::PointerType pointer_ = engine::PointerType::Mouse;
  std::map<engine::Finger, engine::PointerType> pressedAs_;
};

const std::vector<Verb>& verbTable() {
  static const std::string fingers = ", a finger being 1 to " + std::to_string(kFingers);
  static const std::vector<Verb> table = {
      {"tap", true, "tap [touch] OBJECT [xN]", tapFits, &Runner::tap},
      {"press", true, "press [touch] [FINGER] OBJECT" + fingers, pressFits, &Runner::press},
      {"release", false, "release [FINGER]" + fingers, releaseFits, &Runner::release},
      {"hold", true, "hold [touch] OBJECT FRAMES", holdFits, &Runner::hold},
      {"type", true, "type [touch] FIELD \"text\"", typeFits, &Runner::type},
      {"key", false, "key back|enter|backspace|a", keyFits, &Runner::key},
      {"shake", false, "shake", shakeFits, &Runner::shake},
      {"scrub", false, "scrub X Y", scrubFits, &Runner::scrubStep},
      {"drag", true, "drag [touch] OBJECT to X Y, or drag [touch] OBJECT onto OBJECT", dragFits,
       &Runner::drag},
      {"wait", false, "wait FRAMES", waitFits, &Runner::wait},
      {"expect", false,
       "expect shown|hidden|uncovered OBJECT, expect inside|outside OBJECT AREA, expect key KEY "
       "= VALUE, expect log \"line\", or expect text OBJECT \"text\"",
       expectFits, &Runner::expect},
  };
  return table;
}

std::string checkShape(const ScriptStep& s) {
  const Verb* verb = verbNamed(s.verb);
  if (!verb) return "unknown step \"" + s.verb + "\"";
  return verb->fits(s.args) ? "" : "expected: " + verb->usage;
}

}  // namespace

std::vector<ScriptVerb> scriptVerbs() {
  std::vector<ScriptVerb> out;
  for (const Verb& v : verbTable()) out.push_back({std::string(v.name), v.usage});
  return out;
}

ScriptOutcome parseScript(std::istream& in, std::vector<ScriptStep>& steps) {
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    std::vector<std::string> words;
    std::string error;
    if (!tokenize(text, words, error))
      return {ScriptOutcome::Kind::BadScript, number,
              "line " + std::to_string(number) + ": " + error};
    if (words.empty()) continue;
    ScriptStep s{number, words[0], {words.begin() + 1, words.end()}};
    const Verb* verb = verbNamed(s.verb);
    if (verb && verb->takesTouch && !s.args.empty() && s.args[0] == "touch") {
      s.touch = true;
      s.args.erase(s.args.begin());
    }
    if (auto shape = checkShape(s); !shape.empty())
      return {ScriptOutcome::Kind::BadScript, number,
              "line " + std::to_string(number) + ": " + shape};
    steps.push_back(std::move(s));
  }
  return {};
}

ScriptOutcome parseScriptText(const std::string& text, std::vector<ScriptStep>& steps) {
  std::istringstream in(text);
  return parseScript(in, steps);
}

std::set<std::string, std::less<>> logLinesChecked(const std::vector<ScriptStep>& steps) {
  std::set<std::string, std::less<>> texts;
  // Looks for the same form that checkShape accepts for a log check; if one changes, the other
  // must follow, or the line will not be captured.
  for (const auto& s : steps)
    if (s.verb == "expect" && s.args.size() == 2 && s.args[0] == "log") texts.insert(s.args[1]);
  return texts;
}

ScriptOutcome runScript(HeadlessGame& game, const std::vector<ScriptStep>& steps,
                        const engine::LogCapture& log) {
  return Runner(game, log).run(steps);
}

}  // namespace app
