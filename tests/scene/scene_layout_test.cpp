// What the player sees of the scene: which pictures stand above the showdown's dimming,
// what shows in the lobby and what at a table, the double-reward banners, the designer
// texts in each language.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/draw_order.h"
#include "engine/widgets.h"
#include "localization/localization.h"
#include "scene/scene_data.h"
#include "support/world_fixture.h"
#include "table/card_motion.h"
#include "ui/marquee.h"
#include "ui/marquee_manager.h"

using table_support::GameWorld;
using namespace CorvalenGame::TexasHoldEm;
using S = Enums::StringMapping;

namespace {

// One drawn picture or text in the window's order (the engine's draw order), with the
// opacity it is drawn at: its canvas groups' and its own colour's.
struct Drawn {
  engine::GameObject* object;
  float alpha;
};

engine::Color ColourOf(const engine::Visual& v) {
  switch (v.kind) {
    case engine::VisualKind::Sprite: return static_cast<engine::SpriteRenderer*>(v.component)->color;
    case engine::VisualKind::Image: return static_cast<engine::Image*>(v.component)->color;
    case engine::VisualKind::Text: return static_cast<engine::Text*>(v.component)->color;
    case engine::VisualKind::Receiver: break;
  }
  return engine::Color::White();
}

std::vector<Drawn> VisibleInDrawingOrder(GameWorld& w) {
  std::vector<Drawn> visible;
  for (const engine::Visual& v : engine::CollectVisuals(w.world, false))
    if (const float alpha = v.alpha * ColourOf(v).a; alpha > 0) visible.push_back({v.object, alpha});
  return visible;
}

bool IsUnder(const engine::GameObject* o, const engine::GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

std::vector<engine::GameObject*> DrawnAbove(GameWorld& w, const engine::GameObject* layer) {
  const auto visible = VisibleInDrawingOrder(w);
  auto at = std::find_if(visible.begin(), visible.end(), [&](const Drawn& d) { return d.object == layer; });
  std::vector<engine::GameObject*> above;
  if (at == visible.end()) return above;
  for (++at; at != visible.end(); ++at) above.push_back(at->object);
  return above;
}

bool IsDrawnBelow(GameWorld& w, const char* name, const engine::GameObject* layer) {
  const auto visible = VisibleInDrawingOrder(w);
  auto object = std::find_if(visible.begin(), visible.end(), [&](const Drawn& d) { return d.object->name() == name; });
  auto dim = std::find_if(visible.begin(), visible.end(), [&](const Drawn& d) { return d.object == layer; });
  return object != visible.end() && dim != visible.end() && object < dim;
}

// The five chosen cards of a seat: its hole cards and the board cards at the positions
// the hand selected.
std::vector<engine::GameObject*> ChosenCards(GameWorld& w, Player& seat) {
  std::vector<engine::GameObject*> cards;
  for (int position : seat.hand.SelectedCards()) {
    Card* c = position < 2 ? seat.cards[static_cast<std::size_t>(position)].Get()
                           : w.game->board->boardCards[static_cast<std::size_t>(position - 2)].Get();
    cards.push_back(&c->gameObject());
  }
  return cards;
}

bool ActiveInHierarchy(GameWorld& w, const char* name) {
  engine::GameObject* o = w.world.Find(name);
  return o && o->activeInHierarchy();
}

// Runs until the showdown's dimming is fully in with the given label shown.
bool RunToHighlight(GameWorld& w, const char* label) {
  return w.RunUntil(
      [&] {
        if (w.PlayersTurn()) w.Tap("callOrCheckButton");
        return w.Get<engine::CanvasGroup>("middleLayer")->alpha() == 1 && w.Get<engine::CanvasGroup>(label)->alpha() == 1;
      },
      60);
}

}  // namespace

TEST(ShowdownDimming, OnlyTheChosenCardsAndTheHandTypeStandAboveIt) {
  GameWorld::Options o;
  o.walletChips = 50000;
  GameWorld w(o);
  // Player: aces; bank: seven-deuce, which checks it down with the raise controls up.
  w.StackNextDeck({"AS", "7C", "AH", "2D", "3S", "8H", "9D", "JC", "KH"});
  ASSERT_TRUE(w.OpenTable());
  const engine::GameObject* layer = w.world.Find("middleLayer");

  const struct {
    const char* label;
    Player* seat;
  } turns[] = {{"bankHandType", w.bank}, {"playerHandType", w.player}};
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.label);
    ASSERT_TRUE(RunToHighlight(w, turn.label));
    const auto chosen = ChosenCards(w, *turn.seat);
    ASSERT_EQ(chosen.size(), 5u);
    const engine::GameObject* label = w.world.Find(turn.label);
    for (engine::GameObject* o : DrawnAbove(w, layer)) {
      const bool isChosen = std::find(chosen.begin(), chosen.end(), o) != chosen.end();
      EXPECT_TRUE(isChosen || IsUnder(o, label)) << o->name() << " stands above the dimming";
    }
    // Still on screen, but dimmed with the rest of the table.
    for (const char* name : {"maxRaiseButton", "raiseBar", "txRaiseAmount", "opponentPhoto", "leaveButton",
                             "txNumChip", "bankCarryChipsText"})
      EXPECT_TRUE(IsDrawnBelow(w, name, layer)) << name;
  }

  // The result panel hides what lies under it.
  ASSERT_TRUE(w.RunUntil([&] { return w.Get<engine::CanvasGroup>("gameResultPanel")->alpha() == 1; }, 10));
  const auto visible = VisibleInDrawingOrder(w);
  auto panel = std::find_if(visible.begin(), visible.end(),
                            [](const Drawn& d) { return d.object->name() == "resultPanelBackground"; });
  ASSERT_NE(panel, visible.end());
  EXPECT_EQ(panel->alpha, 1.0f);
  for (auto& card : w.player->cards) {
    auto at = std::find_if(visible.begin(), visible.end(), [&](const Drawn& d) { return d.object == &card->gameObject(); });
    EXPECT_LT(at, panel);
  }
}

TEST(TableMode, BoardSlotsOnlyAtATableAndTheLobbyBannerOnlyInTheLobby) {
  GameWorld::Options o;
  o.doubleReward = true;
  GameWorld w(o);
  w.Step();
  EXPECT_FALSE(ActiveInHierarchy(w, "boardSlot0"));
  EXPECT_TRUE(ActiveInHierarchy(w, "doubleRewardBanner"));
  EXPECT_FALSE(ActiveInHierarchy(w, "tableDoubleReward"));

  ASSERT_TRUE(w.OpenTable());
  EXPECT_TRUE(ActiveInHierarchy(w, "boardSlot4"));
  EXPECT_FALSE(ActiveInHierarchy(w, "doubleRewardBanner"));
  EXPECT_TRUE(ActiveInHierarchy(w, "tableDoubleReward"));

  ASSERT_TRUE(w.Tap("leaveButton"));
  ASSERT_TRUE(w.TapWhenReady("alertButton", 5));
  w.Run(1);
  EXPECT_FALSE(w.game->IsTableOpen());
  EXPECT_FALSE(ActiveInHierarchy(w, "boardSlot0"));
  EXPECT_TRUE(ActiveInHierarchy(w, "doubleRewardBanner"));
  EXPECT_FALSE(ActiveInHierarchy(w, "tableDoubleReward"));
}

TEST(DoubleReward, HostMessagesDriveTheLobbyBannerAndTheTableTicker) {
  GameWorld w;
  w.Run(0.5);
  EXPECT_FALSE(ActiveInHierarchy(w, "doubleRewardBanner"));

  w.Host("setDoubleReward", "1");
  w.Run(0.5);
  ASSERT_TRUE(ActiveInHierarchy(w, "doubleRewardBanner"));
  ASSERT_TRUE(::MarqueeManager::Instance && ::MarqueeManager::Instance->marquee);
  engine::GameObject* notice = ::MarqueeManager::Instance->marquee.Get();
  EXPECT_EQ(notice->GetComponent<engine::Text>()->text, Localization::LocalizedString(S::DoubleRewardPeriod));
  const float x = notice->transform.localPosition.x;
  w.Run(0.5);
  EXPECT_LT(notice->transform.localPosition.x, x) << "scrolls right to left";

  // At the table the ticker takes over, with its jingle.
  auto* ticker = CorvalenGame::TexasHoldEm::MarqueeManager::instance;
  ASSERT_TRUE(ticker);
  EXPECT_FALSE(ticker->marquee);
  ASSERT_TRUE(w.OpenTable());
  ASSERT_TRUE(ticker->marquee);
  auto* jingle = ticker->GetComponent<engine::AudioSource>();
  EXPECT_EQ(jingle->PlayCount(), 1u);
  EXPECT_TRUE(jingle->isPlaying());
  auto* item = ticker->marquee->GetComponentInChildren<CorvalenGame::TexasHoldEm::Marquee>();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetComponent<engine::Text>()->text, Localization::LocalizedString(S::DoubleRewardPeriod));

  // A pause only holds the jingle; the end of the period takes both banners down.
  w.Host("gamePause");
  w.Step();
  EXPECT_TRUE(jingle->paused);
  EXPECT_TRUE(ticker->marquee);
  w.Host("gameResume");
  w.Host("clearDoubleReward");
  w.Run(0.2);
  EXPECT_FALSE(ticker->marquee);
  EXPECT_FALSE(jingle->isPlaying());
  EXPECT_FALSE(w.world.Find("doubleRewardBanner")->activeSelf());
}

TEST(DoubleReward, JingleFollowsTheSoundSwitch) {
  GameWorld::Options o;
  o.doubleReward = true;
  GameWorld w(o);
  ASSERT_TRUE(w.Tap("soundButton"));  // sound off
  ASSERT_TRUE(w.OpenTable());
  auto* jingle = CorvalenGame::TexasHoldEm::MarqueeManager::instance->GetComponent<engine::AudioSource>();
  EXPECT_EQ(jingle->volume, 0.0f);
}

TEST(Language, DesignerTextsShowInTheHostsLanguage) {
  namespace d = scene::data;
  const struct {
    const char* country;
    std::string rank, bubble, caption, notice;
  } cases[] = {
      {"US", std::string("(") + d::kRanks[0].en + ")", d::kOpponentInfo.en, d::kBigBlindCaption.en,
       "Double Rewards Time!"},
      {"JP", std::string("(") + d::kRanks[0].ja + ")", d::kOpponentInfo.ja, d::kBigBlindCaption.ja,
       "報酬2倍タイム開催中！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    for (bool standAlone : {true, false}) {
      SCOPED_TRACE(standAlone ? "stand-alone" : "embedded");
      GameWorld::Options o;
      o.country = c.country;
      o.standAlone = standAlone;
      // The emulator announces the period before the country, so its banner is made before
      // a language is chosen; the embedded host here announces it after.
      o.doubleReward = true;
      GameWorld w(o);
      if (!standAlone) w.Host("setDoubleReward");
      w.Run(0.5);
      EXPECT_EQ(w.Text("txBigBlindCaption"), c.caption);
      ASSERT_TRUE(::MarqueeManager::Instance && ::MarqueeManager::Instance->marquee);
      EXPECT_EQ(::MarqueeManager::Instance->marquee->GetComponent<engine::Text>()->text, c.notice);
      ASSERT_TRUE(w.OpenTable());
      EXPECT_EQ(w.Text("txOpponentRank"), c.rank);
      EXPECT_EQ(w.Text("txOpponentInfo"), c.bubble);
    }
  }
}
