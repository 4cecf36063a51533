/*
 * Checks a panel's timed fades through its CanvasGroup: alpha, the two input flags and, for one
 * variant, whether the object is active. Each test builds a panel, calls its operations, advances
 * the clock with RunFor and reads the state again. The chosen times follow from a fade that moves
 * alpha by 0.2 at once and by 0.2 more each 0.05 s, so five steps span 0.20 s and the routine ends
 * at 0.25 s.
 */
#include <gtest/gtest.h>

#include "support/shell_fixture.h"
#include "ui/fade_in_out_effect.h"

namespace {

using engine::CanvasGroup;

// A panel that, like the result panel, runs delays of its own beside the fades.
struct PanelWithDelay : FadeInOutEffect {
  bool delayRan = false;
  // Needs 0.2 s of undisturbed running to set the flag, which leaves time for a fade call to stop
  // it first.
  engine::Routine Delay() {
    co_await engine::Seconds(0.2);
    delayRan = true;
  }
};

class FadeTest : public shell_support::ShellTest {
 protected:
  template <typename Fade>
  Fade& MakePanel(bool withGroup = true) {
    Fade* fade = nullptr;
    Make([&](engine::GameObject& o) {
      if (withGroup) o.AddComponent<CanvasGroup>();
      fade = &o.AddComponent<Fade>();
    }, "Panel");
    return *fade;
  }
  static bool InputOn(const CanvasGroup& g) { return g.interactable && g.blocksRaycasts; }
  static bool InputOff(const CanvasGroup& g) { return !g.interactable && !g.blocksRaycasts; }
};

TEST_F(FadeTest, FadeInStepsUpAndTurnsInputOnOnlyAtTheEnd) {
  auto& fade = MakePanel<FadeInOutEffect>();
  fade.Hide();
  fade.FadeIn();
  auto& g = *fade.canvasGroup;
  EXPECT_FLOAT_EQ(g.alpha(), 0.2f);  // first step at once
  EXPECT_TRUE(InputOff(g));
  // Alpha goes 0.4, 0.6, 0.8, 1.0 at 0.05, 0.10, 0.15 and 0.20 s, so it is full one interval
  // before input comes on.
  RunFor(0.20);
  EXPECT_FLOAT_EQ(g.alpha(), 1.0f);
  EXPECT_TRUE(InputOff(g)) << "input waits for the routine's end";
  RunFor(0.05);
  EXPECT_TRUE(InputOn(g));
  EXPECT_EQ(fade.RunningRoutineCount(), 0u);
}

TEST_F(FadeTest, HideDuringFadeInStopsItAtOnce) {
  auto& fade = MakePanel<FadeInOutEffect>();
  fade.Hide();
  fade.FadeIn();
  RunFor(0.1);
  fade.Hide();
  // Long enough for a surviving routine to raise alpha to 1 again.
  RunFor(0.5);
  EXPECT_EQ(fade.canvasGroup->alpha(), 0.0f);
  EXPECT_TRUE(InputOff(*fade.canvasGroup));
}

TEST_F(FadeTest, FadeInAfterHalfAFadeOutContinuesFromTheCurrentAlpha) {
  auto& fade = MakePanel<FadeInOutEffect>();
  fade.Show();
  fade.FadeOut();
  RunFor(0.10);  // 0.8 at once, 0.6, 0.4
  EXPECT_NEAR(fade.canvasGroup->alpha(), 0.4f, 1e-5);
  fade.FadeIn();
  EXPECT_NEAR(fade.canvasGroup->alpha(), 0.6f, 1e-5);
  // From 0.6 the steps are 0.8 at 0.05 s and 1.0 at 0.10 s; the end, with input on, follows at
  // 0.15 s.
  RunFor(0.10);
  EXPECT_FLOAT_EQ(fade.canvasGroup->alpha(), 1.0f);
  RunFor(0.05);
  EXPECT_TRUE(InputOn(*fade.canvasGroup));
}

TEST_F(FadeTest, FadeOutBlocksInputFromTheFirstFrameWhileStillVisible) {
  auto& fade = MakePanel<FadeInOutEffect>();
  fade.Show();
  fade.FadeOut();
  EXPECT_TRUE(InputOff(*fade.canvasGroup));
  EXPECT_GT(fade.canvasGroup->alpha(), 0.5f);
  RunFor(0.20);
  EXPECT_EQ(fade.canvasGroup->alpha(), 0.0f) << "five steps, no float residue";
  EXPECT_TRUE(fade.gameObject().activeSelf());
}

TEST_F(FadeTest, EveryOperationStopsTheDerivedComponentsOwnRoutines) {
  auto& panel = MakePanel<PanelWithDelay>();
  panel.StartRoutine(panel.Delay());
  panel.FadeIn();
  // The delay would have ended at 0.2 s, so a false flag here means that it was stopped, not that
  // it is still waiting.
  RunFor(0.5);
  EXPECT_FALSE(panel.delayRan);
}

TEST_F(FadeTest, WithoutCanvasGroupLogsOnceAndDoesNothing) {
  auto& fade = MakePanel<FadeInOutEffect>(/*withGroup=*/false);
  fade.Show();
  fade.FadeIn();
  fade.FadeOut();
  fade.Hide();
  RunFor(0.3);
  EXPECT_EQ(log.Count("FadeInOutEffect: Missing CanvasGroup component"), 1u);
}

TEST_F(FadeTest, TooolVariantSwitchesTheObjectAndBlocksInputAtTheFirstStep) {
  auto& fade = MakePanel<toool::FadeInOutEffect>();
  auto& g = *fade.canvasGroup;
  fade.Hide();
  EXPECT_FALSE(fade.gameObject().activeSelf());
  fade.FadeIn();
  EXPECT_TRUE(fade.gameObject().activeSelf());
  EXPECT_TRUE(g.blocksRaycasts);
  EXPECT_FALSE(g.interactable);
  RunFor(0.25);
  EXPECT_TRUE(g.interactable);

  fade.FadeOut();
  EXPECT_TRUE(InputOff(g));
  RunFor(0.20);
  EXPECT_EQ(g.alpha(), 0.0f);
  EXPECT_TRUE(fade.gameObject().activeSelf());
  // Alpha reached 0 at 0.20 s, but the object goes inactive only one interval later.
  RunFor(0.05);
  EXPECT_FALSE(fade.gameObject().activeSelf()) << "deactivated when the routine sees alpha 0";

  fade.Show();
  EXPECT_TRUE(fade.gameObject().activeSelf());
  EXPECT_TRUE(InputOn(g));
  EXPECT_EQ(g.alpha(), 1.0f);
}

}  // namespace
