// Whether a tap reaches a control, asked the one way every driver asks it: the control's
// centre, the topmost raycast target there, and the switches on the way.
#include "engine/hit_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/random.h"
#include "support/small_scenes.h"

namespace {

using engine::TapRefusal;
using frontend_test::AddPanel;
using frontend_test::Recorder;

// A table scene: a felt, a "target" button on it, and whatever a case adds.
struct TapScene {
  engine::World world;
  engine::GameObject& root = frontend_test::Root(world);
  engine::GameObject& felt = AddPanel(root, "felt", {0, 0}, {5.6f, 10}, 0);
  engine::GameObject& target = AddPanel(root, "target", {0, -2}, {1.6f, 0.7f}, 1);
  Recorder& taps = target.AddComponent<Recorder>();

  // A popup as the game builds one: a dimming background over the whole screen (its
  // canvas group fades it) holding the popup's own controls.
  engine::GameObject& Popup(const std::string& name = "popupBackground", int order = 20) {
    engine::GameObject& dim = AddPanel(root, name, {0, 0}, {5.6f, 10}, order, {0, 0, 0, 0.6f});
    dim.AddComponent<engine::CanvasGroup>();
    return dim;
  }
  // Moves the target into a popup, drawn over the popup's background.
  void PutInto(engine::GameObject& popup) {
    target.SetParent(&popup);
    target.GetComponent<engine::Image>()->sortingOrder =
        popup.GetComponent<engine::Image>()->sortingOrder + 1;
  }
};

TEST(HitTest, WhatATapOnTheTargetReaches) {
  const struct Case {
    const char* name;
    std::function<void(TapScene&)> build;
    TapRefusal refusal;
    const char* cover = "";
  } cases[] = {
      {"alone on the felt", [](TapScene&) {}, TapRefusal::None},
      // Overlapping objects: sorting order first, then hierarchy.
      {"a later sibling of the same order covers it",
       [](TapScene& s) { AddPanel(s.root, "card", {0.2f, -2}, {1, 1.4f}, 1); }, TapRefusal::Covered, "card"},
      {"a higher order covers it though earlier in the hierarchy",
       [](TapScene& s) { AddPanel(s.felt, "chip", {0, -2}, {0.5f, 0.5f}, 5); },
       TapRefusal::Covered, "chip"},
      {"a lower order later in the hierarchy stays below",
       [](TapScene& s) { AddPanel(s.root, "shadow", {0, -2}, {2, 1}, 0); }, TapRefusal::None},
      {"something beside it does not cover it",
       [](TapScene& s) { AddPanel(s.root, "card", {1.5f, -2}, {1, 1.4f}, 3); }, TapRefusal::None},
      {"its own label drawn over it is part of it",
       [](TapScene& s) { AddPanel(s.target, "label", {0, 0}, {1.2f, 0.4f}, 2); }, TapRefusal::None},
      {"a picture that is no raycast target lets the tap through",
       [](TapScene& s) { AddPanel(s.root, "glow", {0, -2}, {2, 2}, 5).GetComponent<engine::Image>()->raycastTarget = false; },
       TapRefusal::None},
      {"a turned card covers where it is drawn, not where it would lie unturned",
       [](TapScene& s) {
         engine::GameObject& card = AddPanel(s.root, "card", {0.9f, -2}, {0.5f, 2}, 3);
         card.transform.localEulerAngles = {0, 0, 90};  // now 2 wide, reaching the target's centre
       },
       TapRefusal::Covered, "card"},
      // Inactive parents.
      {"an inactive parent hides it",
       [](TapScene& s) {
         engine::GameObject& bar = s.root.AddChild("actionBar");
         s.target.SetParent(&bar);
         bar.SetActive(false);
       },
       TapRefusal::NotShown},
      {"a cover under an inactive parent is not there",
       [](TapScene& s) {
         engine::GameObject& shop = s.root.AddChild("shop");
         AddPanel(shop, "panel", {0, 0}, {5, 8}, 10);
         shop.SetActive(false);
       },
       TapRefusal::None},
      // Dimming popups swallow taps meant for the table and take their own.
      {"a dimming popup covers the table", [](TapScene& s) { s.Popup(); }, TapRefusal::Covered, "popupBackground"},
      {"fully faded, a dimming that still blocks rays still swallows the tap",
       [](TapScene& s) { s.Popup().GetComponent<engine::CanvasGroup>()->SetAlpha(0); }, TapRefusal::Covered,
       "popupBackground"},
      {"a dimming that lets rays through is passed",
       [](TapScene& s) { s.Popup().GetComponent<engine::CanvasGroup>()->blocksRaycasts = false; }, TapRefusal::None},
      {"a control inside the popup is reached",
       [](TapScene& s) { s.PutInto(s.Popup()); }, TapRefusal::None},
      {"a control inside a popup still fading in is not interactable",
       [](TapScene& s) {
         engine::GameObject& dim = s.Popup();
         dim.GetComponent<engine::CanvasGroup>()->interactable = false;
         s.PutInto(dim);
       },
       TapRefusal::NotInteractable},
      {"a popup's picture with a higher order covers a second popup's control",
       [](TapScene& s) {
         engine::GameObject& shop = s.Popup("shop", 20);
         AddPanel(shop, "imgLock", {0, -2}, {0.6f, 0.6f}, 25);
         s.PutInto(s.Popup("alert", 22));
       },
       TapRefusal::Covered, "imgLock"},
      // The control's own switches.
      {"a button turned off", [](TapScene& s) { s.target.AddComponent<engine::Button>().interactable = false; },
       TapRefusal::NotInteractable},
      {"a group above with interaction off",
       [](TapScene& s) { s.target.AddComponent<engine::CanvasGroup>().interactable = false; },
       TapRefusal::NotInteractable},
      {"a slider turned off", [](TapScene& s) { s.target.AddComponent<engine::Scrollbar>().interactable = false; },
       TapRefusal::NotInteractable},
      {"a picture whose receiver is switched off takes nothing", [](TapScene& s) { s.taps.enabled = false; },
       TapRefusal::TakesNoInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TapScene s;
    c.build(s);
    const engine::TapCheck check = engine::CheckTap(s.world, s.target);
    EXPECT_EQ(check.refusal, c.refusal) << check.Why("target");
    EXPECT_EQ(check.cover ? check.cover->name() : "", c.cover);
    // Tapping does exactly what the check says.
    EXPECT_EQ(bool(engine::TapControl(s.world, s.target)), c.refusal == TapRefusal::None);
    EXPECT_EQ(s.taps.clicks, c.refusal == TapRefusal::None ? 1 : 0);
  }
}

// The hit test walks the scene once without sorting; it must land where reading the
// drawn order from the top would, on scenes of overlapping, nested, turned pictures and
// receivers with groups that let rays through.
TEST(HitTest, LandsOnTheTopmostOfTheDrawnOrder) {
  engine::Random dice(20261223);
  for (int scene = 0; scene < 40; ++scene) {
    SCOPED_TRACE(scene);
    engine::World world;
    std::vector<engine::GameObject*> nodes{&frontend_test::Root(world)};
    for (int i = 0; i < 30; ++i) {
      engine::GameObject& parent = *nodes[static_cast<std::size_t>(dice.Range(0, static_cast<int>(nodes.size())))];
      const engine::Vec2 at{dice.Value() * 4 - 2, dice.Value() * 4 - 2};
      const engine::Vec2 size{0.5f + dice.Value() * 2, 0.5f + dice.Value() * 2};
      engine::GameObject* o = nullptr;
      switch (dice.Range(0, 4)) {
        case 0: o = &AddPanel(parent, "panel" + std::to_string(i), at, size, dice.Range(0, 4)); break;
        case 1:  // a picture that is no raycast target
          o = &AddPanel(parent, "glow" + std::to_string(i), at, size, dice.Range(0, 4));
          o->GetComponent<engine::Image>()->raycastTarget = false;
          break;
        case 2:  // a bare receiver over a text of some order
          o = &parent.AddChild("hold" + std::to_string(i));
          o->transform.localPosition = {at.x, at.y, 0};
          o->transform.size = size;
          o->AddComponent<engine::Text>().text = "info";
          o->GetComponent<engine::Text>()->sortingOrder = dice.Range(0, 4);
          o->AddComponent<Recorder>();
          break;
        default:
          o = &AddPanel(parent, "button" + std::to_string(i), at, size, dice.Range(0, 4));
          o->AddComponent<Recorder>();
      }
      if (dice.Range(0, 5) == 0) o->transform.localEulerAngles = {0, 0, dice.Value() * 90};
      if (dice.Range(0, 6) == 0) o->AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
      if (dice.Range(0, 8) == 0) o->SetActive(false);
      nodes.push_back(o);
    }
    const std::vector<engine::Visual> drawn = engine::CollectVisuals(world, true);
    for (int k = 0; k < 50; ++k) {
      const engine::Vec2 p{dice.Value() * 5 - 2.5f, dice.Value() * 5 - 2.5f};
      const engine::GameObject* expected = nullptr;
      for (auto it = drawn.rbegin(); it != drawn.rend() && !expected; ++it) {
        const bool ray = it->kind == engine::VisualKind::Receiver ||
                         (it->kind == engine::VisualKind::Image &&
                          static_cast<engine::Image*>(it->component)->raycastTarget);
        if (ray && it->blocksRaycasts && engine::Place(*it->object, engine::VisualSize(*it)).Contains(p))
          expected = it->object;
      }
      const std::optional<engine::Visual> top = engine::TopmostTarget(world, p);
      EXPECT_EQ(top ? top->object : nullptr, expected) << p.x << "," << p.y;
    }
  }
}

// A press-and-hold target (an info bubble's trigger) has pointer receivers and no button,
// often no picture of its own: it is hit over its rectangle, at its parent's order.
TEST(HitTest, PressAndHoldTargetsAreHitOverTheirRectangle) {
  engine::World world;
  engine::GameObject& root = frontend_test::Root(world);
  engine::GameObject& photo = AddPanel(root, "opponentPhoto", {0, 3}, {1.5f, 1.5f}, 4);
  engine::GameObject& hold = photo.AddChild("infoTrigger");
  hold.transform.size = {1.5f, 1.5f};
  Recorder& held = hold.AddComponent<Recorder>();
  ASSERT_TRUE(engine::CanTap(world, hold));
  ASSERT_TRUE(engine::TapControl(world, "infoTrigger"));
  EXPECT_EQ(held.downs, 1);
  EXPECT_EQ(held.ups, 1);
  EXPECT_EQ(held.clicks, 1);

  // Below something of a higher order it is covered; a lower order stays beneath it,
  // since the receiver takes its parent's.
  AddPanel(root, "lowBanner", {0, 3}, {3, 0.5f}, 3);
  EXPECT_TRUE(engine::CanTap(world, hold));
  AddPanel(root, "highBanner", {0, 3}, {3, 0.5f}, 5);
  const engine::TapCheck check = engine::CheckTap(world, hold);
  EXPECT_EQ(check.refusal, TapRefusal::Covered);
  EXPECT_EQ(check.cover->name(), "highBanner");
  EXPECT_FALSE(engine::TapControl(world, hold));
  EXPECT_EQ(held.downs, 1);
}

TEST(HitTest, ANameMeansTheCopyATapReaches) {
  engine::World world;
  engine::GameObject& root = frontend_test::Root(world);
  // A hidden alert first in the hierarchy, then two shown, the second over the first.
  std::vector<Recorder*> alerts;
  for (const char* name : {"hiddenAlert", "firstAlert", "secondAlert"}) {
    engine::GameObject& popup = AddPanel(root, name, {0, 0}, {4, 3}, 22);
    alerts.push_back(&AddPanel(popup, "alertButton", {0, -1}, {1.5f, 0.6f}, 23).AddComponent<Recorder>());
  }
  root.Find("hiddenAlert")->SetActive(false);
  EXPECT_EQ(engine::FindControl(world, "alertButton"), &alerts[1]->gameObject());
  const engine::TapCheck check = engine::TapControl(world, "alertButton");
  ASSERT_TRUE(check) << check.Why("alertButton");
  EXPECT_EQ(check.control, &alerts[2]->gameObject());
  EXPECT_EQ(alerts[0]->clicks + alerts[1]->clicks, 0);
  EXPECT_EQ(alerts[2]->clicks, 1);
  // World::Press is the same tap.
  EXPECT_TRUE(world.Press("alertButton"));
  EXPECT_EQ(alerts[2]->clicks, 2);

  root.Find("secondAlert")->SetActive(false);
  EXPECT_TRUE(world.Press("alertButton"));
  EXPECT_EQ(alerts[1]->clicks, 1);
  root.Find("firstAlert")->SetActive(false);
  EXPECT_EQ(engine::CheckTap(world, "alertButton").refusal, TapRefusal::NotShown);
  EXPECT_EQ(engine::CheckTap(world, "noSuchButton").Why("noSuchButton"), "no control named \"noSuchButton\" in the scene");
}

TEST(HitTest, ATapAtAPointGoesToWhatIsOnTopThere) {
  TapScene s;
  Recorder& dim = s.Popup().AddComponent<Recorder>();
  EXPECT_TRUE(engine::TapAt(s.world, {0, -2}));
  EXPECT_EQ(dim.clicks, 1);
  EXPECT_EQ(s.taps.clicks, 0);
  s.root.Find("popupBackground")->SetActive(false);
  EXPECT_TRUE(engine::TapAt(s.world, {0, -2}));
  EXPECT_EQ(s.taps.clicks, 1);
  EXPECT_FALSE(engine::TapAt(s.world, {0, 4}));  // only the felt there, which takes no input
}

// Plain buttons only mark themselves pressed on the down and up, so a tap on them need not
// look under the finger again before the click; any other receiver may change what lies
// there first, and then the click goes only where the finger still is.
struct CoverOnUp : engine::Component, engine::PointerReceiver {
  engine::GameObject* root = nullptr;
  void OnPointerUp() override { AddPanel(*root, "cover", {0, -2}, {2, 2}, 9); }
};

TEST(HitTest, TheClickGoesWhereTheFingerStillIsAfterTheUp) {
  for (const bool covered : {false, true}) {
    engine::World world;
    engine::GameObject& root = frontend_test::Root(world);
    engine::GameObject& control = AddPanel(root, "bt", {0, -2}, {1.6f, 0.7f}, 1);
    auto& button = control.AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    if (covered) control.AddComponent<CoverOnUp>().root = &root;
    EXPECT_TRUE(engine::TapControl(world, control)) << covered;
    EXPECT_FALSE(button.pressed) << covered;
    EXPECT_EQ(clicks, covered ? 0 : 1) << covered;
    // A check handed on presses the same way.
    const engine::TapCheck check = engine::CheckTap(world, control);
    EXPECT_EQ(bool(engine::TapChecked(world, check)), !covered) << covered;
    EXPECT_EQ(clicks, covered ? 0 : 2) << covered;
  }
}

// Small scenes built without a layout have nothing to aim at: their controls are pressed
// directly, while still shown and switched on.
TEST(HitTest, AControlWithNothingDrawnIsPressedDirectly) {
  engine::World world;
  engine::GameObject& root = frontend_test::Root(world);
  auto& button = root.AddChild("bt").AddComponent<engine::Button>();
  Recorder& rec = button.gameObject().AddComponent<Recorder>();
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });
  EXPECT_TRUE(world.Press("bt"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rec.downs + rec.ups + rec.clicks, 3);
  button.interactable = false;
  EXPECT_EQ(engine::CheckTap(world, "bt").refusal, TapRefusal::NotInteractable);
  EXPECT_FALSE(world.Press("bt"));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
