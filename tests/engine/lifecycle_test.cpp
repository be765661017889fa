// The engine's lifecycle and frame order: creation before start, dormant components on hidden
// objects, deferred destruction and scene loads, the focus event.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/registry.h"

namespace {

// Collects the lifecycle calls of a test component as lines in one shared list and compares them
// with the exact order expected. Small JSON scenes place the components, each with an id that
// starts its lines, and frames are stepped by hand. The list outlives a single test, so the
// fixture empties it before each one, and tests empty it again when only later calls matter. The
// fixture also registers the component type, which has to happen before a scene that names it is
// loaded.
std::vector<std::string> events;

// Writes a line on each lifecycle callback. Two of its fields let a scene make it interfere half
// way: by destroying its own object during creation, or by asking for another scene from its first
// update.
class Recorder : public engine::Component {
 public:
  std::string id;
  bool destroySelfOnCreate = false;
  std::string loadOnFirstFrame;
  void onCreate() override {
    events.push_back(id + ".create");
    if (destroySelfOnCreate) scene().destroy(object());
  }
  void onEnable() override { events.push_back(id + ".enable"); }
  void onStart() override { events.push_back(id + ".start"); }
  void onUpdate() override {
    events.push_back(id + ".update");
    if (!loadOnFirstFrame.empty()) {
      engine().requestSceneLoad(loadOnFirstFrame);
      // Cleared so that the request is made only once. The line after it shows that the request
      // returns and the update carries on in the old scene.
      loadOnFirstFrame.clear();
      events.push_back(id + ".after-request");
    }
  }
  void onDestroy() override { events.push_back(id + ".destroy"); }
  void onFocus(bool f) override { events.push_back(id + (f ? ".focus" : ".blur")); }
  // Needs an object named Hidden in the scene, since find gives null for an unknown name and the
  // result is used unchecked.
  void Show() { scene().find("Hidden")->setShown(true); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    game.registry.add<Recorder>("Recorder")
        .field("id", &Recorder::id)
        .field("destroySelfOnCreate", &Recorder::destroySelfOnCreate)
        .field("loadOnFirstFrame", &Recorder::loadOnFirstFrame)
        .op("Show", &Recorder::Show);
  }
  void load(const std::string& json) {
    auto error = game.loadText(json);
    ASSERT_FALSE(error) << *error;
  }
  // The extra text is pasted right after the id, so it must begin with a comma.
  static std::string rec(const std::string& id, const std::string& extra = "") {
    return R"({"type": "Recorder", "fields": {"id": ")" + id + "\"" + extra + "}}";
  }
  app::HeadlessGame game;
};

TEST_F(LifecycleTest, CreationStepsAllRunBeforeStartStepsThenFramesInSceneOrder) {
  load(R"({"objects": [{"name": "A", "components": [)" + rec("a") +
       R"(], "children": [{"name": "B", "components": [)" + rec("b") +
       R"(]}]}, {"name": "C", "components": [)" + rec("c") + "]}]}");
  game.run(2);
  // Enable and start run as a pair for each component, a parent before its child and the child
  // before the next sibling. The focus lines come once, before the first updates, and the second
  // frame adds only updates.
  std::vector<std::string> want = {"a.create", "b.create", "c.create", "a.enable", "a.start",
                                   "b.enable", "b.start",  "c.enable", "c.start",  "a.focus",
                                   "b.focus",  "c.focus",  "a.update", "b.update", "c.update",
                                   "a.update", "b.update", "c.update"};
  EXPECT_EQ(events, want);
}

TEST_F(LifecycleTest, HiddenObjectsStayDormantUntilFirstShown) {
  load(R"({"objects": [{"name": "Shower", "components": [)" + rec("s") + R"(]},
      {"name": "Hidden", "shown": false, "children": [{"name": "Inner", "components": [)" +
       rec("h") + "]}]}]}");
  game.run(2);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix. Inner is not hidden itself, yet its hidden parent keeps even the create step from
  // running.
  for (auto& e : events) EXPECT_EQ(e.rfind("h.", 0), std::string::npos) << e;
  game.engine.scene()->findComponent<Recorder>()->Show();
  events.clear();
  game.run(1);
  // The late component catches up before any update of the frame, even that of s, which stands
  // earlier in the scene. It gets no focus line.
  std::vector<std::string> want = {"h.create", "h.enable", "h.start", "s.update", "h.update"};
  EXPECT_EQ(events, want);
  game.object("Hidden").setShown(false);
  events.clear();
  game.run(1);
  EXPECT_EQ(events, std::vector<std::string>{"s.update"}) << "a hidden object's frame step rests";
}

TEST_F(LifecycleTest, DestroyIsDeferredAndTheDestroyedTakeNoFurtherPart) {
  load(R"({"objects": [{"name": "Doomed", "components": [)" +
       rec("d", R"(, "destroySelfOnCreate": true)") + R"(]}, {"name": "Other", "components": [)" +
       rec("o") + "]}]}");
  // The scene keeps the first component of a type once asked; the removal must drop it.
  ASSERT_EQ(game.engine.scene()->findComponent<Recorder>()->id, "d");
  game.run(1);
  // After asking to be destroyed, d is neither enabled, started nor updated. Its destroy line
  // comes only after the other component's update.
  std::vector<std::string> want = {"d.create", "o.create", "o.enable", "o.start",
                                   "o.focus",  "o.update", "d.destroy"};
  EXPECT_EQ(events, want);
  EXPECT_EQ(game.engine.scene()->find("Doomed"), nullptr);
  auto* first = game.engine.scene()->findComponent<Recorder>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, "o");
}

TEST_F(LifecycleTest, SceneLoadWaitsForTheEndOfTheFrameAndHandlesGoAbsent) {
  auto dir = std::filesystem::temp_directory_path() / "qm_lifecycle_scene";
  std::filesystem::create_directories(dir);
  {
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the scene is loaded from it.
    std::ofstream(dir / "next.json")
        << R"({"objects": [{"name": "N", "components": [)" + rec("n") + "]}]}";
  }
  game.engine.addScene("Next", dir / "next.json");
  load(R"({"objects": [{"name": "A", "components": [)" +
       rec("a", R"(, "loadOnFirstFrame": "Next")") + R"(]}, {"name": "B", "components": [)" +
       rec("b") + "]}]}");
  engine::ObjectRef a(game.engine.scene()->find("A"));
  game.run(1);
  auto it = std::find(events.begin(), events.end(), "a.after-request");
  ASSERT_NE(it, events.end());
  EXPECT_EQ(*(it + 1), "b.update") << "the rest of the frame runs on the old scene";
  EXPECT_EQ(*(it + 2), "a.destroy");
  EXPECT_FALSE(a) << "a handle into the unloaded scene reads absent";
  EXPECT_EQ(game.engine.scene()->name(), "Next");
  // The new scene is already current when the frame ends, but its components are created only in
  // the next frame, so the list is emptied in between.
  events.clear();
  game.run(1);
  EXPECT_EQ(events.front(), "n.create");
  std::filesystem::remove_all(dir);
}

TEST_F(LifecycleTest, FocusChangesReachStartedComponents) {
  load(R"({"objects": [{"name": "A", "components": [)" + rec("a") + "]}]}");
  game.run(1);
  events.clear();
  game.engine.setFocus(false);
  game.run(1);
  game.engine.setFocus(true);
  game.run(1);
  // Each change gives one line ahead of that frame's update, and updates go on without focus.
  std::vector<std::string> want = {"a.blur", "a.update", "a.focus", "a.update"};
  EXPECT_EQ(events, want);
}

TEST_F(LifecycleTest, DisabledComponentWaitsForItsFirstEnable) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "enabled": false,
      "fields": {"id": "a"}}]}]})");
  game.run(2);
  // Unlike a component on a hidden object, a disabled one on a shown object is created straight
  // away. Only enable, start and update wait.
  EXPECT_EQ(events, std::vector<std::string>{"a.create"});
  game.engine.scene()->findComponent<Recorder>()->setEnabled(true);
  events.clear();
  game.run(1);
  std::vector<std::string> want = {"a.enable", "a.start", "a.update"};
  EXPECT_EQ(events, want);
}

}  // namespace
