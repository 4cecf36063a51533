/*
 * Runs the popup controller against small hand-built templates and checks which popup is open,
 * what it shows, in what order its callbacks run and how the background fades. The fixture
 * installs English texts, links for wallet and buy-in, and one template per popup type; a test
 * then opens a popup through the manager and presses its buttons by name. Presses reach a popup
 * only after the background's fade-in has ended, hence the Settle calls before them. Callbacks
 * append to a shared trace, which records their order. Closing clears the manager's open popup at
 * once, while the object and the background may last longer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localization/localization.h"
#include "support/shell_fixture.h"
#include "ui/alert_popup.h"
#include "ui/buy_in_popup.h"
#include "ui/fade_in_out_effect.h"
#include "ui/in_game_buy_in_popup.h"
#include "ui/info_popup.h"
#include "ui/popup_manager.h"
#include "ui/shell_links.h"

namespace {

using namespace CorvalenGame::Core;
using CorvalenGame::TexasHoldEm::PopupManager;
using Type = Enums::PopupType;

// Stands in for the economy's shop popup: a title, and a close callback of its own that
// must run before the controller's.
struct ShopPopup : Popup {
  std::string title;
  std::vector<std::string>* trace = nullptr;
  // Registering here, while the popup is being created, puts this callback ahead of those added
  // once it exists. The trace pointer is read when the callback runs, so the template may set it
  // after AddComponent.
  void Awake() override {
    Popup::Awake();
    AddOnCloseCallback([this] {
      if (trace) trace->push_back("shop's own");
    });
  }
  void SetTitle(const std::string& t) override { title = t; }
};
struct MissionLikePopup : Popup {
  int setups = 0;
  void Setup() override { ++setups; }
};

engine::Text* AddText(engine::GameObject& root, const std::string& name) {
  return &root.AddChild(name).AddComponent<engine::Text>();
}
void AddButton(engine::GameObject& root, const std::string& name, std::function<void()> onClick) {
  root.AddChild(name).AddComponent<engine::Button>().onClick.Add(std::move(onClick));
}
void AddCloseAnimation(engine::GameObject& root) {
  // The state lasts 0.5 s, and a closing popup with this animator stays in the scene for that
  // long.
  root.AddComponent<engine::Animator>().AddState("Close", {0.5f, "", {}});
}

class PopupTest : public shell_support::ShellTest {
 protected:
  PopupTest() {
    auto* locObject = Make([](engine::GameObject& o) {
      o.AddComponent<StringResource>().LoadBuiltInTables();
      o.AddComponent<Localization>();
    }, "Localization");
    auto* loc = locObject->GetComponent<Localization>();
    // The string table has to be linked before SetLanguage, and the language chosen before any
    // popup asks for its texts.
    loc->stringResource = locObject->GetComponent<StringResource>();
    loc->SetLanguage(Enums::LanguageCode::EN);

    // The links read the fixture's fields at each call, so a test can change wallet or buyIn just
    // before it opens a popup.
    ShellLinks::Current().walletChips = [this] { return wallet; };
    ShellLinks::Current().buyInAmount = [this] { return buyIn; };

    Make([&](engine::GameObject& o) {
      manager = &o.AddComponent<PopupManager>();
      auto& bg = o.AddChild("background");
      bg.AddComponent<engine::Image>();
      bg.AddComponent<engine::CanvasGroup>();
      bgFade = &bg.AddComponent<FadeInOutEffect>();
      manager->background = &bg;
      // Templates() assigns by PopupType value, so the slots must exist first; the highest one
      // used, InfoPopup, is 5.
      manager->popupTemplates.resize(6);
      Templates();
    }, "PopupManager");
    Frame();  // Start hides the background
  }

  void Templates() {
    auto& t = manager->popupTemplates;
    t[static_cast<int>(Type::AlertPopup)] = [this](engine::GameObject& root) {
      // Both alert flags are read when the template runs, so a test has to set them before it
      // opens the popup.
      if (alertAnimated) AddCloseAnimation(root);
      auto& p = root.AddComponent<AlertPopup>();
      p.IsCancelable = alertCancelable;
      p.txBody = AddText(root, "txBody");
      p.txButton = AddText(root, "txButton");
      // Capturing p by reference binds the component itself, which sits on the root above this
      // button, not the local name.
      AddButton(root, "btButton", [&p] { p.OnButtonPressed(); });
      AddButton(root, "btClose", [&p] { p.OnCloseButtonPressed(); });
    };
    t[static_cast<int>(Type::BuyInPopup)] = [](engine::GameObject& root) {
      auto& p = root.AddComponent<BuyInPopup>();
      p.txBody = AddText(root, "txBody");
      p.txBuyIn = AddText(root, "txBuyIn");
      p.txLeave = AddText(root, "txLeave");
      p.txRestChip = AddText(root, "txRestChip");
      p.btBuyIn = &root.AddChild("btBuyIn");
      // The clickable part is a child, because btBuyIn itself is the object that the popup shows
      // or hides; hiding it takes the button along.
      AddButton(*p.btBuyIn, "press", [&p] { p.OnBuyInButtonPressed(); });
      AddButton(root, "btLeave", [&p] { p.OnLeaveButtonPressed(); });
    };
    t[static_cast<int>(Type::InGameBuyInPopup)] = [](engine::GameObject& root) {
      auto& p = root.AddComponent<InGameBuyInPopup>();
      p.txBody = AddText(root, "txBody");
      p.txRestChip = AddText(root, "txRestChip");
      AddButton(root, "btBuyIn", [&p] { p.OnBuyInButtonPressed(); });
    };
    t[static_cast<int>(Type::InfoPopup)] = [](engine::GameObject& root) {
      auto& p = root.AddComponent<InfoPopup>();
      p.txTitle = AddText(root, "txTitle");
      p.txContent = AddText(root, "txContent");
      p.txButton = AddText(root, "txButton");
      AddButton(root, "btButton", [&p] { p.OnButtonPressed(); });
    };
    t[static_cast<int>(Type::SkinShopPopup)] = [this](engine::GameObject& root) {
      root.AddComponent<ShopPopup>().trace = &trace;
    };
    t[static_cast<int>(Type::MissionPopup)] = [](engine::GameObject& root) { root.AddComponent<MissionLikePopup>(); };
  }

  // The tag is appended to both trace entries, which tells apart the callbacks of two alerts
  // opened in one test.
  void OpenAlert(const std::string& body, const std::string& tag = "") {
    manager->OpenAlertPopup(body, "OK", [this, tag] { trace.push_back("button" + tag); },
                            [this, tag] { trace.push_back("close" + tag); });
  }
  // Null as soon as a popup has closed, even while its object is still playing the close
  // animation.
  engine::GameObject* Open() const { return manager->popupOpened.Get(); }
  template <typename T>
  T* OpenAs() const {
    return Open() ? Open()->GetComponent<T>() : nullptr;
  }
  // With no popup open or no such child it returns a marker, so that an expectation fails with a
  // readable mismatch.
  std::string TextOf(const std::string& path) const {
    auto* o = Open() ? Open()->Find(path) : nullptr;
    return o ? o->GetComponent<engine::Text>()->text : "<none>";
  }
  float BackgroundAlpha() const { return bgFade->canvasGroup->alpha(); }
  // The popup takes presses once the background has faded in.
  void Settle() { RunFor(0.25); }

  PopupManager* manager = nullptr;
  FadeInOutEffect* bgFade = nullptr;
  std::vector<std::string> trace;
  bool alertAnimated = true;
  bool alertCancelable = false;
  int wallet = 0;
  int buyIn = 500;
};

TEST_F(PopupTest, OnlyOnePopupAtATimeAndTheSecondRequestIsDropped) {
  OpenAlert("first", "1");
  // Dropped rather than queued: the first popup keeps its text, and the background keeps a single
  // child.
  OpenAlert("second", "2");
  Settle();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(TextOf("txBody"), "first");
  EXPECT_EQ(manager->background->childCount(), 1u);
  ASSERT_TRUE(world.Press("btButton"));
  EXPECT_EQ(trace, (std::vector<std::string>{"button1", "close1"})) << "the dropped request's callbacks never run";
}

TEST_F(PopupTest, MainButtonRunsItsCallbackThenTheCloseCallbacksAndTheCloseControlOnlyThese) {
  OpenAlert("body");
  EXPECT_EQ(TextOf("txButton"), "OK");
  Settle();
  world.Press("btButton");
  EXPECT_EQ(trace, (std::vector<std::string>{"button", "close"}));
  EXPECT_EQ(Open(), nullptr) << "OnPopupClose ran last";

  // Outlasts the 0.5 s close animation as well as the background's 0.3 s delay and 0.2 s fade, so
  // the second half starts from a quiet scene.
  RunFor(0.6);
  trace.clear();
  OpenAlert("body");
  Settle();
  world.Press("btClose");
  EXPECT_EQ(trace, (std::vector<std::string>{"close"}));
}

TEST_F(PopupTest, AClosingPopupTakesNoMorePressesAndClosesOnce) {
  OpenAlert("body");
  Settle();
  world.Press("btButton");
  // The close animation keeps the object alive here, so these two presses meet a popup that is
  // still present but already closing.
  world.Press("btButton");
  world.Press("btClose");
  EXPECT_EQ(trace, (std::vector<std::string>{"button", "close"}));
}

TEST_F(PopupTest, BackgroundDarkensFadesInAndFadesOutAfterTheCloseDelay) {
  EXPECT_EQ(BackgroundAlpha(), 0.0f) << "hidden when the controller starts";
  OpenAlert("body");
  EXPECT_EQ(manager->background->GetComponent<engine::Image>()->color, (engine::Color{0, 0, 0, 0.6f}));
  RunFor(0.25);
  EXPECT_EQ(BackgroundAlpha(), 1.0f);
  EXPECT_TRUE(bgFade->canvasGroup->interactable);

  // The manager forgets the popup on close, so the test keeps its own handle, which turns false
  // once the object is destroyed.
  engine::Handle<engine::GameObject> popup = Open();
  world.Press("btClose");
  EXPECT_EQ(popup->GetComponent<engine::Animator>()->CurrentState(), "Close");
  RunFor(0.29);
  EXPECT_EQ(BackgroundAlpha(), 1.0f) << "still waiting out the 0.3 s delay";
  // Now 0.31 s after the press: the fade-out has taken its first step and has already switched
  // input off.
  RunFor(0.02);
  EXPECT_LT(BackgroundAlpha(), 1.0f);
  EXPECT_FALSE(bgFade->canvasGroup->interactable);
  EXPECT_TRUE(popup) << "the close animation runs 0.5 s";
  // At 0.51 s both ends are reached: the fade's last step falls at 0.3 + 0.2 = 0.5 s, and so does
  // the end of the animation.
  RunFor(0.20);
  EXPECT_EQ(BackgroundAlpha(), 0.0f);
  EXPECT_FALSE(popup);
}

TEST_F(PopupTest, UndarkenedPopupUsesAClearBackground) {
  manager->OpenPopup<AlertPopup>(Type::AlertPopup, false);
  EXPECT_EQ(manager->background->GetComponent<engine::Image>()->color, (engine::Color{0, 0, 0, 0}));
}

TEST_F(PopupTest, APopupOpenedDuringTheCloseDelayKeepsItsBackground) {
  OpenAlert("first");
  Settle();
  world.Press("btClose");
  // Still inside the 0.3 s delay, so the fade-out for the first popup is pending when the second
  // opens.
  RunFor(0.1);
  OpenAlert("second");
  // At 0.6 s after the press a fade-out left pending would have brought alpha to 0, so full alpha
  // shows that the new popup called it off.
  RunFor(0.5);
  EXPECT_EQ(BackgroundAlpha(), 1.0f);
  EXPECT_TRUE(bgFade->canvasGroup->interactable);
  EXPECT_EQ(manager->background->childCount(), 1u) << "the first one is gone after its animation";
  EXPECT_EQ(TextOf("txBody"), "second");
}

TEST_F(PopupTest, ATemplateWithoutAnimatorIsDestroyedInTheStepOfItsClose) {
  alertAnimated = false;
  OpenAlert("body");
  Settle();
  engine::Handle<engine::GameObject> popup = Open();
  world.Press("btClose");
  // Destruction is only requested in this step; the handle stays valid until the next frame
  // removes the object.
  EXPECT_TRUE(popup->IsDestroyRequested());
  Frame();
  EXPECT_FALSE(popup);
}

TEST_F(PopupTest, CancelPopupClosesOnlyACancelablePopup) {
  manager->CancelPopup();  // nothing open: nothing happens
  OpenAlert("stays");
  manager->CancelPopup();
  EXPECT_NE(Open(), nullptr);
  EXPECT_TRUE(trace.empty());

  Settle();
  // IsCancelable governs CancelPopup alone; the popup's own close control works without it.
  world.Press("btClose");
  RunFor(0.6);
  alertCancelable = true;
  trace.clear();
  OpenAlert("goes");
  // No Settle comes before this call: cancelling does not go through a button press, so it need
  // not wait for the background. It still runs the close callback.
  manager->CancelPopup();
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"close"}));
}

TEST_F(PopupTest, BuyInPopupShowsTheWalletAndOffersBuyInOnlyWhenItCoversTheBuyIn) {
  struct Case {
    int wallet;
    bool buyInShown;
  };
  // The values lie just below, at and just above the buy-in of 500, which fixes the comparison as
  // at least, not more than.
  for (const Case c : {Case{499, false}, Case{500, true}, Case{501, true}}) {
    wallet = c.wallet;
    manager->OpenBuyInPopup([] {}, [] {});
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Open()->Find("btBuyIn")->activeSelf(), c.buyInShown) << c.wallet;
    Settle();
    // Leaving closes the popup, so the next pass can open one of its own instead of having its
    // request dropped.
    world.Press("btLeave");
    RunFor(0.6);
  }
  // The wallet counts thousands of chips: 2 is shown as 2,000, and a buy-in of 500 elsewhere as
  // 500K.
  wallet = 2;
  manager->OpenBuyInPopup([this] { trace.push_back("buy"); }, [this] { trace.push_back("leave"); });
  EXPECT_EQ(TextOf("txRestChip"), "You chips left: 2,000");
  EXPECT_EQ(TextOf("txBody"), Localization::LocalizedString(Enums::StringMapping::NoEnoughChip));
  EXPECT_EQ(TextOf("txBuyIn"), "Buy In");
  EXPECT_EQ(TextOf("txLeave"), "Leave");
  Settle();
  world.Press("btLeave");
  EXPECT_EQ(trace, (std::vector<std::string>{"leave"}));
}

TEST_F(PopupTest, InGameBuyInShowsTheBuyInInChipFormat) {
  wallet = 1234;
  manager->OpenInGameBuyInPopup([this] { trace.push_back("buy"); });
  EXPECT_EQ(TextOf("txBody"), "Buy in: 500K");  // the table's form, as at a table
  EXPECT_EQ(TextOf("txRestChip"), "You chips left: 1,234,000");
  Settle();
  // Buying in also closes the popup, although only the buy callback was passed.
  world.Press("btBuyIn");
  EXPECT_EQ(trace, (std::vector<std::string>{"buy"}));
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(PopupTest, InfoPopupTakesItsThreeTexts) {
  manager->OpenInfoPopup("Title", "Content", "Go", [this] { trace.push_back("go"); });
  EXPECT_EQ(TextOf("txTitle"), "Title");
  EXPECT_EQ(TextOf("txContent"), "Content");
  EXPECT_EQ(TextOf("txButton"), "Go");
  Settle();
  world.Press("btButton");
  EXPECT_EQ(trace, (std::vector<std::string>{"go"}));
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(PopupTest, ShopAndMissionPopupsGetTheirHooksAndCloseThroughTheController) {
  manager->OpenShopPopup();
  auto* shop = OpenAs<ShopPopup>();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->title, "Chip Shop");
  shop->AddOnCloseCallback([this] { trace.push_back(Open() ? "controller not yet" : "controller done"); });
  // Closed by a direct call because these two templates have no buttons, so no wait for the
  // background is needed either.
  shop->Close();
  EXPECT_EQ(trace.front(), "shop's own");
  EXPECT_EQ(Open(), nullptr);

  RunFor(0.6);
  manager->OpenMissionPopup();
  auto* mission = OpenAs<MissionLikePopup>();
  ASSERT_NE(mission, nullptr);
  // The controller calls Setup exactly once per opening, and has done so by the time the open call
  // returns.
  EXPECT_EQ(mission->setups, 1);
  mission->Close();
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(PopupTest, OnOpenRunsWhenThePopupFirstBecomesActive) {
  int opened = 0;
  // The configuring callback runs before the popup becomes active, which is why a listener added
  // in it still catches the first onOpen. The count stays 0 until the next frame.
  manager->OpenPopup<AlertPopup>(Type::AlertPopup, true, [&](AlertPopup* p) { p->onOpen.Add([&] { ++opened; }); });
  EXPECT_EQ(opened, 0);
  Frame();
  EXPECT_EQ(opened, 1);
}

TEST_F(PopupTest, AMissingTemplateIsLoggedAndOpensNothing) {
  // Cuts the list down to slots 0 and 1, so that the info popup's index 5 lies past its end.
  manager->popupTemplates.resize(2);
  manager->OpenInfoPopup("t", "c", "b", {});
  EXPECT_EQ(Open(), nullptr);
  EXPECT_TRUE(log.Contains("PopupController: no popup template 5"));
}

TEST_F(PopupTest, ASecondPopupManagerDestroysItself) {
  auto* second = Make([](engine::GameObject& o) { o.AddComponent<PopupManager>(); }, "Second");
  // The handle can be tested after the object is gone, when the raw pointer may no longer be used.
  engine::Handle<engine::GameObject> h = second;
  Frame();
  EXPECT_FALSE(h);
  EXPECT_EQ(PopupManager::Instance, manager);
}

}  // namespace
