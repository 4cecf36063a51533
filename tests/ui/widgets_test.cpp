/*
 * Exercises five small widgets apart from any full screen: a button with a delayed click, a
 * press-and-release detector, a spinner, a letter-spacing effect on text, and a first-use guide.
 * Each group has its own fixture on the shared shell test, which supplies the world, its clock,
 * settings and log. Pointer events are sent by calling the handlers directly, and time passes only
 * through Frame and RunFor. The spacing tests compare text meshes built with and without the
 * effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/keys.h"
#include "support/shell_fixture.h"
#include "ui/animated_button.h"
#include "ui/letter_spacing.h"
#include "ui/loading_circle.h"
#include "ui/long_press_info_disp.h"
#include "ui/player_guide_manager.h"
#include "ui/shell_links.h"

namespace {

using CorvalenGame::Core::AnimatedButton;

class AnimatedButtonTest : public shell_support::ShellTest {
 protected:
  AnimatedButtonTest() {
    object = Make([&](engine::GameObject& o) {
      o.AddComponent<engine::Animator>();
      button = &o.AddComponent<AnimatedButton>();
      // Stores the time of each firing, so tests can check the delay as well as the number of
      // clicks that got through.
      button->onClick().Add([this] { fired.push_back(world.clock().Time()); });
    }, "button");
    Frame();  // Start looks up the animator
  }
  engine::GameObject* object = nullptr;
  AnimatedButton* button = nullptr;
  std::vector<double> fired;
};

TEST_F(AnimatedButtonTest, AcceptedClickAnimatesAtOnceAndFiresAfterATenthOfASecond) {
  const double clickedAt = world.clock().Time();
  button->OnPointerClick(0);
  EXPECT_EQ(button->animator->CurrentState(), "Pressed");
  EXPECT_TRUE(button->blockInput);
  RunFor(0.09);
  EXPECT_TRUE(fired.empty());
  // The window from 0.09 to 0.11 s encloses the 0.1 s delay without depending on the exact frame
  // in which it ends.
  RunFor(0.02);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_NEAR(fired[0] - clickedAt, 0.1, 0.011);
}

TEST_F(AnimatedButtonTest, ASecondClickCountsOnlyAfterTheHalfSecondBlock) {
  struct Case {
    double after;
    std::size_t fires;
  };
  // At 0.3 s the first click's block still holds and the second is swallowed; at 0.6 s the block
  // has ended and both fire.
  for (const Case c : {Case{0.3, 1}, Case{0.6, 2}}) {
    fired.clear();
    button->OnPointerClick(0);
    RunFor(c.after);
    button->OnPointerClick(0);
    RunFor(0.2);
    EXPECT_EQ(fired.size(), c.fires) << "second click " << c.after << " s later";
    // Lets the block from the last accepted click run out, so that the next case starts with a
    // free button.
    RunFor(0.6);
  }
}

TEST_F(AnimatedButtonTest, OnlyThePrimaryButtonCounts) {
  button->OnPointerClick(1);
  RunFor(0.2);
  EXPECT_TRUE(fired.empty());
  // A rejected click must not start the block either, or it would swallow a proper click that
  // follows.
  EXPECT_FALSE(button->blockInput);
}

TEST_F(AnimatedButtonTest, TurningInteractableOffAfterAnAcceptedClickDoesNotCancelIt) {
  button->OnPointerClick(0);
  // The flag is checked when the click arrives, not when it fires, so changing it during the 0.1 s
  // wait has no effect on this click.
  button->interactable = false;
  RunFor(0.2);
  EXPECT_EQ(fired.size(), 1u);
  // Well past the half-second block, so only the cleared flag can explain why the next click is
  // ignored.
  RunFor(1.0);
  button->OnPointerClick(0);
  RunFor(0.2);
  EXPECT_EQ(fired.size(), 1u) << "not interactable: ignored";
}

TEST_F(AnimatedButtonTest, PressOnADisabledOrInactiveButtonNeitherAnimatesNorFires) {
  button->enabled = false;
  button->Press();
  object->SetActive(false);
  // Enabled again only after the object went inactive, so the second press is refused because of
  // the object alone.
  button->enabled = true;
  button->Press();
  RunFor(0.2);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(button->animator->CurrentState(), "");
}

TEST_F(AnimatedButtonTest, AClickCannotReachAButtonUnderAGroupThatLetsInputThrough) {
  // The group sits on the parent, so its setting has to count for the button below it, even when
  // the click handler is called directly.
  auto* panel = Make([](engine::GameObject& o) { o.AddComponent<engine::CanvasGroup>().blocksRaycasts = false; }, "panel");
  object->SetParent(panel);
  button->OnPointerClick(0);
  RunFor(0.2);
  EXPECT_TRUE(fired.empty());
}

class LongPressTest : public shell_support::ShellTest {};

TEST_F(LongPressTest, PressRunsAtTheFingerDownAndExitAtItsLifting) {
  std::vector<std::string> events;
  LongPressInfoDisp* w = nullptr;
  Make([&](engine::GameObject& o) {
    w = &o.AddComponent<LongPressInfoDisp>();
    w->onPressEvent.Add([&] { events.push_back("press"); });
    w->onExitEvent.Add([&] { events.push_back("exit"); });
  });
  w->OnPointerUp();  // no preceding down: nothing
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(log.Lines().empty());

  w->OnPointerDown();
  // Leaving the widget is logged but raises no event and keeps isPressed; despite its name,
  // onExitEvent belongs to the lifting of the finger.
  w->OnPointerExit();  // dragged off: still pressed
  EXPECT_EQ(events, (std::vector<std::string>{"press"}));
  EXPECT_TRUE(w->isPressed);
  w->OnPointerUp();
  EXPECT_EQ(events, (std::vector<std::string>{"press", "exit"}));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"PointerDown", "PointerExit", "PointerUp"}));
}

class LoadingCircleTest : public shell_support::ShellTest {};

TEST_F(LoadingCircleTest, OneTurnTakesOnePointEightSeconds) {
  auto* o = Make([](engine::GameObject& g) { g.AddComponent<LoadingCircle>(); });
  RunFor(0.01);  // the first frame starts it
  const float start = o->transform.localEulerAngles.z;
  // Half of 1.8 s gives half a turn, a rate of 200 degrees per second. Measuring from an angle
  // near 0 keeps the plain difference free of wrap-around.
  RunFor(0.9);
  EXPECT_NEAR(o->transform.localEulerAngles.z - start, 180.0f, 0.01f);
  RunFor(0.9);
  // The angle is back at its starting value rather than 360 above it, so it stays within one turn.
  EXPECT_NEAR(o->transform.localEulerAngles.z, start, 0.01f) << "a whole turn";
}

class LetterSpacingTest : public shell_support::ShellTest {
 protected:
  // The two flags are independent: useRich makes the effect leave tags out of its count,
  // widgetRich makes the widget itself treat them as markup. The fixture's spacingEffect points to
  // the effect of the latest text made.
  engine::Text& MakeText(const std::string& s, engine::TextAnchor a, float spacing, bool useRich = false,
                         bool widgetRich = false) {
    engine::Text* text = nullptr;
    Make([&](engine::GameObject& o) {
      text = &o.AddComponent<engine::Text>();
      text->text = s;
      text->fontSize = 20;
      text->alignment = a;
      text->richText = widgetRich;
      spacingEffect = &o.AddComponent<LetterSpacing>();
      spacingEffect->m_spacing = spacing;
      spacingEffect->useRichText = useRich;
    });
    return *text;
  }
  // How far the effect moved each quad sideways.
  std::vector<float> Moves(const engine::Text& text) const {
    // A bare Text without the effect gives the reference positions. It copies the fields that a
    // test sets on the widget, so that the effect is the only difference between the two meshes.
    engine::Text plain;
    plain.text = text.text;
    plain.fontSize = text.fontSize;
    plain.alignment = text.alignment;
    plain.richText = text.richText;
    const auto before = plain.BuildMesh();
    const auto after = text.BuildMesh();
    std::vector<float> out;
    for (std::size_t i = 0; i < after.size(); ++i) {
      const float d = after[i].corners[0].x - before[i].corners[0].x;
      // All four corners must move by the same distance; otherwise the letter would be stretched
      // instead of shifted.
      for (int k = 1; k < 4; ++k) EXPECT_FLOAT_EQ(after[i].corners[k].x - before[i].corners[k].x, d) << "whole quad";
      out.push_back(d);
    }
    return out;
  }
  LetterSpacing* spacingEffect = nullptr;
};

TEST_F(LetterSpacingTest, SpreadsEachLineAroundItsAlignment) {
  using A = engine::TextAnchor;
  // A letter moves by its index times 2, less the line's extra width of (3 - 1) * 2 = 4 times the
  // alignment's share: none for left, half for centre, all for right. Centred, that gives 0 - 2, 2
  // - 2 and 4 - 2.
  struct Case {
    A alignment;
    std::vector<float> moves;
  };
  // spacing 10 at font size 20: 2 units per letter.
  for (const Case& c : {Case{A::MiddleCenter, {-2, 0, 2}}, Case{A::UpperLeft, {0, 2, 4}}, Case{A::LowerRight, {-4, -2, 0}}}) {
    auto& text = MakeText("abc", c.alignment, 10);
    EXPECT_EQ(Moves(text), c.moves) << static_cast<int>(c.alignment);
  }
}

TEST_F(LetterSpacingTest, EveryLineIsCentredOnItsOwnLength) {
  auto& text = MakeText("abc\nde", engine::TextAnchor::MiddleCenter, 10);
  // The second line has one gap, so its offset is 1 instead of 2, and its index starts again at 0.
  // The line break adds no quad, which leaves five moves.
  EXPECT_EQ(Moves(text), (std::vector<float>{-2, 0, 2, -1, 1}));
}

TEST_F(LetterSpacingTest, RichTextTagsAreNotCountedInRichTextMode) {
  auto& rich = MakeText("<b>ab</b>c", engine::TextAnchor::MiddleCenter, 10, /*useRich=*/true, /*widgetRich=*/true);
  EXPECT_EQ(Moves(rich), (std::vector<float>{-2, 0, 2}));
  // Without the mode the tag characters count as letters (ten in the line) though the
  // widget draws none of them.
  auto& counted = MakeText("<b>ab</b>c", engine::TextAnchor::MiddleCenter, 10, /*useRich=*/false, /*widgetRich=*/true);
  // Ten characters give an offset of 9 * 2 / 2 = 9. The letters a, b and c stand at indexes 3, 4
  // and 9, hence 6 - 9, 8 - 9 and 18 - 9.
  EXPECT_EQ(Moves(counted), (std::vector<float>{-3, -1, 9}));
}

TEST_F(LetterSpacingTest, JapaneseTextMovesPerCharacter) {
  // Each of these characters takes three bytes in UTF-8; counting bytes would make nine letters
  // and an offset of 8 instead of 2.
  auto& text = MakeText("あいう", engine::TextAnchor::MiddleCenter, 10);
  EXPECT_EQ(Moves(text), (std::vector<float>{-2, 0, 2}));
}

TEST_F(LetterSpacingTest, ADisabledEffectChangesNothingAndSpacingIsASetting) {
  auto& text = MakeText("abc", engine::TextAnchor::MiddleCenter, 10);
  spacingEffect->enabled = false;
  EXPECT_EQ(Moves(text), (std::vector<float>{0, 0, 0}));
  spacingEffect->enabled = true;
  // Twice the spacing doubles the step to 4 units per letter. The mesh is built anew in each Moves
  // call, so the change shows at once.
  spacingEffect->setSpacing(20);
  EXPECT_EQ(spacingEffect->spacing(), 20);
  EXPECT_EQ(Moves(text), (std::vector<float>{-4, 0, 4}));
}

TEST_F(LetterSpacingTest, WithoutATextWidgetItLogsAndChangesNothing) {
  Make([](engine::GameObject& o) { o.AddComponent<LetterSpacing>(); });
  EXPECT_TRUE(log.Contains("LetterSpacing: Missing Text component"));
}

class PlayerGuideTest : public shell_support::ShellTest {
 protected:
  engine::GameObject* MakeGuide() {
    engine::GameObject* guide = nullptr;
    Make([&](engine::GameObject& o) {
      guide = &o.AddChild("clickDealButtonGuideGo");
      // The hint starts out hidden, so finding it active later shows that the manager turned it
      // on.
      guide->SetActive(false);
      guide->AddComponent<PlayerGuideClickControl>();
      o.AddComponent<PlayerGuideManager>().clickDealButtonGuideGo = guide;
    });
    // The manager acts only once the world runs, so the guide's state is meaningful after this
    // frame.
    Frame();
    return guide;
  }
};

TEST_F(PlayerGuideTest, AFirstOpenUserGetsTheGuideDeckAndTheHint) {
  struct Case {
    bool stored;
    int value;
    bool guided;
  };
  // A missing key and a stored 0 both mean a first-time user; other values, 7 as well as 1, mean
  // that the guide is not needed.
  for (const Case c : {Case{false, 0, true}, Case{true, 0, true}, Case{true, 1, false}, Case{true, 7, false}}) {
    if (c.stored) world.settings().SetInt(Keys::INT_FIRST_OPEN_USER, c.value);
    else world.settings().DeleteKey(Keys::INT_FIRST_OPEN_USER);
    int guideDecks = 0;
    // Installed afresh in each pass because it captures that pass's counter by reference, and
    // before MakeGuide because the manager uses the link during the frame run there.
    CorvalenGame::Core::ShellLinks::Current().usePlayerGuideCards = [&] { ++guideDecks; };
    auto* guide = MakeGuide();
    EXPECT_EQ(guideDecks, c.guided ? 1 : 0) << c.value;
    EXPECT_EQ(guide->activeSelf(), c.guided) << c.value;
  }
}

}  // namespace
