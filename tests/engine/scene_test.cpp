#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace {

std::vector<std::string>* gLog = nullptr;

struct Hooks : engine::Component {
  std::string tag;
  explicit Hooks(std::string t) : tag(std::move(t)) {}
  void Awake() override { Note(".Awake"); }
  void Start() override { Note(".Start"); }
  void Update(float) override { Note(".Update"); }
  void OnDestroy() override { Note(".OnDestroy"); }
  void Note(const char* hook) {
    if (gLog) gLog->push_back(tag + hook);
  }
};

struct SceneTest : ::testing::Test {
  std::vector<std::string> log;
  engine::World world;
  void SetUp() override { gLog = &log; }
  void TearDown() override { gLog = nullptr; }
};

TEST_F(SceneTest, AwakeInsideInstantiationStartBeforeFirstUpdate) {
  world.Instantiate([](engine::GameObject& root) {
    root.AddComponent<Hooks>("root");
    root.AddChild("child").AddComponent<Hooks>("child");
  });
  EXPECT_EQ(log, (std::vector<std::string>{"root.Awake", "child.Awake"}));
  world.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"root.Awake", "child.Awake", "root.Start", "child.Start", "root.Update",
                                           "child.Update"}));
}

TEST_F(SceneTest, StartWaitsForFirstActivation) {
  auto* obj = world.Instantiate([](engine::GameObject& root) {
    root.SetActive(false);
    root.AddComponent<Hooks>("h");
  });
  world.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"h.Awake"}));
  obj->SetActive(true);
  world.Step(0.1);
  obj->SetActive(false);
  world.Step(0.1);
  obj->SetActive(true);
  world.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"h.Awake", "h.Start", "h.Update", "h.Update"}));
}

struct Destroyer : engine::Component {
  engine::GameObject* target = nullptr;
  bool seenDuringFrame = false;
  void Update(float) override {
    if (!target) return;
    world().Destroy(target);
    seenDuringFrame = world().Find("victim") != nullptr;
    target = nullptr;
  }
};

TEST_F(SceneTest, DestructionTakesEffectAtTheEndOfTheFrame) {
  auto* victim = world.Instantiate([](engine::GameObject& o) { o.AddComponent<Hooks>("v"); }, {}, "victim");
  engine::Handle<engine::GameObject> handle(victim);
  auto* d = world.Instantiate([](engine::GameObject& o) { o.AddComponent<Destroyer>(); })->GetComponent<Destroyer>();
  d->target = victim;
  world.Step(0.1);
  EXPECT_TRUE(d->seenDuringFrame);
  EXPECT_FALSE(handle);
  EXPECT_EQ(world.Find("victim"), nullptr);
  EXPECT_EQ(log.back(), "v.OnDestroy");
}

TEST_F(SceneTest, DelayedDestroyWaitsItsTime) {
  auto* obj = world.Instantiate({}, {}, "later");
  engine::Handle<engine::GameObject> h(obj);
  world.Destroy(obj, 0.5f);
  for (int i = 0; i < 4; ++i) world.Step(0.1);
  EXPECT_TRUE(h);
  world.Step(0.1);
  EXPECT_FALSE(h);
}

TEST_F(SceneTest, HandleToComponentEmptiesWithItsObject) {
  auto* obj = world.Instantiate([](engine::GameObject& o) { o.AddChild("c").AddComponent<engine::Text>(); });
  engine::Handle<engine::Text> text(obj->Find("c")->GetComponent<engine::Text>());
  ASSERT_TRUE(text);
  world.Destroy(obj);
  world.Step(0.1);
  EXPECT_FALSE(text);
  EXPECT_EQ(text.Get(), nullptr);
}

TEST_F(SceneTest, FindByPathAndByName) {
  world.Instantiate(
      [](engine::GameObject& root) {
        auto& panel = root.AddChild("panel");
        panel.AddChild("playButton");
        panel.AddChild("other");
      },
      {}, "Canvas");
  ASSERT_NE(world.Find("Canvas/panel/playButton"), nullptr);
  EXPECT_EQ(world.Find("Canvas/panel/playButton"), world.Find("playButton"));
  EXPECT_EQ(world.Find("Canvas/panel/missing"), nullptr);
  EXPECT_EQ(world.Find("Canvas/panel")->childCount(), 2u);
  EXPECT_EQ(world.Find("Canvas/panel")->Children()[1]->name(), "other");
}

TEST_F(SceneTest, InstantiateAtPositionAndUnderParent) {
  auto* parent = world.Instantiate({}, engine::Vec3{1, 2, 0}, "parent");
  parent->transform.localScale = {2, 2, 1};
  auto* child = world.Instantiate([](engine::GameObject& o) { o.transform.localPosition = {1, 0, 0}; }, parent);
  EXPECT_EQ(child->parent(), parent);
  EXPECT_FLOAT_EQ(child->position().x, 3);
  EXPECT_FLOAT_EQ(child->position().y, 2);
  child->SetParent(nullptr);
  EXPECT_FLOAT_EQ(child->position().x, 3);
  EXPECT_EQ(parent->childCount(), 0u);
}

TEST(EventTest, RunsInOrderIgnoresEmptyAndSetReplaces) {
  std::vector<int> out;
  engine::Event<int> e;
  e.Add([&](int v) { out.push_back(v); });
  e.Add(nullptr);
  e.Add([&](int v) { out.push_back(v * 10); });
  e.Invoke(1);
  EXPECT_EQ(out, (std::vector<int>{1, 10}));
  EXPECT_EQ(e.Count(), 2u);
  e.Set([&](int v) { out.push_back(-v); });
  e.Invoke(2);
  EXPECT_EQ(out, (std::vector<int>{1, 10, -2}));
  e.Clear();
  e.Invoke(3);
  EXPECT_EQ(out.size(), 3u);
}

TEST(EventTest, CallbackMayClearItsOwnEvent) {
  engine::Event<> e;
  int calls = 0;
  e.Add([&] {
    ++calls;
    e.Clear();
  });
  e.Add([&] { ++calls; });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(calls, 2);
}

TEST_F(SceneTest, ButtonTakesClicksOnlyWhenInteractableThroughItsGroups) {
  int clicks = 0;
  auto* root = world.Instantiate(
      [&](engine::GameObject& o) {
        o.AddComponent<engine::CanvasGroup>();
        o.AddChild("bt").AddComponent<engine::Button>().onClick.Add([&] { ++clicks; });
      },
      {}, "panel");
  EXPECT_TRUE(world.Press("bt"));
  root->GetComponent<engine::CanvasGroup>()->interactable = false;
  world.Press("bt");
  root->GetComponent<engine::CanvasGroup>()->interactable = true;
  root->Find("bt")->GetComponent<engine::Button>()->OnPointerClick(1);  // right button
  root->SetActive(false);
  EXPECT_FALSE(world.Press("bt"));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(world.Press("nothing"));
}

TEST_F(SceneTest, AnimatorCallsBackWhenStateLengthPassed) {
  int ended = 0;
  auto* obj = world.Instantiate([&](engine::GameObject& o) {
    auto& a = o.AddComponent<engine::Animator>();
    a.AddState("Idle", {});
    a.AddState("Flip", {0.25f, "Idle", [&] { ++ended; }});
  });
  auto* anim = obj->GetComponent<engine::Animator>();
  anim->SetTrigger("Flip");
  world.Step(0.1);
  world.Step(0.1);
  EXPECT_EQ(ended, 0);
  world.Step(0.1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(anim->CurrentState(), "Idle");
}

TEST(TextTest, CentredLinesAreLaidOutAroundZeroAndTagsTakeNoQuad) {
  engine::World world;
  auto* obj = world.Instantiate([](engine::GameObject& o) { o.AddComponent<engine::Text>(); });
  auto* t = obj->GetComponent<engine::Text>();
  t->fontSize = 20;
  t->richText = true;
  t->text = "<b>ab</b>\nc";
  auto quads = t->BuildMesh();
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_FLOAT_EQ(quads[0].corners[0].x, -10);
  EXPECT_FLOAT_EQ(quads[1].corners[2].x, 10);
  EXPECT_EQ(quads[2].line, 1);
  EXPECT_FLOAT_EQ(quads[2].corners[0].x, -5);
}

}  // namespace
