#include "engine/scene_reload.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_loader.h"
#include "engine/screen_layout.h"
#include "engine/text_metrics.h"
#include "engine/utf8.h"
#include "engine/word_layout.h"

namespace engine {

namespace {

bool isSceneData(const std::filesystem::path& p) {
  std::string name = p.filename().string();
  if (p.extension() == ".json") return !name.empty() && name[0] != '.';
  // A watched folder stands for its entries when the watch lost count of them.
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

std::string listed(const std::vector<std::filesystem::path>& files) {
  std::string s;
  for (const auto& f : files) s += (s.empty() ? "" : ", ") + f.string();
  return s;
}

constexpr float kBarWidth = 704, kMargin = 16, kFontSize = 24;
// About six lines of the bar: a message that quotes a long piece of a file (a malformed string,
// say) must not cover the level it is about. The log has it whole.
constexpr std::size_t kShownBytes = 360;

// A dark bar across the top of the canvas, in the colours of the save notice, so the words read
// over any level; its height is set for each message.
std::unique_ptr<Object> errorBar(Scene& scene) {
  auto bar = std::make_unique<Object>(scene, kErrorObject);
  bar->size = {kBarWidth, 0};
  bar->transform.position = {0, kCanvasHeight / 2 - 8, 0};  // its top edge, while it has no height
  bar->anchoring.anchor = Anchor::Top;
  ImageElement image;
  image.shape = ShapeKind::Rect;
  image.cornerRadius = 12;
  image.color = {0.545f, 0.114f, 0.125f, 0.94f};
  image.blocksPointer = false;
  bar->image = image;
  auto words = std::make_unique<Object>(scene, "Message");
  words->size = {kBarWidth - 2 * kMargin, 0};
  TextElement text;
  text.fontSize = kFontSize;
  text.bold = true;
  text.color = {1, 1, 1, 1};
  words->text = text;
  bar->addChild(std::move(words));
  return bar;
}

// The height of `message` set in the bar's words, as the text font wraps it.
float linesHeight(const std::string& message) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < message.size();) {
    std::size_t end = std::min(message.find(' ', at), message.size());
    if (end > at) words.push_back(message.substr(at, end - at));
    at = end + 1;
  }
  std::set<float> lines;
  for (const auto& w : layoutWords(words, kBarWidth - 2 * kMargin, {kFontSize, true}))
    lines.insert(w.centre.y);
  return static_cast<float>(std::max<std::size_t>(lines.size(), 1)) * lineHeight(kFontSize);
}

std::string cutToFit(std::string message) {
  if (message.size() <= kShownBytes) return message;
  std::size_t end = 0;
  while (end < kShownBytes) {
    std::size_t n = utf8SequenceAt(message, end);
    if (n == 0 || end + n > kShownBytes) break;
    end += n;
  }
  message.resize(end);
  return message + "\u2026";
}

// The loader names files by their whole path; under the watched folder the rest is enough.
std::string shortened(std::string message, const std::filesystem::path& folder) {
  if (folder.empty()) return message;
  std::string prefix = (folder / "").string();
  for (std::size_t at; (at = message.find(prefix)) != std::string::npos;)
    message.erase(at, prefix.size());
  return message;
}

}  // namespace

SceneReload::SceneReload(std::unique_ptr<platform::FolderWatch> watch, std::filesystem::path folder)
    : watch_(std::move(watch)), folder_(std::move(folder)) {}

void SceneReload::beforeFrame(Engine& engine) {
  for (auto& p : watch_->takeChanges()) {
    if (!isSceneData(p)) continue;
    lastChange_ = engine.elapsed();
    if (std::find(changed_.begin(), changed_.end(), p) == changed_.end()) changed_.push_back(p);
  }
  if (changed_.empty() || engine.elapsed() - lastChange_ < kSettleSeconds) return;
  std::string what = listed(changed_);
  changed_.clear();
  std::string name = !wanted_.empty() ? wanted_ : engine.scene() ? engine.scene()->name() : "";
  if (name.empty()) return;
  if (auto failed = load(engine, name)) {
    log().warn("Scene \"{}\" not reloaded: {}", name, *failed);
    showError(engine, *failed);
    return;
  }
  log().info("Reloaded scene \"{}\" after a change to {}", name, what);
  wanted_.clear();
  error_.clear();
}

void SceneReload::loadAsked(Engine& engine, const std::string& sceneName) {
  if (auto failed = load(engine, sceneName)) {
    log().error("{}", *failed);
    wanted_ = sceneName;
    showError(engine, *failed);
    return;
  }
  wanted_.clear();
  error_.clear();
}

std::optional<std::string> SceneReload::load(Engine& engine, const std::string& name) {
  const std::filesystem::path* file = engine.sceneFile(name);
  if (!file) return "no scene is named \"" + name + "\"";
  auto loaded = loadSceneFromFile(engine, *file, name);
  if (!loaded.scene) return loaded.error;
  if (check_)
    if (auto refused = check_(*loaded.scene, *file)) return refused;
  engine.setScene(std::move(loaded.scene));
  return std::nullopt;
}

void SceneReload::showError(Engine& engine, const std::string& error) {
  error_ = shortened(error, folder_);
  Scene* scene = engine.scene();
  if (!scene) return;
  Object* bar = shown_.get();
  if (!bar) {
    bar = &scene->addRoot(errorBar(*scene));
    shown_ = ObjectRef(bar);
  }
  Object& words = *bar->children().front();
  words.text->text = cutToFit(error_);
  words.size.y = linesHeight(words.text->text);
  float height = words.size.y + 2 * kMargin;
  bar->transform.position.y += (bar->size.y - height) / 2;  // its top edge stays where it is
  bar->size.y = height;
  layOutScreen(*scene, engine.camera());
}

}  // namespace engine
