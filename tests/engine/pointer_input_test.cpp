/*
 * Drives a PointerInput with presses, moves and releases against a small world of panels, then
 * checks which Recorder counted what. Each test gets a fresh world and pointer from the fixture,
 * so counters start over between tests but accumulate within one, and later expectations build on
 * earlier taps. Some tests also call HitTest directly, to tell what lies under a point apart from
 * what receives the input.
 */
#include "engine/pointer_input.h"

#include <gtest/gtest.h>

#include "support/small_scenes.h"

namespace {

using engine::HitTest;
using engine::PointerInput;
using frontend_test::AddPanel;
using frontend_test::Recorder;

class PointerInputTest : public ::testing::Test {
 protected:
  engine::World world;
  // Members initialize in declaration order, so world must stay above root, which is obtained from
  // it.
  engine::GameObject& root = frontend_test::Root(world);
  PointerInput pointer;

  Recorder& Control(engine::GameObject& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size,
                    int order = 0) {
    return AddPanel(parent, name, at, size, order).AddComponent<Recorder>();
  }
  // Down and Up share one point with no Move between, the simplest sequence that counts as a
  // click.
  void Tap(engine::Vec2 p) {
    pointer.Down(world, p);
    pointer.Up(world, p);
  }
};

TEST_F(PointerInputTest, TheTopmostControlTakesTheTapBySortingOrderThenHierarchy) {
  Recorder& below = Control(root, "below", {0, 0}, {2, 2}, 5);
  Recorder& above = Control(root, "above", {0, 0}, {2, 2}, 1);  // later in hierarchy, lower order
  Tap({0.5f, 0.5f});
  EXPECT_EQ(below.clicks, 1);
  EXPECT_EQ(above.clicks, 0);

  Recorder& sibling = Control(root, "sibling", {0, 0}, {2, 2}, 5);  // same order, later: on top
  Tap({0.5f, 0.5f});
  EXPECT_EQ(sibling.clicks, 1);
  EXPECT_EQ(below.clicks, 1);
  EXPECT_EQ(sibling.downs, 1);
  EXPECT_EQ(sibling.ups, 1);
}

TEST_F(PointerInputTest, CanvasGroupsAndRaycastTargetsDecideWhatTheTapReaches) {
  Recorder& back = Control(root, "back", {0, 0}, {4, 4});
  engine::GameObject& popup = root.AddChild("popup");
  auto& group = popup.AddComponent<engine::CanvasGroup>();
  engine::GameObject& front = AddPanel(popup, "front", {0, 0}, {4, 4});
  Recorder& frontRec = front.AddComponent<Recorder>();

  Tap({0, 0});
  EXPECT_EQ(frontRec.clicks, 1);
  EXPECT_EQ(back.clicks, 0);

  group.blocksRaycasts = false;  // a fading panel lets the pointer through
  Tap({0, 0});
  EXPECT_EQ(frontRec.clicks, 1);
  EXPECT_EQ(back.clicks, 1);

  group.blocksRaycasts = true;
  group.interactable = false;  // still covers what is behind, but takes no clicks
  Tap({0, 0});
  // The 2 is the click and the press from the first tap; the sum would grow if the blocked tap
  // delivered either.
  EXPECT_EQ(frontRec.clicks + frontRec.downs, 2);
  EXPECT_EQ(back.clicks, 1);
  EXPECT_FALSE(HitTest(world, {0, 0}).interactable);

  group.interactable = true;
  front.GetComponent<engine::Image>()->raycastTarget = false;  // a decoration takes no input
  Tap({0, 0});
  EXPECT_EQ(back.clicks, 2);

  popup.SetActive(false);
  // Making the picture a raycast target again leaves the inactive parent as the only reason the
  // tap reaches back.
  front.GetComponent<engine::Image>()->raycastTarget = true;
  Tap({0, 0});
  EXPECT_EQ(back.clicks, 3);
}

TEST_F(PointerInputTest, ATapOnADecorationReachesTheControlThatHoldsIt) {
  engine::GameObject& button = AddPanel(root, "playButton", {0, -2}, {2, 0.8f});
  Recorder& rec = button.AddComponent<Recorder>();
  AddPanel(button, "icon", {0.6f, 0}, {0.5f, 0.5f});  // child picture drawn over the button
  // The icon sits relative to the button, so it spans x 0.35 to 0.85 around y -2, and this point
  // is inside both panels.
  const engine::PointerHit hit = HitTest(world, {0.6f, -2});
  EXPECT_EQ(hit.target->name(), "icon");
  EXPECT_EQ(hit.receiver, &button);
  Tap({0.6f, -2});
  EXPECT_EQ(rec.clicks, 1);
}

TEST_F(PointerInputTest, ReleasingElsewhereIsNoClickAndLeavingSaysExit) {
  Recorder& a = Control(root, "a", {-1, 0}, {1, 1});
  Recorder& b = Control(root, "b", {1, 0}, {1, 1});
  pointer.Down(world, {-1, 0});
  pointer.Move(world, {1, 0});
  pointer.Up(world, {1, 0});
  EXPECT_EQ(a.downs, 1);
  EXPECT_EQ(a.exits, 1);
  EXPECT_EQ(a.ups, 1);
  EXPECT_EQ(a.clicks, 0);
  EXPECT_EQ(b.clicks + b.downs + b.ups, 0);

  pointer.Down(world, {-1, 0}, PointerInput::Secondary);  // right button: only its click
  pointer.Up(world, {-1, 0}, PointerInput::Secondary);
  EXPECT_EQ(a.downs, 1);
  EXPECT_EQ(a.clicks, 1);
  EXPECT_EQ(a.lastButton, 1);
}

TEST_F(PointerInputTest, DraggingMovesASliderAlongItsWidth) {
  engine::GameObject& bar = AddPanel(root, "raiseSlider", {0, -4}, {4, 0.4f});
  auto& slider = bar.AddComponent<engine::Scrollbar>();
  // Starts outside the slider's 0 to 1 range, so the final check passes only if the callback ran.
  float notified = -1;
  slider.onValueChanged.Add([&](float v) { notified = v; });
  pointer.Down(world, {-1, -4});
  // The bar is 4 wide and centred on x 0, so it starts at -2: (-1 + 2) / 4 = 0.25.
  EXPECT_NEAR(slider.value(), 0.25f, 1e-4);  // a press on the track jumps there
  pointer.Move(world, {1, -4});
  EXPECT_NEAR(slider.value(), 0.75f, 1e-4);
  pointer.Move(world, {5, -4});  // past the end: clamped, still dragging though off the bar
  pointer.Up(world, {5, -4});
  EXPECT_FLOAT_EQ(slider.value(), 1);
  EXPECT_FLOAT_EQ(notified, 1);
}

TEST_F(PointerInputTest, RotatedAndScaledControlsAreHitWhereTheyAreDrawn) {
  engine::GameObject& holder = root.AddChild("holder");
  holder.transform.localScale = {2, 2, 1};
  holder.transform.localEulerAngles = {0, 0, 90};
  Recorder& rec = Control(holder, "tall", {0, 0}, {2, 0.5f});  // 4 x 1 turned upright
  // Upright, the panel covers x -0.5 to 0.5 and y -2 to 2. Without the rotation both expectations
  // would swap.
  EXPECT_EQ(HitTest(world, {0, 1.8f}).receiver, &rec.gameObject());
  EXPECT_EQ(HitTest(world, {1.8f, 0}).receiver, nullptr);
}

TEST_F(PointerInputTest, AControlDestroyedWhileHeldIsLeftAlone) {
  Recorder& rec = Control(root, "gone", {0, 0}, {1, 1});
  pointer.Down(world, {0, 0});
  world.Destroy(&rec.gameObject());
  // The step runs between the destroy and the next pointer call, and rec must not be read from
  // here on because its object is gone.
  world.Step(0.016);
  pointer.Move(world, {0.1f, 0});
  pointer.Up(world, {0, 0});
  EXPECT_EQ(pointer.pressed(), nullptr);
}

}  // namespace
