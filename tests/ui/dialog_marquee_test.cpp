/*
 * Runs the dialog switchers, a single animated dialog, and the double-reward banners of the lobby
 * and the table against a simulated scene. Each test builds its objects with Make, changes a flag
 * or calls a manager, then steps time with Frame or RunFor before checking the scene. The banner
 * tests share two fixture flags, which the managers read through ShellLinks, so a changed flag
 * shows its effect only after a later frame. The lobby and table classes share names and are told
 * apart by the th namespace.
 */
#include <gtest/gtest.h>

#include <string>

#include "localization/localization.h"
#include "support/shell_fixture.h"
#include "ui/dialog_control.h"
#include "ui/dialog_manager.h"
#include "ui/double_reward_manager.h"
#include "ui/fade_in_out_effect.h"
#include "ui/holdem_dialog_manager.h"
#include "ui/marquee.h"
#include "ui/marquee_manager.h"
#include "ui/shell_links.h"

namespace {

using CorvalenGame::Core::ShellLinks;
namespace th = CorvalenGame::TexasHoldEm;
using th::DialogType;

// Child order matters: both switchers address a dialog by its child index, and the table test
// casts DialogType to that index.
constexpr const char* kDialogNames[] = {"LeaveTable", "NoChip", "NoChipWithRV", "Hint", "Intro"};

class DialogTest : public shell_support::ShellTest {};

TEST_F(DialogTest, TheGlobalSwitcherShowsOneDialogAtATime) {
  DialogManager* dm = nullptr;
  auto* root = Make([&](engine::GameObject& o) {
    for (const char* name : kDialogNames) o.AddChild(name).SetActive(false);
    dm = &o.AddComponent<DialogManager>();
  });
  const auto shown = [&](int i) { return root->GetChild(static_cast<std::size_t>(i))->activeSelf(); };
  dm->closeDialog();  // none open: nothing
  dm->openDialog(3);
  // A request made while another dialog is open is dropped, not queued, so dialog 4 has to be
  // asked for again after the close.
  dm->openDialog(4);
  EXPECT_TRUE(shown(3));
  EXPECT_FALSE(shown(4));
  EXPECT_EQ(dm->currentDialog, 3);
  dm->closeDialog();
  EXPECT_FALSE(shown(3));
  EXPECT_EQ(dm->currentDialog, -1);
  dm->openDialog(4);
  EXPECT_TRUE(shown(4));
  dm->closeDialog();

  dm->openDialog(9);  // no such child: stays closed instead of stuck open
  EXPECT_EQ(dm->currentDialog, -1);
  dm->openDialog(0);
  EXPECT_TRUE(shown(0));
}

TEST_F(DialogTest, TheTableSwitcherFadesOneDialogAtATime) {
  th::DialogManager* dm = nullptr;
  auto* root = Make([&](engine::GameObject& o) {
    for (const char* name : kDialogNames) {
      auto& d = o.AddChild(name);
      // Here hidden means alpha 0 while the object stays active, unlike the global switcher, which
      // toggles the active state.
      d.AddComponent<engine::CanvasGroup>().SetAlpha(0);
      d.AddComponent<FadeInOutEffect>();
    }
    dm = &o.AddComponent<th::DialogManager>();
  });
  const auto alpha = [&](DialogType t) {
    return root->GetChild(static_cast<std::size_t>(t))->GetComponent<engine::CanvasGroup>()->alpha();
  };
  EXPECT_EQ(dm->currentDialog, DialogType::Non);
  dm->openDialog(DialogType::Hint);
  dm->openDialog(DialogType::Intro);
  RunFor(0.3);
  EXPECT_EQ(alpha(DialogType::Hint), 1.0f);
  EXPECT_EQ(alpha(DialogType::Intro), 0.0f);
  // Closing resets currentDialog at once, before any frame runs, so Intro is accepted without
  // waiting for Hint to fade out. Both fades then finish within the same 0.3 seconds.
  dm->closeDialog();
  EXPECT_EQ(dm->currentDialog, DialogType::Non);
  dm->openDialog(DialogType::Intro);
  RunFor(0.3);
  EXPECT_EQ(alpha(DialogType::Hint), 0.0f);
  EXPECT_EQ(alpha(DialogType::Intro), 1.0f);
}

TEST_F(DialogTest, ASecondSwitcherDestroysItself) {
  // The two switcher classes keep separate Instance pointers, so one object can carry both without
  // either counting as a duplicate.
  auto* first = Make([](engine::GameObject& o) {
    o.AddComponent<DialogManager>();
    o.AddComponent<th::DialogManager>();
  });
  // Handles are used because they turn false once their object is destroyed, whereas a raw pointer
  // would be left dangling.
  engine::Handle<engine::GameObject> second = Make([](engine::GameObject& o) { o.AddComponent<DialogManager>(); });
  engine::Handle<engine::GameObject> third = Make([](engine::GameObject& o) { o.AddComponent<th::DialogManager>(); });
  Frame();
  EXPECT_FALSE(second);
  EXPECT_FALSE(third);
  EXPECT_EQ(DialogManager::Instance, first->GetComponent<DialogManager>());
  EXPECT_EQ(th::DialogManager::Instance, first->GetComponent<th::DialogManager>());
}

TEST_F(DialogTest, DialogControlShowsHidesThroughItsAnimationAndSwitchesOff) {
  DialogControl* dc = nullptr;
  auto* o = Make([&](engine::GameObject& g) {
    g.AddComponent<engine::Animator>().AddState("Hide", {0.3f, "", {}});
    dc = &g.AddComponent<DialogControl>();
  });
  Frame();
  dc->HideDialog();
  EXPECT_EQ(dc->animator->CurrentState(), "Hide");
  // Called directly, with no time run after HideDialog, so the switch-off is checked apart from
  // the 0.3 second Hide state.
  dc->DisableThisObject();
  EXPECT_FALSE(o->activeSelf());
  dc->ShowDialog();
  EXPECT_TRUE(o->activeSelf());
}

class MarqueeTest : public shell_support::ShellTest {
 protected:
  MarqueeTest() {
    // The lambdas capture the fixture and read its flags on every call, so a test can flip a flag
    // midway without installing the links again.
    ShellLinks::Current().isPause = [this] { return paused; };
    ShellLinks::Current().isDoubleRewardPeriod = [this] { return doubleReward; };
  }
  static engine::Template BannerTemplate() {
    return [](engine::GameObject& o) {
      o.AddComponent<engine::Text>();
      o.AddComponent<Marquee>();
    };
  }
  bool paused = false;
  bool doubleReward = false;
};

TEST_F(MarqueeTest, TheBannerObjectFollowsTheDoubleRewardFlag) {
  DoubleRewardManager* drm = nullptr;
  engine::GameObject* banner = nullptr;
  Make([&](engine::GameObject& o) {
    banner = &o.AddChild("marqueeGo");
    // Starts inactive so that the first frame shows the manager leaving it off while the flag is
    // false.
    banner->SetActive(false);
    drm = &o.AddComponent<DoubleRewardManager>();
    drm->marqueeGo = banner;
  });
  Frame();
  EXPECT_FALSE(banner->activeSelf());
  doubleReward = true;
  Frame();
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_TRUE(drm->isMarqueePlayed);
  doubleReward = false;
  Frame();
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_FALSE(drm->isMarqueePlayed);
}

TEST_F(MarqueeTest, TheLobbyBannerIsCreatedOncePerPeriodWithItsTextAndLogsEveryFrame) {
  auto* locObject = Make([](engine::GameObject& o) {
    o.AddComponent<StringResource>().LoadBuiltInTables();
    o.AddComponent<Localization>();
  });
  Localization::Instance->stringResource = locObject->GetComponent<StringResource>();
  Localization::Instance->SetLanguage(Enums::LanguageCode::EN);

  MarqueeManager* mm = nullptr;
  auto* root = Make([&](engine::GameObject& o) {
    mm = &o.AddComponent<MarqueeManager>();
    mm->marqueeTemplate = BannerTemplate();
  });
  Frame();
  EXPECT_EQ(log.Count("qqqq"), 1u);
  EXPECT_EQ(root->childCount(), 0u);

  // setup() must come before the banner appears for it to carry text; the test that skips this
  // call gets an empty string.
  mm->setup();
  doubleReward = true;
  // Runs ten frames with the flag on, yet a single child must result: isMarqueePlayed keeps later
  // frames from creating more.
  RunFor(0.1);
  ASSERT_EQ(root->childCount(), 1u) << "once per on-period";
  EXPECT_EQ(mm->marquee->GetComponent<engine::Text>()->text, "Four of a Kind");
  // This separate handle follows the banner object itself, so its destruction can be checked
  // whatever the manager does with its own member.
  engine::Handle<engine::GameObject> banner = mm->marquee;

  doubleReward = false;
  Frame();
  EXPECT_FALSE(banner);
  EXPECT_FALSE(mm->isMarqueePlayed);
  // One frame before the period, ten during it and one after: 1 + 10 + 1 = 12, so the line is
  // logged whether or not a banner is up.
  EXPECT_EQ(log.Count("qqqq"), 12u);
}

TEST_F(MarqueeTest, WithoutSetupTheLobbyBannerTextIsEmpty) {
  MarqueeManager* mm = nullptr;
  Make([&](engine::GameObject& o) {
    mm = &o.AddComponent<MarqueeManager>();
    mm->marqueeTemplate = BannerTemplate();
  });
  doubleReward = true;
  RunFor(0.02);
  ASSERT_TRUE(mm->marquee);
  EXPECT_EQ(mm->marquee->GetComponent<engine::Text>()->text, "");
}

TEST_F(MarqueeTest, TheTableBannerPlaysItsSoundAndOnlyPausesItWhilePaused) {
  th::MarqueeManager* mm = nullptr;
  auto* root = Make([&](engine::GameObject& o) {
    o.AddComponent<engine::AudioSource>().clip = "fanfare";
    mm = &o.AddComponent<th::MarqueeManager>();
    mm->marqueeTemplate = [](engine::GameObject& b) { b.AddComponent<th::Marquee>(); };
  });
  Frame();
  auto* audio = root->GetComponent<engine::AudioSource>();
  doubleReward = true;
  Frame();
  ASSERT_EQ(root->childCount(), 1u);
  EXPECT_TRUE(audio->isPlaying());

  paused = true;
  // The period ends during the pause. The manager must not act on that yet, so the banner stays
  // and its sound is held, not stopped.
  doubleReward = false;
  RunFor(0.1);
  EXPECT_TRUE(audio->paused);
  EXPECT_EQ(root->childCount(), 1u) << "nothing but the sound changes while paused";

  paused = false;
  // Once the pause lifts, the period's end takes effect: the banner is removed and the sound stops
  // fully.
  Frame();
  Frame();
  EXPECT_EQ(root->childCount(), 0u);
  EXPECT_FALSE(audio->isPlaying());

  doubleReward = true;
  Frame();
  EXPECT_TRUE(audio->isPlaying());
  EXPECT_FALSE(audio->paused) << "playing again starts the sound afresh";
}

// Unlike a second dialog switcher, a later manager is not destroyed; the first one simply remains
// the registered instance.
TEST_F(MarqueeTest, ALaterTableMarqueeManagerStaysUnregistered) {
  auto* first = Make([](engine::GameObject& o) { o.AddComponent<th::MarqueeManager>(); });
  auto* second = Make([](engine::GameObject& o) { o.AddComponent<th::MarqueeManager>(); });
  Frame();
  EXPECT_EQ(th::MarqueeManager::instance, first->GetComponent<th::MarqueeManager>());
  EXPECT_TRUE(second->IsLive());
}

TEST_F(MarqueeTest, BannerItemsScrollLeftAndWrap) {
  auto* lobby = Make([](engine::GameObject& o) { o.AddComponent<Marquee>(); });
  auto* table = Make([](engine::GameObject& o) { o.AddComponent<th::Marquee>(); });
  // Each item starts one unit short of its left edge, so a single step wraps it: -1079 - 2 = -1081
  // goes to 1080, and -499 - 2 = -501 goes to 500. The lobby wrap also zeroes y and z, while the
  // table wrap keeps them.
  lobby->transform.localPosition = {-1079, 5, 1};
  table->transform.localPosition = {-499, 5, 1};
  Frame();  // 2 units left: past the edge
  EXPECT_EQ(lobby->transform.localPosition, (engine::Vec3{1080, 0, 0}));
  EXPECT_EQ(table->transform.localPosition, (engine::Vec3{500, 5, 1}));
  RunFor(0.5);
  // Fifty frames at 2 units each move an item 100 units; the tolerance absorbs rounding built up
  // over the steps.
  EXPECT_NEAR(lobby->transform.localPosition.x, 1080 - 100, 0.01);
  EXPECT_NEAR(table->transform.localPosition.x, 500 - 100, 0.01);
}

}  // namespace
