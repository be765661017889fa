#include "engine/scene_loader.h"

#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/engine.h"
#include "engine/json_arena.h"
#include "engine/registry.h"
#include "engine/template_expander.h"
#include "engine/template_syntax.h"
#include "engine/word_layout.h"
#include "platform/read_file.h"

namespace engine {

namespace {

// Why an include names no file under the scenes folder, or empty when it does.
std::string includeProblem(const std::string& rel) {
  if (rel.empty()) return "names no file";
  std::filesystem::path p(rel);
  if (p.is_absolute()) return "is an absolute path; name a file under the scenes folder";
  for (const auto& part : p)
    if (part == "..") return "leaves the scenes folder through \"..\"";
  return {};
}

// The names of one object's children so far, to refuse a second child of the same name. Most
// objects have a handful of children, which a short list holds without allocating; a long list of
// siblings goes into a hash set, so that no file of many siblings costs a search a pair. The
// names are views of the objects' own, which outlive the check.
class SiblingNames {
 public:
  // False when a sibling already has the name.
  bool add(std::string_view name) {
    if (few_ < kFew) {
      for (std::size_t i = 0; i < few_; ++i)
        if (first_[i] == name) return false;
      first_[few_++] = name;
      return true;
    }
    if (many_.empty()) many_.insert(first_.begin(), first_.end());
    return many_.insert(name).second;
  }

 private:
  static constexpr std::size_t kFew = 16;
  std::array<std::string_view, kFew> first_;
  std::size_t few_ = 0;
  std::unordered_set<std::string_view> many_;
};

// Into `bytes`, whose storage the next file reuses.
const std::string& readSceneFile(const std::filesystem::path& path, const std::string& label,
                                 std::string& bytes) {
  auto read = platform::readRegularFile(path, kMaxSceneFileBytes, bytes);
  if (read.status != platform::FileRead::Status::Ok)
    throw Fault{label + ": " + platform::describe(read, kMaxSceneFileBytes)};
  return bytes;
}

float number(const ArenaJson& j, const Place& w) {
  if (!j.is_number()) w.fail("expected a number");
  float f = j.get<float>();
  if (!std::isfinite(f)) w.fail("expected a finite number");
  return f;
}

// A hit padding: how far past its picture a piece takes a press, at most a finger's width or so,
// so a padded piece cannot swallow a whole screen by a typing slip.
float padding(const ArenaJson& j, const Place& w) {
  float f = number(j, w);
  if (f < 0 || f > 200) w.fail("a hit padding must be from 0 to 200");
  return f;
}

Vec3 vector3(const ArenaJson& j, const Place& w, float defaultZ) {
  if (!j.is_array() || j.size() < 2 || j.size() > 3) w.fail("expected [x, y] or [x, y, z]");
  return {number(j[0], w.at(0)), number(j[1], w.at(1)),
          j.size() == 3 ? number(j[2], w.at(2)) : defaultZ};
}

Vec2 vector2(const ArenaJson& j, const Place& w) {
  if (j.is_number()) {
    float f = number(j, w);
    return {f, f};
  }
  if (!j.is_array() || j.size() != 2) w.fail("expected [x, y]");
  return {number(j[0], w.at(0)), number(j[1], w.at(1))};
}

Color color(const ArenaJson& j, const Place& w) {
  Color c;
  if (auto error = parseColor(j, c); !error.empty()) w.fail(error);
  return c;
}

std::string text(const ArenaJson& j, const Place& w) {
  if (!j.is_string()) w.fail("expected a string");
  return std::string(j.string());
}

bool boolean(const ArenaJson& j, const Place& w) {
  if (!j.is_boolean()) w.fail("expected true or false");
  return j.get<bool>();
}

const ArenaJson& object(const ArenaJson& j, const Place& w) {
  if (!j.is_object()) w.fail("expected an object");
  return j;
}

void onlyKeys(const ArenaJson& j, const Place& w, std::initializer_list<const char*> allowed) {
  for (const auto& [key, value] : j.members()) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || key == a;
    if (!ok) w.at(key).fail("unknown field \"" + std::string(key) + "\"");
  }
}

// The values of the object `j` under the keys in `allowed`, by their place in it (null where
// absent), after refusing the first key that is not allowed as onlyKeys does: one walk of the
// object where a lookup a key would cost one search each.
template <std::size_t N>
std::array<const ArenaJson*, N> keysOf(const ArenaJson& j, const Place& w,
                                       const std::array<std::string_view, N>& allowed) {
  std::array<const ArenaJson*, N> found{};
  for (const auto& [key, value] : j.members()) {
    // The length and the first letter tell nearly every pair apart before the bytes are compared.
    std::size_t k = 0;
    while (k < N && (key.size() != allowed[k].size() || key[0] != allowed[k][0] ||
                     std::memcmp(key.data(), allowed[k].data(), key.size()) != 0))
      ++k;
    if (k == N) w.at(key).fail("unknown field \"" + std::string(key) + "\"");
    found[k] = &value;
  }
  return found;
}

// What waits for the whole scene holds its values copied out of the file's tree: a file's tree
// is thrown away as soon as its objects are built, so that the next file is parsed into memory
// still warm from the last instead of all the trees of a load standing at once.
struct PendingFields {
  Component* component;
  const ComponentType* type;
  ArenaJson fields;  // in the load's own tree
  Place where;
};

struct PendingBindings {
  std::vector<Binding>* target;
  std::vector<std::string> written;  // the list's strings, up to an element that is none
  bool thenNoString;                 // whether such an element follows them
  Place where;
};

class Loader : public RefResolver {
 public:
  Loader(Engine& engine, Scene& scene, std::filesystem::path baseDir)
      : engine_(engine), scene_(scene), baseDir_(std::move(baseDir)) {}

  // The scene file `bytes`, read from `label`, whose includes are looked up in `dir`.
  void loadRoot(const std::string& bytes, const std::string& label,
                const std::filesystem::path& dir) {
    const Place w = Place::of(label);
    withTree(bytes, label, dir, [&](auto& root) {
      object(root, w);
      onlyKeys(root, w, {"objects", "notes"});
      if (!root.contains("objects")) w.fail("missing \"objects\"");
      const ArenaJson& objects = root["objects"];
      if (!objects.is_array()) w.at("objects").fail("expected an array");
      SiblingNames names;
      for (std::size_t i = 0; i < objects.size(); ++i) {
        auto o = build(objects[i], w.at("objects").at(i), nullptr, 1);
        if (!names.add(o->name()))
          w.at("objects").at(i).fail("duplicate name \"" + o->name() + "\" among siblings");
        scene_.addRoot(std::move(o));
      }
    });
    for (auto& p : fields_) applyFields(p);
    for (auto& b : bindings_) applyBindings(b);
    for (auto& r : refs_) {
      std::string error;
      Object* o = resolve(r.name, error);
      if (!o) r.where.fail(error);
      if (!o->text) r.where.fail("object \"" + o->path() + "\" has no text element");
      *r.target = ObjectRef(o);
    }
  }

  // Parses the file `bytes` read from `label` and calls `use` with its tree, which lives until
  // `use` returns. A file that imports, defines or uses no template is read as parsed. The
  // others are expanded first, into the same arena, file by file; the loader's own faults in
  // what a template made then name that template (see explain).
  template <class Use>
  auto withTree(const std::string& bytes, const std::string& label,
                const std::filesystem::path& dir, Use&& use)
      -> decltype(use(std::declval<const ArenaJson&>())) {
    // An include is read while the file that includes it is built, so each depth has its own.
    while (arenas_.size() <= static_cast<std::size_t>(includeDepth_))
      arenas_.push_back(std::make_unique<ArenaTree>());
    ArenaTree& arena = *arenas_[static_cast<std::size_t>(includeDepth_)];
    std::uint32_t written = 0;
    if (auto error = arena.parse(bytes, kMaxJsonDepth, label, templates::kTemplateKeys, written))
      throw Fault{*error};
    const ArenaJson& parsed = arena.root();
    bool plain = written == 0 && !(parsed.is_object() &&
                                   (parsed.contains("templates") || parsed.contains("import")));
    if (plain) return use(parsed);
    // Only what holds a key that makes an instance, a repeat or a parameter is walked.
    ExpandedFile file = expandTemplates(parsed, arena, label, dir, &imported_, true, baseDir_);
    if (!file.error.empty()) throw Fault{file.error};
    return use(file.tree);
  }

  // `message` ("file: /pointer: what"), with the instance that made the object at or around
  // the fault, the innermost.
  std::string explain(const std::string& message) const {
    const Origin* best = nullptr;
    for (const Origin& o : origins_) {
      const std::string& file = *o.file;
      if (message.size() < file.size() + 2 || message.compare(0, file.size(), file) != 0 ||
          message.compare(file.size(), 2, ": ") != 0)
        continue;
      const std::size_t at = file.size() + 2;
      const std::string pointer = message.substr(at, message.find(": ", at) - at);
      bool within = pointer.compare(0, o.pointer.size(), o.pointer) == 0 &&
                    (pointer.size() == o.pointer.size() || pointer[o.pointer.size()] == '/');
      if (within && (!best || o.pointer.size() > best->pointer.size())) best = &o;
    }
    return best ? message + "; " + best->origin : message;
  }

  Object* resolve(const std::string& ref, std::string& error) override {
    if (ref.find('/') != std::string::npos) {
      Object* o = scene_.find(ref);
      if (!o) error = "no object at path \"" + ref + "\"";
      return o;
    }
    const Index& index = indexed();
    auto it = index.byName.find(ref);
    if (it == index.byName.end()) {
      error = "no object is named \"" + ref + "\"";
      return nullptr;
    }
    if (it->second.second) {
      error = "several objects are named \"" + ref + "\"; use a path such as \"" +
              it->second.first->path() + "\"";
      return nullptr;
    }
    return it->second.first;
  }

 private:
  // Copies out of `j` what waits for the whole scene; `j` is thrown away after.
  std::unique_ptr<Object> build(const ArenaJson& j, const Place& w, Object* parent, int depth) {
    object(j, w);
    // Kept now, before anything in the object can fail: its faults name where it came from.
    if (auto origin = j.origin(); !origin.empty())
      origins_.push_back({&w.file(), w.pointer(), std::string(origin)});
    if (depth > kMaxObjectDepth)
      w.fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (j.contains("include")) return include(j, w, parent, depth);
    enum Key {
      Name,
      Tag,
      Shown,
      Position,
      Rotation,
      Scale,
      Size,
      Image,
      TextKey,
      ButtonKey,
      Input,
      ColliderKey,
      Music,
      MusicVolume,
      Components,
      Children,
      Words,
      Notes,
      AnchorKey,
      Stretch
    };
    static constexpr std::array<std::string_view, 20> kKeys{
        "name",       "tag",      "shown",  "position", "rotation", "scale",  "size",
        "image",      "text",     "button", "input",    "collider", "music",  "musicVolume",
        "components", "children", "words",  "notes",    "anchor",   "stretch"};
    const auto f = keysOf(j, w, kKeys);
    if (!f[Name]) w.fail("missing \"name\"");
    std::string name = text(*f[Name], w.at("name"));
    if (name.empty() || name.find_first_of("/:") != std::string::npos)
      w.at("name").fail("a name must be non-empty and hold no \"/\" or \":\"");
    auto o = std::make_unique<Object>(scene_, std::move(name));
    ++objects_;
    if (auto* v = f[Tag]) o->tag = text(*v, w.at("tag"));
    if (auto* v = f[Shown]) o->setShown(boolean(*v, w.at("shown")));
    if (auto* v = f[Position]) o->transform.position = vector3(*v, w.at("position"), 0);
    if (auto* r = f[Rotation]) {
      if (r->is_number())
        o->transform.rotation = Quat::fromEulerDegrees(0, 0, number(*r, w.at("rotation")));
      else {
        Vec3 e = vector3(*r, w.at("rotation"), 0);
        o->transform.rotation = Quat::fromEulerDegrees(e.x, e.y, e.z);
      }
    }
    if (auto* v = f[Scale]) o->transform.scale = vector2(*v, w.at("scale"));
    if (auto* v = f[Size]) {
      o->size = vector2(*v, w.at("size"));
      if (o->size.x < 0 || o->size.y < 0) w.at("size").fail("a size cannot be negative");
    }
    if (auto* v = f[Image]) o->image = image(*v, w.at("image"));
    if (auto* v = f[TextKey]) o->text = textElement(*v, w.at("text"));
    if (auto* v = f[ButtonKey]) button(*v, w.at("button"), o->button.emplace());
    if (auto* v = f[Input]) inputField(*v, w.at("input"), o->input.emplace());
    if (auto* v = f[ColliderKey]) o->collider = collider(*v, w.at("collider"));
    if (auto* v = f[Music]) o->setMusic(text(*v, w.at("music")));
    if (auto* v = f[MusicVolume]) o->musicVolume = number(*v, w.at("musicVolume"));
    if (auto* v = f[AnchorKey]) o->anchoring.anchor = anchor(*v, w.at("anchor"));
    if (auto* v = f[Stretch]) o->anchoring.stretch = boolean(*v, w.at("stretch"));
    if (auto* v = f[Components]) components(*v, w.at("components"), *o);
    Object* self = o.get();
    (void)parent;
    if (!f[Words] && !f[Children]) return o;
    SiblingNames names;
    if (f[Words]) {
      if (f[TextKey]) w.at("text").fail("an object with \"words\" draws no text itself");
      words(*f[Words], w.at("words"), *self, names, depth + 1);
    }
    if (f[Children]) {
      auto& children = *f[Children];
      if (!children.is_array()) w.at("children").fail("expected an array");
      for (std::size_t i = 0; i < children.size(); ++i) {
        auto child = build(children[i], w.at("children").at(i), self, depth + 1);
        if (!names.add(child->name()))
          w.at("children").at(i).fail("duplicate name \"" + child->name() + "\" among siblings");
        self->addChild(std::move(child));
      }
    }
    return o;
  }

  // A sentence set as the text font sets it, every word (or named piece) an object of its own
  // under `parent`: plain words are named Word1, Word2, ... by their place in the sentence; a
  // piece given as an object keeps its name and whatever else it carries. `depth` is the
  // pieces' own, a generation below `parent`.
  void words(const ArenaJson& j, const Place& w, Object& parent, SiblingNames& names, int depth) {
    object(j, w);
    onlyKeys(j, w, {"pieces", "size", "color", "bold", "align"});
    if (!j.contains("pieces")) w.fail("missing \"pieces\", the sentence's words in order");
    std::vector<ArenaJson::Member> styled;
    for (std::string_view key : {"align", "bold", "color", "size"})  // in order, as an object's
      if (const ArenaJson* v = j.find(key)) styled.push_back({key, *v});
    TextElement look = textElement(kept_.object(styled), w);
    if (!(look.fontSize > 0)) w.at("size").fail("a text size must be positive");

    auto& pieces = j["pieces"];
    if (!pieces.is_array() || pieces.empty()) w.at("pieces").fail("expected a non-empty array");
    struct Piece {
      std::string text;
      const ArenaJson* entry;  // null for a plain word
      Place where;
    };
    std::vector<Piece> sentence;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Place pw = w.at("pieces").at(i).stored();
      if (pieces[i].is_string()) {
        std::istringstream split(std::string(pieces[i].string()));
        for (std::string word; split >> word;) sentence.push_back({word, nullptr, pw});
        continue;
      }
      object(pieces[i], pw);
      for (const char* key : {"position", "size"})
        if (pieces[i].contains(key)) pw.at(key).fail("a piece is placed by the words' layout");
      if (!pieces[i].contains("text") || !pieces[i]["text"].is_string() ||
          pieces[i]["text"].string().empty())
        pw.at("text").fail("a piece needs its words as a non-empty string");
      sentence.push_back({std::string(pieces[i]["text"].string()), &pieces[i], pw});
    }
    if (sentence.empty()) w.at("pieces").fail("the sentence holds no words");

    std::vector<std::string> texts;
    for (const Piece& p : sentence) texts.push_back(p.text);
    auto placed = layoutWords(texts, parent.size.x, {look.fontSize, look.bold, look.align});
    for (std::size_t i = 0; i < sentence.size(); ++i) {
      std::unique_ptr<Object> o;
      if (sentence[i].entry) {
        o = build(kept_.erase(*sentence[i].entry, "text"), sentence[i].where, &parent, depth);
      } else {
        o = std::make_unique<Object>(scene_, "Word" + std::to_string(i + 1));
        ++objects_;
      }
      TextElement t = look;
      t.text = sentence[i].text;
      t.align = Align::Center;
      o->text = t;
      o->transform.position = {placed[i].centre.x, placed[i].centre.y, 0};
      o->size = placed[i].size;
      if (!names.add(o->name()))
        sentence[i].where.fail("duplicate name \"" + o->name() + "\" among siblings");
      parent.addChild(std::move(o));
    }
  }

  // The included object stands where the include does, at the same depth.
  std::unique_ptr<Object> include(const ArenaJson& j, const Place& w, Object* parent, int depth) {
    onlyKeys(j, w, {"include", "notes"});
    std::string rel = text(j["include"], w.at("include"));
    if (auto problem = includeProblem(rel); !problem.empty())
      w.at("include").fail("include \"" + rel + "\" " + problem);
    if (++includes_ > kMaxIncludes)
      w.at("include").fail("include \"" + rel + "\" is one more than the " +
                           std::to_string(kMaxIncludes) + " a scene may have");
    std::filesystem::path path = baseDir_ / rel;
    if (++includeDepth_ > 8) w.fail("includes nested too deep");
    const std::string& label = labels_.emplace_back(path.string());
    const Place fw = Place::of(label);
    auto o =
        withTree(readSceneFile(path, label, read_), label, path.parent_path(), [&](auto& file) {
          object(file, fw);
          onlyKeys(file, fw, {"object", "solution", "wrong", "notes"});
          if (!file.contains("object")) fw.fail("missing \"object\"");
          return build(file["object"], fw.at("object"), parent, depth);
        });
    --includeDepth_;
    return o;
  }

  ImageElement image(const ArenaJson& j, const Place& w) {
    object(j, w);
    enum Key { Color, Shape, Radius, Emoji, Outline, OutlineWidth, BlocksPointer };
    static constexpr std::array<std::string_view, 7> kKeys{
        "color", "shape", "radius", "emoji", "outline", "outlineWidth", "blocksPointer"};
    const auto f = keysOf(j, w, kKeys);
    ImageElement im;
    if (auto* v = f[Color]) im.color = color(*v, w.at("color"));
    if (auto* v = f[Shape]) {
      std::string s = text(*v, w.at("shape"));
      if (s == "rect")
        im.shape = ShapeKind::Rect;
      else if (s == "ellipse")
        im.shape = ShapeKind::Ellipse;
      else if (s == "trapezoid")
        im.shape = ShapeKind::Trapezoid;
      else
        w.at("shape").fail("expected \"rect\", \"ellipse\" or \"trapezoid\"");
    }
    if (auto* v = f[Radius]) im.cornerRadius = number(*v, w.at("radius"));
    if (auto* v = f[Emoji]) im.emoji = text(*v, w.at("emoji"));
    if (auto* v = f[Outline]) im.outline = color(*v, w.at("outline"));
    if (auto* v = f[OutlineWidth]) im.outlineWidth = number(*v, w.at("outlineWidth"));
    if (auto* v = f[BlocksPointer]) im.blocksPointer = boolean(*v, w.at("blocksPointer"));
    return im;
  }

  Anchor anchor(const ArenaJson& j, const Place& w) {
    std::string a = text(j, w);
    if (a == "top") return Anchor::Top;
    if (a == "bottom") return Anchor::Bottom;
    if (a == "none") return Anchor::None;
    w.fail("expected \"top\", \"bottom\" or \"none\"");
  }

  TextElement textElement(const ArenaJson& j, const Place& w) {
    if (j.is_string()) return TextElement{.text = text(j, w)};
    object(j, w);
    enum Key { TextKey, Size, Color, Align, Bold };
    static constexpr std::array<std::string_view, 5> kKeys{"text", "size", "color", "align",
                                                           "bold"};
    const auto f = keysOf(j, w, kKeys);
    TextElement t;
    if (auto* v = f[TextKey]) t.text = text(*v, w.at("text"));
    if (auto* v = f[Size]) t.fontSize = number(*v, w.at("size"));
    if (auto* v = f[Color]) t.color = color(*v, w.at("color"));
    if (auto* v = f[Bold]) t.bold = boolean(*v, w.at("bold"));
    if (auto* v = f[Align]) {
      std::string a = text(*v, w.at("align"));
      if (a == "left")
        t.align = Align::Left;
      else if (a == "center")
        t.align = Align::Center;
      else if (a == "right")
        t.align = Align::Right;
      else
        w.at("align").fail("expected \"left\", \"center\" or \"right\"");
    }
    return t;
  }

  // A binding written alone is a list of one, and its place in messages is that of the first.
  void bindingList(const ArenaJson& j, const Place& w, std::vector<Binding>& out) {
    if (!j.is_string() && !j.is_array())
      w.fail("expected a binding such as \"GameControl.AnsTrue\" or a list");
    PendingBindings& p = bindings_.emplace_back(PendingBindings{&out, {}, false, w.stored()});
    if (j.is_string()) {
      p.written.push_back(text(j, w));
      return;
    }
    for (std::size_t i = 0; i < j.size() && !p.thenNoString; ++i) {
      if (j[i].is_string())
        p.written.push_back(text(j[i], w));
      else
        p.thenNoString = true;
    }
  }

  // `b` lives in a heap-allocated object, so the pending bindings may point into it.
  void button(const ArenaJson& j, const Place& w, Button& b) {
    object(j, w);
    enum Key { Click, Down, Up, Interactable, HitPadding, Types, Presses, KeepsFocus };
    static constexpr std::array<std::string_view, 8> kKeys{
        "click", "down", "up", "interactable", "hitPadding", "types", "presses", "keepsFocus"};
    const auto f = keysOf(j, w, kKeys);
    if (auto* v = f[Interactable]) b.interactable = boolean(*v, w.at("interactable"));
    if (auto* v = f[HitPadding]) b.hitPadding = padding(*v, w.at("hitPadding"));
    if (auto* v = f[Types]) b.types = text(*v, w.at("types"));
    if (auto* v = f[Presses]) {
      std::string key = text(*v, w.at("presses"));
      if (key == "enter")
        b.presses = engine::Key::Enter;
      else if (key == "backspace")
        b.presses = engine::Key::Backspace;
      else
        w.at("presses").fail("expected \"enter\" or \"backspace\"");
    }
    if (auto* v = f[KeepsFocus]) b.keepsFocus = boolean(*v, w.at("keepsFocus"));
    if (auto* v = f[Click]) bindingList(*v, w.at("click"), b.click);
    if (auto* v = f[Down]) bindingList(*v, w.at("down"), b.down);
    if (auto* v = f[Up]) bindingList(*v, w.at("up"), b.up);
  }

  void inputField(const ArenaJson& j, const Place& w, InputField& f) {
    object(j, w);
    onlyKeys(j, w, {"text", "placeholder", "maxLength", "confirm"});
    if (!j.contains("text")) w.fail("missing \"text\", the object whose text shows what is typed");
    refs_.push_back({&f.textObject, text(j["text"], w.at("text")), w.at("text").stored()});
    if (auto* v = j.find("confirm")) bindingList(*v, w.at("confirm"), f.confirm);
    if (auto* v = j.find("placeholder")) f.placeholder = text(*v, w.at("placeholder"));
    if (j.contains("maxLength")) {
      auto& m = j["maxLength"];
      if (!m.is_number_integer() || m.get<long long>() < 1 || m.get<long long>() > 4096)
        w.at("maxLength").fail("expected a whole number from 1 to 4096");
      f.maxBytes = m.get<std::size_t>();
    }
  }

  Collider collider(const ArenaJson& j, const Place& w) {
    object(j, w);
    onlyKeys(j, w, {"shape", "size", "trigger", "body", "3d", "depth", "hitPadding"});
    Collider c;
    if (j.contains("shape")) {
      std::string s = text(j["shape"], w.at("shape"));
      if (s == "box")
        c.shape = ColliderShape::Box;
      else if (s == "circle")
        c.shape = ColliderShape::Circle;
      else
        w.at("shape").fail("expected \"box\" or \"circle\"");
    }
    if (!j.contains("size")) w.fail("missing \"size\"");
    c.size = vector2(j["size"], w.at("size"));
    if (!(c.size.x > 0) || !(c.size.y > 0)) w.at("size").fail("a collider's size must be positive");
    if (auto* v = j.find("trigger")) c.trigger = boolean(*v, w.at("trigger"));
    if (auto* v = j.find("3d")) c.is3D = boolean(*v, w.at("3d"));
    if (auto* v = j.find("hitPadding")) c.hitPadding = padding(*v, w.at("hitPadding"));
    if (j.contains("depth")) {
      c.depth = number(j["depth"], w.at("depth"));
      if (!(c.depth > 0)) w.at("depth").fail("a collider's depth must be positive");
    }
    if (j.contains("body")) {
      std::string b = text(j["body"], w.at("body"));
      if (b == "static")
        c.body = BodyType::Static;
      else if (b == "kinematic")
        c.body = BodyType::Kinematic;
      else if (b == "dynamic")
        c.body = BodyType::Dynamic;
      else
        w.at("body").fail("expected \"static\", \"kinematic\" or \"dynamic\"");
    }
    return c;
  }

  void components(const ArenaJson& j, const Place& w, Object& o) {
    if (!j.is_array()) w.fail("expected an array");
    enum Key { Type, Fields, Enabled, Notes };
    static constexpr std::array<std::string_view, 4> kKeys{"type", "fields", "enabled", "notes"};
    for (std::size_t i = 0; i < j.size(); ++i) {
      const Place cw = w.at(i);
      object(j[i], cw);
      const auto f = keysOf(j[i], cw, kKeys);
      if (!f[Type]) cw.fail("missing \"type\"");
      std::string typeName = text(*f[Type], cw.at("type"));
      const ComponentType* type = engine_.registry().find(typeName);
      if (!type) cw.at("type").fail("unknown component type \"" + typeName + "\"");
      auto c = type->create();
      c->setTypeName(std::move(typeName));
      if (auto* v = f[Enabled]) c->setEnabled(boolean(*v, cw.at("enabled")));
      Component& added = o.addComponent(std::move(c));
      if (auto* v = f[Fields]) {
        object(*v, cw.at("fields"));
        fields_.push_back({&added, type, kept_.copy(*v), cw.at("fields").stored()});
      }
    }
  }

  // Widget bindings and field values name other objects, so they wait until all exist.
  void applyFields(PendingFields& p) {
    for (const auto& [key, value] : p.fields.members()) {
      auto it = p.type->fields.find(std::string(key));
      if (it == p.type->fields.end())
        p.where.at(key).fail("unknown field \"" + std::string(key) + "\" of " + p.type->name);
      if (auto error = it->second(*p.component, value, *this); !error.empty())
        p.where.at(key).fail(error);
    }
  }

  void applyBindings(PendingBindings& b) {
    for (std::size_t i = 0; i < b.written.size(); ++i)
      b.target->push_back(binding(b.written[i], b.where.at(i)));
    if (b.thenNoString) b.where.at(b.written.size()).fail("expected a string");
  }

  Binding binding(const std::string& written, const Place& w) {
    std::string objectPart, call = written;
    if (auto colon = written.find(':'); colon != std::string::npos) {
      objectPart = written.substr(0, colon);
      call = written.substr(colon + 1);
    }
    auto dot = call.find('.');
    if (dot == std::string::npos)
      w.fail("expected \"Type.Operation\" or \"object:Type.Operation\", got \"" + written + "\"");
    std::string typeName = call.substr(0, dot), opName = call.substr(dot + 1);
    const ComponentType* type = engine_.registry().find(typeName);
    if (!type) w.fail("unknown component type \"" + typeName + "\"");
    auto op = type->operations.find(opName);
    if (op == type->operations.end()) w.fail(typeName + " has no operation \"" + opName + "\"");
    Component* target = nullptr;
    auto matches = [&](Object& o) {
      for (auto& c : o.components())
        if (c->typeName() == typeName) return c.get();
      return static_cast<Component*>(nullptr);
    };
    if (!objectPart.empty()) {
      std::string error;
      Object* o = resolve(objectPart, error);
      if (!o) w.fail(error);
      target = matches(*o);
      if (!target) w.fail("object \"" + o->path() + "\" carries no " + typeName);
    } else {
      const Index& index = indexed();
      auto it = index.firstOfType.find(typeName);
      if (it != index.firstOfType.end()) target = it->second;
      if (!target) w.fail("no " + typeName + " in the scene for \"" + written + "\"");
    }
    return Binding{written, ComponentRef<Component>(target, target->object().liveness()),
                   op->second};
  }

  // References are resolved once the whole tree is built, and there are thousands of them, so
  // one walk indexes the names and the component types instead of a walk per reference.
  struct Index {
    // Each name's first object in scene order, and whether another object has the name too.
    // The keys are views of the objects' and components' own names, which outlive the load.
    std::unordered_map<std::string_view, std::pair<Object*, bool>> byName;
    // Each type's first component in scene order, by the type's registry name.
    std::unordered_map<std::string_view, Component*> firstOfType;
  };
  const Index& indexed() {
    if (!index_) {
      index_.emplace();
      index_->byName.reserve(objects_);
      scene_.forEachObject([&](Object& o) {
        auto [named, fresh] = index_->byName.try_emplace(o.name(), &o, false);
        if (!fresh) named->second.second = true;
        for (auto& c : o.components()) index_->firstOfType.try_emplace(c->typeName(), c.get());
      });
    }
    return *index_;
  }

  Engine& engine_;
  Scene& scene_;
  std::optional<Index> index_;  // made on the first lookup, after the tree is complete
  std::filesystem::path baseDir_;
  std::vector<PendingFields> fields_;
  std::vector<PendingBindings> bindings_;
  struct PendingRef {
    ObjectRef* target;
    std::string name;
    Place where;
  };
  std::vector<PendingRef> refs_;
  std::size_t objects_ = 0;  // built so far, to size the name index
  int includeDepth_ = 0;
  int includes_ = 0;
  // Where the objects templates made came from, by their places.
  struct Origin {
    const std::string* file;
    std::string pointer;
    std::string origin;
  };
  std::vector<Origin> origins_;
  ArenaTree kept_;  // what waits for the whole scene, and what the loader makes of the data
  ImportedTemplateFiles imported_;  // the template files this load's files imported, read once
  std::string read_;                // the bytes of the file read last
  std::deque<std::string> labels_;  // the names of included files, which places point to
  // The trees of the files being read, one for each depth of includes, kept for their storage.
  std::vector<std::unique_ptr<ArenaTree>> arenas_;
};

}  // namespace

LoadedScene loadSceneFromText(Engine& engine, const std::string& source, const std::string& label,
                              const std::string& sceneName, const std::filesystem::path& baseDir) {
  LoadedScene result;
  auto scene = std::make_unique<Scene>(engine, sceneName);
  try {
    Loader loader(engine, *scene, baseDir);
    try {
      loader.loadRoot(source, label, baseDir);
    } catch (const Fault& fault) {
      throw Fault{loader.explain(fault.message)};
    }
    result.scene = std::move(scene);
  } catch (const Fault& fault) {
    result.error = fault.message;
  } catch (const std::exception& e) {
    result.error = label + ": " + e.what();
  }
  return result;
}

LoadedScene loadSceneFromFile(Engine& engine, const std::filesystem::path& file,
                              const std::string& sceneName) {
  std::string bytes;
  auto read = platform::readRegularFile(file, kMaxSceneFileBytes, bytes);
  if (read.status != platform::FileRead::Status::Ok)
    return {nullptr, file.string() + ": " + platform::describe(read, kMaxSceneFileBytes)};
  return loadSceneFromText(engine, bytes, file.string(), sceneName, file.parent_path());
}

}  // namespace engine
