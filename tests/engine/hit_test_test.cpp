// Whether a tap reaches a control, asked the one way every driver asks it: the control's
// centre, the topmost raycast target there, and the switches on the way.
#include "engine/hit_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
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

// The rectangle an object covers and whether a point lies in it, worked out the long way:
// every fold from the object up, and the turned test whatever the turn. The walk takes
// short cuts (an unturned rectangle, positions carried down plain chains); none may change
// a single answer.
struct LongWay {
  engine::Vec2 centre, half;
  float turn = 0;

  static constexpr float kDegToRad = 3.14159265f / 180.0f;
  static float Cos(float a) { return a == 0 ? 1.0f : std::cos(a); }
  static float Sin(float a) { return a == 0 ? a : std::sin(a); }

  LongWay(const engine::GameObject& o, engine::Vec2 size) {
    const engine::Vec3 at = o.position();
    centre = {at.x, at.y};
    const engine::Transform& own = o.transform;
    engine::Vec2 scale{own.localScale.x, own.localScale.y};
    float rx = 0 + own.localEulerAngles.x, ry = 0 + own.localEulerAngles.y;
    turn = own.localEulerAngles.z;
    for (const engine::GameObject* p = o.parent(); p; p = p->parent()) {
      scale.x *= p->transform.localScale.x;
      scale.y *= p->transform.localScale.y;
      rx += p->transform.localEulerAngles.x;
      ry += p->transform.localEulerAngles.y;
      turn += p->transform.localEulerAngles.z;
    }
    scale.x *= Cos(ry * kDegToRad);
    scale.y *= Cos(rx * kDegToRad);
    half = {std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2};
  }
  bool Contains(engine::Vec2 p) const {
    const float a = -turn * kDegToRad;
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    const float c = Cos(a), s = Sin(a);
    const float lx = dx * c - dy * s, ly = dx * s + dy * c;
    return std::abs(lx) <= half.x && std::abs(ly) <= half.y;
  }
};

bool TakesRays(const engine::Visual& v) {
  return v.kind == engine::VisualKind::Receiver ||
         (v.kind == engine::VisualKind::Image && static_cast<engine::Image*>(v.component)->raycastTarget);
}

// The drawn order read from the top, the long way. The walk counts only what the pointer
// can reach, so its sequence leaves out what lies under a group that lets rays through.
std::optional<engine::Visual> TopTheLongWay(const std::vector<engine::Visual>& drawn, engine::Vec2 p) {
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    if (!TakesRays(*it) || !it->blocksRaycasts || !LongWay(*it->object, engine::VisualSize(*it)).Contains(p))
      continue;
    engine::Visual v = *it;
    v.sequence = static_cast<std::size_t>(std::count_if(drawn.begin(), drawn.end(), [&](const engine::Visual& w) {
      return w.blocksRaycasts && w.sequence < it->sequence;
    }));
    return v;
  }
  return std::nullopt;
}

// A scene with every kind of chain and component the walk treats apart, most of it
// overlapping near the middle.
struct ShapesScene {
  engine::World world;
  engine::GameObject& root = frontend_test::Root(world);
  std::vector<engine::GameObject*> controls;

  engine::GameObject& Control(engine::GameObject& o) {
    o.AddComponent<Recorder>();
    controls.push_back(&o);
    return o;
  }
  engine::GameObject& Button(engine::GameObject& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size,
                             int order) {
    return Control(AddPanel(parent, name, at, size, order));
  }

  ShapesScene() {
    const float inf = std::numeric_limits<float>::infinity();
    AddPanel(root, "felt", {0, 0}, {6, 10}, 0);
    engine::GameObject& button = Button(root, "button", {0, -2}, {1.6f, 0.7f}, 1);
    AddPanel(button, "label", {0, 0}, {1.2f, 0.4f}, 2).GetComponent<engine::Image>()->raycastTarget = false;
    Button(root, "covered", {1.5f, 1}, {1, 1}, 1);
    AddPanel(root, "lid", {1.75f, 1}, {1, 1}, 1);  // a later sibling of the same order
    Button(root, "turned", {-1.5f, 2}, {0.5f, 2}, 3).transform.localEulerAngles = {0, 0, 90};
    Button(root, "turned45", {-0.5f, 1}, {0.8f, 0.8f}, 3).transform.localEulerAngles = {0, 0, 45};
    // Chains that are not plain: a scaled parent, a turned one, a mirrored one, a tilt.
    engine::GameObject& scaled = root.AddChild("scaled");
    scaled.transform.localPosition = {-1, -1, 0};
    scaled.transform.localScale = {0.5f, 2, 1};
    Button(scaled, "inScaled", {1, 0.25f}, {1, 1}, 4);
    engine::GameObject& turnedParent = root.AddChild("turnedParent");
    turnedParent.transform.localPosition = {1, -1, 0};
    turnedParent.transform.localEulerAngles = {0, 0, 30};
    Button(turnedParent, "inTurned", {0.5f, 0}, {0.8f, 0.4f}, 4);
    engine::GameObject& mirrored = Button(root, "mirrored", {-2, -3}, {1, 1}, 2);
    mirrored.transform.localScale = {-1, 1, 1};
    Button(mirrored, "inMirrored", {0.25f, 0.25f}, {0.5f, 0.5f}, 3);
    Button(root, "tilted", {2, -3}, {1, 1}, 2).transform.localEulerAngles = {0, 60, 0};
    engine::GameObject& tiltedParent = root.AddChild("tiltedParent");  // a card turning over
    tiltedParent.transform.localPosition = {2.5f, -1.5f, 0};
    tiltedParent.transform.localEulerAngles = {70, 0, 0};
    Button(tiltedParent, "onTilted", {0, 0}, {0.5f, 1}, 5);
    // Zeros of both signs, at the centre of the scene.
    engine::GameObject& negativeZero = root.AddChild("negativeZero");
    negativeZero.transform.localPosition = {-0.0f, -0.0f, 0};
    negativeZero.transform.localEulerAngles = {0, 0, -0.0f};
    Button(negativeZero, "onZero", {-0.0f, 0}, {0.5f, 0.5f}, 6).transform.localEulerAngles = {-0.0f, 0, -0.0f};
    // Canvas groups: one read after the image, letting rays through its whole subtree; a
    // dimming one with interaction off and a faded child; a disabled first group, which
    // still hides the second from the walk.
    engine::GameObject& passThrough = AddPanel(root, "passThrough", {0, 3}, {3, 1}, 7);
    passThrough.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    Button(passThrough, "underPass", {0, 0}, {1, 1}, 8);
    engine::GameObject& dim = AddPanel(root, "dim", {0, 4}, {3, 1}, 5);
    auto& dimGroup = dim.AddComponent<engine::CanvasGroup>();
    dimGroup.SetAlpha(0.5f);
    dimGroup.interactable = false;
    engine::GameObject& inDim = Button(dim, "inDim", {0.5f, 0}, {1, 0.5f}, 6);
    inDim.AddComponent<engine::CanvasGroup>().SetAlpha(0.3f);
    engine::GameObject& twoGroups = Button(root, "twoGroups", {2, 3}, {1, 1}, 7);
    auto& off = twoGroups.AddComponent<engine::CanvasGroup>();
    off.enabled = false;
    off.blocksRaycasts = false;
    twoGroups.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    // Bare receivers: over a text, taking its order, and with nothing drawn, taking the
    // parent's.
    engine::GameObject& hold = root.AddChild("hold");
    hold.transform.localPosition = {-2, 0, 0};
    hold.transform.size = {1, 1};
    hold.AddComponent<engine::Text>().text = "info";
    hold.GetComponent<engine::Text>()->sortingOrder = 3;
    Control(hold);
    engine::GameObject& bare = button.AddChild("bare");
    bare.transform.localPosition = {0.5f, 0, 0};
    bare.transform.size = {0.5f, 0.5f};
    Control(bare);
    // What counts towards the sequence and what does not: a sprite with and without a
    // picture, an empty text; objects with several images, not all of them taking rays.
    engine::GameObject& counted = AddPanel(root, "counted", {-1, 0.5f}, {1, 1}, 2);
    counted.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite{"card", {1, 1}};
    counted.AddComponent<engine::SpriteRenderer>();
    counted.AddComponent<engine::Text>();
    Control(counted);
    engine::GameObject& several = AddPanel(root, "several", {0.5f, -0.5f}, {1, 1}, 9);
    several.GetComponent<engine::Image>()->raycastTarget = false;
    several.AddComponent<engine::Image>().sortingOrder = 2;
    several.AddComponent<engine::Image>().sortingOrder = 4;
    Control(several);
    engine::GameObject& chip = root.AddChild("chip");  // no size: its picture's
    chip.transform.localPosition = {0.25f, 0.25f, 0};
    chip.AddComponent<engine::Image>().sprite = engine::Sprite{"chip", {0.6f, 0.6f}};
    chip.GetComponent<engine::Image>()->sortingOrder = 5;
    Control(chip);
    AddPanel(root, "hidden", {0, 0}, {10, 10}, 50).SetActive(false);
    Button(root, "endless", {0, -4.5f}, {inf, 0.2f}, 1);
    // Deeper than the walk keeps positions for, or frames on its own stack.
    engine::GameObject* deep = &root;
    for (int i = 0; i < 40; ++i) {
      deep = &deep->AddChild("level" + std::to_string(i));
      deep->transform.localPosition = {0.01f, -0.01f, 0};
      if (i == 20) Button(*deep, "midway", {0, 0}, {0.4f, 0.4f}, 11);
    }
    Button(*deep, "deepest", {0, 0}, {0.3f, 0.3f}, 12);
    Button(root, "afterDeep", {0.6f, -0.5f}, {0.3f, 0.3f}, 12);
    // A second root, scaled.
    engine::GameObject& overlay = *world.Instantiate(nullptr, engine::Vec3{0.5f, 0.5f, 0}, "Overlay");
    overlay.transform.localScale = {1.5f, 1.5f, 1};
    Button(overlay, "inOverlay", {0.5f, 0.5f}, {0.4f, 0.4f}, 1);
  }
};

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(HitTest, TheWalkAnswersAsTheDrawnOrderReadFromTheTopBitForBit) {
  ShapesScene s;
  const std::vector<engine::Visual> drawn = engine::CollectVisuals(s.world, true);
  // Every rectangle's centre and the points on and just either side of its edges, zeros
  // of both signs, infinities and NaN, and a grid over the whole scene.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<engine::Vec2> points{{0, 0}, {-0.0f, 0}, {0, -0.0f}, {-0.0f, -0.0f}, {inf, -4.5f}, {-inf, -4.5f},
                                   {0, inf}, {inf, inf}, {nan, 0}, {0, nan}, {nan, -4.5f}};
  auto around = [&](float v, float d) {
    return std::vector<float>{v + d, std::nextafter(v + d, inf), std::nextafter(v + d, -inf),
                              v - d, std::nextafter(v - d, inf), std::nextafter(v - d, -inf)};
  };
  for (const engine::Visual& v : drawn) {
    if (!TakesRays(v)) continue;
    const LongWay r(*v.object, engine::VisualSize(v));
    points.push_back(r.centre);
    for (float x : around(r.centre.x, r.half.x)) points.push_back({x, r.centre.y});
    for (float y : around(r.centre.y, r.half.y)) points.push_back({r.centre.x, y});
    for (float x : around(r.centre.x, r.half.x))
      for (float y : around(r.centre.y, r.half.y)) points.push_back({x, y});
  }
  for (int i = 0; i <= 60; ++i)
    for (int j = 0; j <= 100; ++j)
      points.push_back({-3 + 0.1f * static_cast<float>(i), -5 + 0.1f * static_cast<float>(j)});

  int hits = 0;
  for (const engine::Vec2 p : points) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
    const std::optional<engine::Visual> want = TopTheLongWay(drawn, p);
    const std::optional<engine::Visual> got = engine::TopmostTarget(s.world, p);
    ASSERT_EQ(got.has_value(), want.has_value()) << (want ? want->object->name() : got->object->name());
    if (!want) continue;
    ++hits;
    EXPECT_EQ(got->object->name(), want->object->name());
    EXPECT_EQ(got->kind, want->kind);
    EXPECT_EQ(got->component, want->component);
    EXPECT_EQ(got->sortingOrder, want->sortingOrder);
    EXPECT_EQ(got->sequence, want->sequence);
    EXPECT_EQ(Bits(got->alpha), Bits(want->alpha));
    EXPECT_EQ(got->blocksRaycasts, want->blocksRaycasts);
    EXPECT_EQ(got->interactable, want->interactable);
    const engine::PointerHit hit = engine::HitTest(s.world, p);
    EXPECT_EQ(hit.target, want->object);
    EXPECT_EQ(hit.interactable, want->interactable);
  }
  EXPECT_GT(hits, static_cast<int>(points.size()) / 2);  // the scene is mostly covered

  // Each control's tap: aimed at its centre, landing on what the long way finds there.
  for (engine::GameObject* control : s.controls) {
    SCOPED_TRACE(control->name());
    const engine::TapCheck check = engine::CheckTap(s.world, *control);
    ASSERT_TRUE(check.aimed);
    const engine::Vec3 at = control->position();
    EXPECT_EQ(Bits(check.point.x), Bits(at.x));
    EXPECT_EQ(Bits(check.point.y), Bits(at.y));
    const std::optional<engine::Visual> want = TopTheLongWay(drawn, check.point);
    EXPECT_EQ(check.hit.target, want ? want->object : nullptr);
    const engine::GameObject* receiver = nullptr;
    for (const engine::GameObject* o = want ? want->object : nullptr; o && !receiver; o = o->parent())
      if (o->GetComponent<Recorder>()) receiver = o;
    EXPECT_EQ(check.hit.receiver, receiver);
    EXPECT_EQ(check.cover, receiver != control && want && want->object != control ? want->object : nullptr);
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
