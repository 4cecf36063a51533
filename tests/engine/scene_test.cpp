/*
 * Checks how a world treats its objects and components over frames: when hooks run, when
 * destruction takes effect, how lookups, world positions and callbacks behave. Most tests build
 * objects in Instantiate's setup callback, call Step with a fixed frame length and compare the
 * outcome. Hook order is seen through a shared log: the fixture points gLog at its own vector
 * before a test, Hooks components append to it, and TearDown unhooks it. Events and text layout
 * are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace {

// Null outside a SceneTest, and Note then does nothing. TearDown resets it before the fixture's
// members are destroyed, so a hook run by the world's own destruction records nothing.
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
  // Pending Starts all run before the first Update, so child.Start comes ahead of root.Update.
  world.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"root.Awake", "child.Awake", "root.Start", "child.Start", "root.Update",
                                           "child.Update"}));
}

TEST_F(SceneTest, StartWaitsForFirstActivation) {
  auto* obj = world.Instantiate([](engine::GameObject& root) {
    // Turned off before the component is added: Awake still runs inside Instantiate, but Start is
    // held back.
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
  // The second activation brings only an Update, because Start runs once in a component's life.
  EXPECT_EQ(log, (std::vector<std::string>{"h.Awake", "h.Start", "h.Update", "h.Update"}));
}

// A component that starts late updates in the place its registration gave it, before
// those registered after it, whichever started first.
TEST_F(SceneTest, ALateStarterUpdatesInItsPlace) {
  auto make = [&](const char* tag, bool active) {
    return world.Instantiate([tag, active](engine::GameObject& o) {
      o.SetActive(active);
      o.AddComponent<Hooks>(tag);
    });
  };
  make("a", true);
  auto* b = make("b", false);
  make("c", true);
  world.Step(0.1);
  log.clear();
  b->SetActive(true);
  world.Step(0.1);
  make("d", true);
  world.Step(0.1);
  // b.Start opens the frame, then updates follow registration order a, b, c; d registers last and
  // updates last.
  EXPECT_EQ(log, (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "c.Update", "d.Awake", "d.Start",
                                           "a.Update", "b.Update", "c.Update", "d.Update"}));
}

struct Destroyer : engine::Component {
  engine::GameObject* target = nullptr;
  bool seenDuringFrame = false;
  void Update(float) override {
    if (!target) return;
    world().Destroy(target);
    // The lookup comes after Destroy in the same Update, so a hit shows the object stays in the
    // scene until the frame ends.
    seenDuringFrame = world().Find("victim") != nullptr;
    // By the next frame the target is gone, and this pointer would dangle.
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

// A destroyed component leaves the start and update lists whatever stage it had reached
// (never started, updating, out of the update list): the next passes over them must not
// reach it.
TEST_F(SceneTest, DestroyedComponentsLeaveTheFrameLists) {
  auto* hidden = world.Instantiate([](engine::GameObject& o) {
    o.SetActive(false);
    o.AddComponent<Hooks>("hidden");
  });
  auto* idle = world.Instantiate([](engine::GameObject& o) { o.AddComponent<engine::Text>(); });
  auto* gone = world.Instantiate([](engine::GameObject& o) { o.AddComponent<Hooks>("gone"); });
  auto* live = world.Instantiate([](engine::GameObject& o) { o.AddComponent<Hooks>("live"); });
  world.Step(0.1);  // the text's Update has nothing to do: it leaves the update list
  world.Destroy(hidden);
  world.Destroy(idle);
  world.Destroy(gone);
  world.Step(0.1);
  log.clear();
  world.Instantiate([](engine::GameObject& o) { o.AddComponent<Hooks>("late"); });
  // Turning live off and on between frames must not register it twice: it shows once per frame
  // below, still ahead of late.
  live->SetActive(false);
  live->SetActive(true);
  world.Step(0.1);
  world.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"late.Awake", "late.Start", "live.Update", "late.Update", "live.Update",
                                           "late.Update"}));
  EXPECT_EQ(world.ObjectCount(), 2u);
}

TEST_F(SceneTest, DelayedDestroyWaitsItsTime) {
  auto* obj = world.Instantiate({}, {}, "later");
  engine::Handle<engine::GameObject> h(obj);
  world.Destroy(obj, 0.5f);
  // Four frames reach 0.4, short of the delay; the fifth reaches 0.5 and the object goes at its
  // end.
  for (int i = 0; i < 4; ++i) world.Step(0.1);
  EXPECT_TRUE(h);
  world.Step(0.1);
  EXPECT_FALSE(h);
}

TEST_F(SceneTest, HandleToComponentEmptiesWithItsObject) {
  auto* obj = world.Instantiate([](engine::GameObject& o) { o.AddChild("c").AddComponent<engine::Text>(); });
  // The handle tracks a component on a child, yet only the root is destroyed; it must empty along
  // with the root's tree.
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
  // The parent's scale applies to the child's offset: 1 + 1 * 2 = 3.
  EXPECT_FLOAT_EQ(child->position().x, 3);
  EXPECT_FLOAT_EQ(child->position().y, 2);
  child->SetParent(nullptr);
  // Leaving the parent keeps the world position, so the local one has to change from 1 to 3.
  EXPECT_FLOAT_EQ(child->position().x, 3);
  EXPECT_EQ(parent->childCount(), 0u);
}

// World positions by the plain recursion: each parent's position, world scale and turn
// composed in turn. The chain walks that replace it must give the same bits.
engine::Vec3 ComposedPosition(const engine::GameObject& o) {
  const engine::GameObject* p = o.parent();
  if (!p) return o.transform.localPosition;
  const engine::Vec3 base = ComposedPosition(*p);
  const engine::Vec2 s = p->LossyScale();
  // The comparison is bit for bit, so float width and the order of operations matter here: the
  // same formula in double could differ in the last bit.
  const float a = p->WorldRotationZ() * (3.14159265358979f / 180.0f);
  const float c = std::cos(a), sn = std::sin(a);
  const engine::Vec3 l = o.transform.localPosition;
  // Scale comes before turn: with scale (2, 1) and a turn of 90 degrees, a local (1, 0) becomes
  // (2, 0) and then lands about (0, 2) from the parent. Depth is only added, neither scaled nor
  // turned.
  const float x = l.x * s.x, y = l.y * s.y;
  return {base.x + x * c - y * sn, base.y + x * sn + y * c, base.z + l.z};
}

// Compares memory because == takes 0 and -0 for equal, and the sign of a zero is one of the things
// checked.
bool SameBits(engine::Vec3 a, engine::Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(SceneTest, WorldPositionsMatchTheRecursionBitForBit) {
  struct Case {
    const char* name;
    int depth;
    int turnedAt;        // level with a turn of 30 degrees; -1: none
    int scaledAt;        // level scaled by (2, 0.5); -1: none
    bool negativeZeros;  // every turn that is zero is -0
  };
  // Depth counts the levels under the root, so a depth of 6 makes a chain of 7 objects. A turn of
  // -0 has a sine of -0, which can flip the sign of a zero coordinate, so a shortcut for unturned
  // chains has to honour it.
  const Case cases[] = {
      {"plain", 6, -1, -1, false},         {"negative zeros", 6, -1, -1, true},
      {"turned root", 6, 0, -1, false},    {"turned parent", 6, 4, -1, true},
      {"scaled middle", 6, -1, 2, false},  {"deeper than the walk", 40, -1, -1, true},
      {"deep and turned", 40, 10, 30, false},
  };
  for (const Case& c : cases) {
    engine::GameObject* o = world.Instantiate({}, engine::Vec3{0.25f, -1.5f, 0}, "root");
    std::vector<engine::GameObject*> chain{o};
    for (int i = 1; i <= c.depth; ++i) {
      o = &o->AddChild("level");
      o->transform.localPosition = {0.1f * i, -0.3f * i, 0.01f};
      chain.push_back(o);
    }
    for (int i = 0; i < static_cast<int>(chain.size()); ++i) {
      auto& t = chain[static_cast<std::size_t>(i)]->transform;
      t.localEulerAngles.z = i == c.turnedAt ? 30.0f : (c.negativeZeros ? -0.0f : 0.0f);
      if (i == c.scaledAt) t.localScale = {2, 0.5f, 1};
    }
    for (engine::GameObject* g : chain) EXPECT_TRUE(SameBits(g->position(), ComposedPosition(*g))) << c.name;
    // Moving the leaf keeps its world position where it was put, as the recursion sees it.
    engine::GameObject& leaf = *chain.back();
    const engine::Vec3 target{1.75f, 2.5f, 0.5f};
    leaf.SetPosition(target);
    EXPECT_TRUE(SameBits(leaf.position(), ComposedPosition(leaf))) << c.name;
    // Going to a local position and back rounds, so the target is met only within 1e-4, while the
    // check above still wants equal bits.
    EXPECT_NEAR(leaf.position().x, target.x, 1e-4f) << c.name;
    EXPECT_NEAR(leaf.position().y, target.y, 1e-4f) << c.name;
    world.Destroy(chain.front());
  }
}

// A mover's memo of its parent's placement must see every change above it: each case reads
// through the memo, changes the chain, and expects what a fresh walk gives, bit for bit.
TEST_F(SceneTest, PlacementMemoFollowsEveryChangeAbove) {
  struct Chain {
    engine::GameObject *root, *mid, *parent, *leaf, *other;
  };
  struct Case {
    const char* name;
    void (*change)(Chain&);
  };
  const Case cases[] = {
      {"nothing changes", [](Chain&) {}},
      {"parent moved", [](Chain& c) { c.parent->transform.localPosition.x += 0.5f; }},
      {"root moved in depth", [](Chain& c) { c.root->transform.localPosition.z = 2; }},
      {"middle scaled", [](Chain& c) { c.mid->transform.localScale = {2, 0.5f, 1}; }},
      {"middle turned", [](Chain& c) { c.mid->transform.localEulerAngles.z = 30; }},
      {"root's zero turn becomes -0", [](Chain& c) { c.root->transform.localEulerAngles.z = -0.0f; }},
      {"leaf reparented", [](Chain& c) { c.leaf->SetParent(c.other, false); }},
      {"parent reparented", [](Chain& c) { c.parent->SetParent(c.other, false); }},
      {"parent made a root", [](Chain& c) { c.parent->SetParent(nullptr, false); }},
      {"leaf made a root", [](Chain& c) { c.leaf->SetParent(nullptr, false); }},
      {"deeper than the memo keeps", [](Chain& c) {
         // The leaf ends up with 13 ancestors: the 12 new levels and `other`.
         engine::GameObject* o = c.other;
         for (int i = 0; i < 12; ++i) {
           o = &o->AddChild("deep");
           o->transform.localPosition = {0.125f, -0.25f, 0};
         }
         c.leaf->SetParent(o, false);
       }},
  };
  for (const Case& k : cases) {
    Chain c{};
    c.root = world.Instantiate({}, engine::Vec3{0.25f, -1.5f, 0}, "root");
    c.mid = &c.root->AddChild("mid");
    c.mid->transform.localPosition = {1, 2, 0.5f};
    // mid and parent begin at -0 and the root at 0, so the case that turns the root to -0 changes
    // nothing but a sign bit, which a memo checked with == would miss.
    c.mid->transform.localEulerAngles.z = -0.0f;
    c.parent = &c.mid->AddChild("parent");
    c.parent->transform.localPosition = {-0.75f, 0.5f, 0};
    c.parent->transform.localEulerAngles.z = -0.0f;
    c.leaf = &c.parent->AddChild("leaf");
    c.leaf->transform.localPosition = {0.3f, 0.1f, 0};
    c.other = world.Instantiate({}, engine::Vec3{3, 1, 0}, "other");
    c.other->transform.localScale = {1.5f, 1.5f, 1};

    engine::GameObject::PlacementMemo memo;
    EXPECT_TRUE(SameBits(c.leaf->Position(memo), c.leaf->position())) << k.name;
    k.change(c);
    EXPECT_TRUE(SameBits(c.leaf->Position(memo), c.leaf->position())) << k.name;
    const engine::Vec3 target{1.75f, 2.5f, 0.5f};
    c.leaf->SetPosition(target);
    const engine::Vec3 plain = c.leaf->transform.localPosition;
    // Cleared so that the memo's SetPosition has to write the value itself; the plain result left
    // in place would pass the check.
    c.leaf->transform.localPosition = {};
    c.leaf->SetPosition(memo, target);
    EXPECT_TRUE(SameBits(c.leaf->transform.localPosition, plain)) << k.name;
    c.leaf->MovePosition(memo, [](engine::Vec3 from) { return from + engine::Vec3{0.5f, 0, 0}; });
    EXPECT_TRUE(SameBits(c.leaf->position(), ComposedPosition(*c.leaf))) << k.name;
    // Destroy waits for the end of the frame, so RootCount and the indices hold during the loop.
    // It goes over the roots by index because some cases make a third one, and the Step leaves an
    // empty world for the next case.
    for (std::size_t i = 0; i < world.RootCount(); ++i) world.Destroy(world.Root(i));
    world.Step(0.1);
  }
}

struct Base : engine::Component {};
struct Derived : Base {};
struct Other : engine::Component {};
struct Listener {
  virtual ~Listener() = default;
};
// Listener is a second base outside the Component chain, so its address inside a Both differs from
// the component's. A remembered cast must therefore keep the offset and not just a yes.
struct Both : engine::Component, Listener {};

// The casts' answers are kept per type after the first object: later objects of the same
// kinds, in any order, must get what dynamic_cast gives.
TEST_F(SceneTest, GetComponentAnswersAlikeOnEveryObject) {
  // The first round fills the remembered answers and the later rounds draw on them. Other is added
  // first so that a lookup of Base has to step past a component that doesn't match.
  for (int round = 0; round < 3; ++round) {
    engine::GameObject* o = world.Instantiate({}, engine::Vec3{}, "o");
    auto& other = o->AddComponent<Other>();
    auto& derived = o->AddComponent<Derived>();
    auto& both = o->AddComponent<Both>();
    EXPECT_EQ(o->GetComponent<Base>(), &derived);
    EXPECT_EQ(o->GetComponent<Derived>(), &derived);
    EXPECT_EQ(o->GetComponent<Other>(), &other);
    EXPECT_EQ(o->GetComponent<Listener>(), static_cast<Listener*>(&both));
    engine::GameObject* bare = world.Instantiate({}, engine::Vec3{}, "bare");
    bare->AddComponent<Base>();
    // A type that gave a hit on `o` must still give null here: Base is neither a Derived nor a
    // Listener.
    EXPECT_EQ(bare->GetComponent<Derived>(), nullptr);
    EXPECT_EQ(bare->GetComponent<Listener>(), nullptr);
    std::vector<Base*> bases;
    o->GetComponentsInChildren(bases);
    EXPECT_EQ(bases, std::vector<Base*>{&derived});
  }
}

TEST(EventTest, RunsInOrderIgnoresEmptyAndSetReplaces) {
  std::vector<int> out;
  engine::Event<int> e;
  e.Add([&](int v) { out.push_back(v); });
  e.Add(nullptr);
  e.Add([&](int v) { out.push_back(v * 10); });
  e.Invoke(1);
  EXPECT_EQ(out, (std::vector<int>{1, 10}));
  // The null callback was not stored, so the count is 2 and not 3.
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
  // Both calls come from the first Invoke: the second callback still runs after the first has
  // cleared the event, and the next Invoke finds nothing. Invoke thus can't simply walk the live
  // list.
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
  // Only the first press counts: the group on the parent blocks the second, the right button is
  // ignored, and the later press finds the object inactive.
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(world.Press("nothing"));
}

TEST_F(SceneTest, AnimatorCallsBackWhenStateLengthPassed) {
  int ended = 0;
  auto* obj = world.Instantiate([&](engine::GameObject& o) {
    auto& a = o.AddComponent<engine::Animator>();
    a.AddState("Idle", {});
    // A state of 0.25 that moves on to Idle: steps of 0.1 reach 0.2 and then 0.3, so it ends on
    // the third frame.
    a.AddState("Flip", {0.25f, "Idle", [&] { ++ended; }});
  });
  auto* anim = obj->GetComponent<engine::Animator>();
  // No transition is declared for this trigger, so its name picks the state directly.
  anim->SetTrigger("Flip");
  world.Step(0.1);
  world.Step(0.1);
  EXPECT_EQ(ended, 0);
  world.Step(0.1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(anim->CurrentState(), "Idle");
}

// A callback may add and replace states while its own state ends: the move to the next
// state still follows, and the replacements take effect.
TEST_F(SceneTest, AnimatorStateEndingMayRewriteTheStates) {
  int ended = 0;
  auto* obj = world.Instantiate([&](engine::GameObject& o) {
    auto& a = o.AddComponent<engine::Animator>();
    a.AddState("Idle", {});
    a.AddState("Flip", {0.25f, "Idle", [&ended, &a] {
                          ++ended;
                          // Eight additions can make a container grow and move its elements while
                          // this callback, itself stored in a state, is still running.
                          for (const char* n : {"A", "B", "C", "D", "E", "F", "G", "H"}) a.AddState(n, {});
                          a.AddState("Idle", {0.5f, "A", {}});
                          a.AddTransition("Go", "B");
                        }});
  });
  auto* anim = obj->GetComponent<engine::Animator>();
  anim->SetTrigger("Flip");
  for (int i = 0; i < 3; ++i) world.Step(0.1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_FLOAT_EQ(anim->StateLength("Idle"), 0.5f);
  // Idle now lasts 0.5 and leads to A; six steps of 0.1 are enough to pass it.
  for (int i = 0; i < 6; ++i) world.Step(0.1);
  EXPECT_EQ(anim->CurrentState(), "A");
  anim->SetTrigger("Go");
  EXPECT_EQ(anim->CurrentState(), "B");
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
  // At font size 20 a letter is 10 wide here, so "ab" runs from -10 to 10 and "c" starts at -5.
  EXPECT_FLOAT_EQ(quads[0].corners[0].x, -10);
  EXPECT_FLOAT_EQ(quads[1].corners[2].x, 10);
  EXPECT_EQ(quads[2].line, 1);
  EXPECT_FLOAT_EQ(quads[2].corners[0].x, -5);
}

}  // namespace
