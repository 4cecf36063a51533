/*
 * Builds the game's whole object tree in one go: managers, the world-space table and the interface
 * canvas. BuildGameScene calls the part builders in a fixed order inside one Instantiate call.
 * They create nodes, store the addresses in the managers' fields and hand the managers on to each
 * other through Refs, so a builder may dereference just what an earlier one has set. Behaviour is
 * left behind as button callbacks, and as template functions that the managers keep for cards,
 * chips, labels, marquees and popups.
 */
#include "scene/game_scene.h"

#include <string>

#include "economy/chip_manager.h"
#include "economy/gem_manager.h"
#include "economy/hp_panel.h"
#include "economy/life_manager.h"
#include "economy/mission_manager.h"
#include "economy/skin_catalog.h"
#include "economy/skin_manager.h"
#include "game/parameters.h"
#include "engine/world.h"
#include "host/ad_manager.h"
#include "host/java_activity.h"
#include "host/java_activity_emulator.h"
#include "host/signals.h"
#include "host/velto_function_caller.h"
#include "localization/localization.h"
#include "rules/card_code.h"
#include "rules/card.h"
#include "rules/card_manager.h"
#include "scene/designer_text.h"
#include "scene/layout.h"
#include "scene/scene_builder.h"
#include "scene/scene_data.h"
#include "scene/scene_popups.h"
#include "scene/sound_switch_follower.h"
#include "scene/table_info.h"
#include "scene/table_mode_switch.h"
#include "table/action_disp.h"
#include "table/bank.h"
#include "table/card_dealer.h"
#include "table/card_motion.h"
#include "table/chip_anim_item.h"
#include "table/game_play_manager.h"
#include "table/game_result_panel.h"
#include "table/helper_manager.h"
#include "table/peek_option.h"
#include "table/player.h"
#include "table/profile.h"
#include "table/table_manager.h"
#include "ui/double_reward_manager.h"
#include "ui/holdem_dialog_manager.h"
#include "ui/loading_circle.h"
#include "ui/long_press_info_disp.h"
#include "ui/marquee.h"
#include "ui/marquee_manager.h"
#include "ui/player_guide_manager.h"
#include "ui/popup_manager.h"
#include "ui/save_trouble_notice.h"
#include "ui/sound_manager.h"

namespace scene {

namespace {
using namespace build;
using namespace CorvalenGame::TexasHoldEm;
namespace Core = CorvalenGame::Core;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using S = Enums::StringMapping;
namespace d = data;
namespace L = layout;

// Lobby controls count up from this order and table controls from kTable: a panel takes the base,
// its texts and icons one or more above it, so that they draw over it.
constexpr int kUi = d::kOrderUi;
// The table's controls and texts: under the showdown's dimming layer.
constexpr int kTable = d::kOrderTableUi;
using SignalsComponent = ::Signals;
constexpr engine::Color kGold{1.0f, 0.84f, 0.3f, 1};

// A text that follows the language: its string table entry.
engine::Text& LocalizedLabel(GameObject& parent, const std::string& name, Vec3 pos, Vec2 size, S entry, int fontSize,
                             int order, engine::Color color = engine::Color::White()) {
  // The label starts empty because the language may not be known yet. What this call settles is
  // which string table entry belongs here, not the text itself.
  engine::Text& t = Label(parent, name, pos, size, "", fontSize, order, engine::TextAnchor::MiddleCenter, color);
  t.gameObject().AddComponent<TextToBeLocalized>().indexMapping = entry;
  return t;
}

// A designer text that follows the language: the English form until one is chosen.
engine::Text& DesignerLabel(GameObject& parent, const std::string& name, Vec3 pos, Vec2 size, const d::DesignerText& text,
                            int fontSize, int order, engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                            engine::Color color = engine::Color::White()) {
  // The English form goes in at once, so the label can be read before the component's Start has
  // run. If Japanese is current by then, TextFor swaps in text.ja, or keeps English when text.ja
  // is null.
  engine::Text& t = Label(parent, name, pos, size, text.en, fontSize, order, align, color);
  t.gameObject().AddComponent<scene::DesignerTextToBeLocalized>().text = text;
  return t;
}

// --- Templates --------------------------------------------------------------------------

void CardTemplate(GameObject& root) {
  root.transform.size = d::kCardSize;
  auto& renderer = root.AddComponent<engine::SpriteRenderer>();
  renderer.sprite = engine::Sprite{"CardBack", d::kCardSize};
  renderer.sortingOrder = d::kOrderCard;
  root.AddComponent<Card>();
  auto& animator = root.AddComponent<engine::Animator>();
  // Created before the animator's states because the Flip state's callback holds a reference to
  // it. Both components sit on this same card object, so the reference lasts as long as the
  // animator that uses it.
  auto& motion = root.AddComponent<CardMotion>();
  motion.moveSpeed = d::kCardMoveSpeed;
  motion.closeDestMoveSpeed = d::kCardCloseSpeed;
  motion.closeDestDistance = d::kCardCloseDistance;
  motion.recycleMoveSpeed = d::kCardRecycleSpeed;
  animator.AddState("Back", {});
  // Flip is the one state with settings: how long it takes, the state that follows it, and the
  // call that puts the face on. Back and Face have none, so a card simply rests in them.
  animator.AddState("Flip", {d::kCardFlipTime, "Face", [&motion] { motion.showCard(); }});
  animator.AddState("Face", {});
  animator.AddTransition(CardMotion::FlipTrigger, "Flip");
}

void ChipTemplate(GameObject& root) {
  root.transform.size = {0.35f, 0.35f};
  auto& image = root.AddComponent<engine::Image>();
  image.sprite = engine::Sprite{"ChipSkin0", {0.35f, 0.35f}};
  image.sortingOrder = d::kOrderFlyingChips;
  // A chip in flight crosses buttons on its way. Neither its image nor its canvas group may take a
  // tap, or a press on a button below would be lost while the chip covers it.
  image.raycastTarget = false;
  auto& group = root.AddComponent<engine::CanvasGroup>();
  group.blocksRaycasts = false;
  group.interactable = false;
  root.AddComponent<ChipAnimItem>();
}

void ActionLabelTemplate(GameObject& root) {
  root.transform.size = {1.6f, 0.45f};
  auto& bg = root.AddComponent<engine::Image>();
  bg.sprite = engine::Sprite{"ActionBubble", {1.6f, 0.45f}};
  bg.sortingOrder = kTable + 3;
  bg.raycastTarget = false;
  auto& disp = root.AddComponent<ActionDisp>();
  disp.tx = &Label(root, "tx", {}, {1.5f, 0.4f}, "", 26, kTable + 4, engine::TextAnchor::MiddleCenter, kGold);
}

// The lobby's banner text. Its marquee moves it in canvas pixels under a parent scaled to
// them; the item scales back to world units so that its text keeps its world size.
void LobbyMarqueeTemplate(GameObject& item) {
  // The parent canvas is scaled by kWidth / kCanvasPixels and this item by the inverse, so the two
  // cancel to 1 and the size below counts in world units. Were kWidth 5 and kCanvasPixels 1000,
  // the item would scale by 200 under a parent at 0.005. The item's own scale does not touch its
  // position, which stays in canvas pixels.
  constexpr float toPixels = d::kCanvasPixels / d::kWidth;
  item.transform.localPosition = {::Marquee::canvasWidth, 0, 0};  // enters at the right edge
  item.transform.localScale = {toPixels, toPixels, 1};
  item.transform.size = {d::kWidth, 0.5f};
  auto& text = item.AddComponent<engine::Text>();
  text.fontSize = 28;
  text.color = kGold;
  text.sortingOrder = kUi + 1;
  text.alignment = engine::TextAnchor::MiddleLeft;
  item.AddComponent<TextToBeLocalized>().indexMapping = S::DoubleRewardPeriod;
  item.AddComponent<::Marquee>();
}

// The table's ticker: a strip along the bottom with the notice scrolling across it, in
// world units.
void TableMarqueeTemplate(GameObject& strip) {
  strip.transform.size = {d::kWidth, 0.3f};
  auto& bg = strip.AddComponent<engine::Image>();
  bg.sprite = engine::Sprite{"BannerStrip", {d::kWidth, 0.3f}};
  bg.color = {0.6f, 0.1f, 0.1f, 0.8f};
  bg.sortingOrder = kTable;
  bg.raycastTarget = false;
  // Positions are centres: an item kWidth wide, centred at x = kWidth, has its left edge at kWidth
  // / 2, which is the strip's right edge. Left-aligned text therefore begins just outside the
  // strip.
  GameObject& item = Node(strip, "txTableMarquee", {d::kWidth, 0, 0}, {d::kWidth, 0.3f});  // enters at the right
  auto& text = item.AddComponent<engine::Text>();
  text.fontSize = 20;
  text.color = kGold;
  text.sortingOrder = kTable + 1;
  text.alignment = engine::TextAnchor::MiddleLeft;
  item.AddComponent<TextToBeLocalized>().indexMapping = S::DoubleRewardPeriod;
  // Marquee and MarqueeManager exist both in the global namespace, for the lobby, and in
  // TexasHoldEm, for the table. The using-directive above makes the bare names ambiguous, so each
  // use states its namespace. This one works in world units and needs no rescaling.
  auto& marquee = item.AddComponent<CorvalenGame::TexasHoldEm::Marquee>();
  marquee.moveSpeed = d::kTableMarqueeSpeed;
  marquee.marqueeWidth = d::kWidth;
}

// --- The parts of the scene -------------------------------------------------------------

struct Refs {
  // Pointers to components that the scene tree owns; each is null until its builder has run.
  // BuildManagers sets all but game and mode, which BuildGameScene sets, and popups, which
  // BuildOverlays sets. The struct is a local of the build, so a callback must copy the pointer it
  // needs, as the ticket button does with r.game, and not capture the struct.
  GamePlayManager* game = nullptr;
  TableManager* tables = nullptr;
  CardDealer* dealer = nullptr;
  SkinManager* skins = nullptr;
  ChipManager* wallet = nullptr;
  GemManager* gems = nullptr;
  SoundManager* sound = nullptr;
  HelperManager* helper = nullptr;
  PlayerGuideManager* guide = nullptr;
  PopupManager* popups = nullptr;
  Localization* localization = nullptr;
  scene::TableModeSwitch* mode = nullptr;
};

// Runs before the table and the interface are built, since those builders write into the managers
// made here. standAlone goes to JavaActivity now and to JavaActivityEmulator at the end of the
// build; both must get the same value to work in the same mode.
void BuildManagers(GameObject& root, Refs& r, bool standAlone) {
  root.AddChild("Signals").AddComponent<SignalsComponent>();
  root.AddChild("VeltoFunctionCaller").AddComponent<Core::VeltoFunctionCaller>();
  root.AddChild("AdManager").AddComponent<Core::AdManager>();
  root.AddChild("JavaActivity").AddComponent<Core::JavaActivity>(standAlone);

  GameObject& loc = root.AddChild("Localization");
  auto& strings = loc.AddComponent<StringResource>();
  auto& sprites = loc.AddComponent<SpriteResource>();
  // Both tables are loaded before Localization is given its pointers to them, so a lookup through
  // those pointers finds the entries already there.
  strings.LoadBuiltInTables();
  sprites.LoadBuiltInTables();
  r.localization = &loc.AddComponent<Localization>();
  r.localization->stringResource = &strings;
  r.localization->spriteResource = &sprites;

  GameObject& sound = root.AddChild("SoundManager");
  sound.AddComponent<engine::AudioSource>();
  r.sound = &sound.AddComponent<SoundManager>();
  r.sound->dealCardAudioClip = "deal_card";
  r.sound->flipCardAudioClip = "flip_card";
  r.sound->collectCoinAudioClip = "collect_coin";
  r.sound->chipAudioClip = "chip";
  r.sound->buttonAudioClip = "button";
  r.sound->loseClip = "lose";
  r.sound->winClips = {"win1", "win2", "win3"};
  r.sound->soundOnIcon = engine::Sprite{"SoundOn", {0.5f, 0.5f}};
  r.sound->soundOffIcon = engine::Sprite{"SoundOff", {0.5f, 0.5f}};

  root.AddChild("MissionManager").AddComponent<MissionManager>();

  GameObject& cards = root.AddChild("CardManager");
  cards.AddComponent<CardManager>();
  r.dealer = &cards.AddComponent<CardDealer>();
  for (const std::string& code : CorvalenGame::TexasHoldEm::DeckCodes())
    r.dealer->cardSprites.push_back(engine::Sprite{code, d::kCardSize});
  // The function itself is stored, not a finished card: the layout is built anew on whatever
  // object it is called with. The same holds for the chip, label and marquee templates.
  r.dealer->cardTemplate = CardTemplate;

  r.skins = &root.AddChild("SkinManager").AddComponent<SkinManager>();
  // Just the sprites are known here. The images that wear a skin are the chip icons at the stacks
  // and bets, handed over in chipImages at the end of BuildGameScene.
  r.skins->chipSkinSprites = SkinCatalog::Sprites();
  r.skins->tempDefaultSprite = engine::Sprite{SkinCatalog::kDefaultSprite};

  r.gems = &root.AddChild("GemManager").AddComponent<GemManager>();
  root.AddChild("LifeManager").AddComponent<LifeManager>();
  r.wallet = &root.AddChild("ChipManager").AddComponent<ChipManager>();

  r.tables = &root.AddChild("TableManager").AddComponent<TableManager>();
  for (const char* n : d::kOpponentNames) r.tables->names.emplace_back(n);
  for (const char* p : d::kOpponentPhotos) r.tables->photos.push_back(engine::Sprite{p, {0.8f, 0.8f}});
  // English and Japanese names are appended in the same pass, so one index names the same rank in
  // both lists. Adding to one list alone would break that pairing.
  for (const d::DesignerText& rank : d::kRanks) {
    r.tables->ranks.emplace_back(rank.en);
    r.tables->ranksJP.emplace_back(rank.ja);
  }
  r.tables->irrationalPercentages.assign(d::kIrrationalPercentages.begin(), d::kIrrationalPercentages.end());

  r.helper = &root.AddChild("HelperManager").AddComponent<HelperManager>();
  r.guide = &root.AddChild("PlayerGuideManager").AddComponent<PlayerGuideManager>();
}

// The felt, the seats, the board, the shoe and the dimming layer: the world-space table.
void BuildTable(GameObject& root, Refs& r) {
  GamePlayManager& g = *r.game;
  const Vec2 screen{d::kWidth, d::kHeight};
  Picture(root, "Felt", {}, screen, "TableFelt", d::kOrderFelt);

  GameObject& bankSeat = Node(root, "bank", {});
  g.bank = &bankSeat.AddComponent<Bank>();
  // The card anchor is a node beside the seat, not under it, so its position counts from the
  // table's root. The seat and the dealer share this one pointer, which keeps the dealer's target
  // and the hand's place the same.
  g.bank->cardsTransform = &Node(root, "bankCardTransform", d::kBankCards);
  g.bank->shiftLeftOffset = d::kHoleCardSpacing;

  GameObject& playerSeat = Node(root, "player", {});
  g.player = &playerSeat.AddComponent<Player>();
  g.player->cardsTransform = &Node(root, "playerCardTransform", d::kPlayerCards);
  g.player->shiftLeftOffset = d::kHoleCardSpacing;

  GameObject& boardObject = Node(root, "board", {});
  g.board = &boardObject.AddComponent<Board>();
  g.board->cardsTransform = &Node(root, "boardCardTransform", d::kBoardCards);
  g.board->shiftLeftOffset = d::kBoardCardSpacing;
  // Five faint card outlines show where the board goes, at a table only.
  GameObject& slots = Node(root, "boardSlots", {});
  r.mode->atTable.emplace_back(&slots);
  // Slots stand one world unit apart, from kBoardCards.x for the first to kBoardCards.x + 4 for
  // the fifth. The cards take their spacing from kBoardCardSpacing, so a change to that constant
  // needs a matching change to this step.
  for (int i = 0; i < 5; ++i)
    Picture(slots, "boardSlot" + std::to_string(i), {d::kBoardCards.x + static_cast<float>(i), d::kBoardY, 0},
            d::kCardSize, "CardSlotFrame", d::kOrderTableDecor, {1, 1, 1, 0.25f});

  r.dealer->cardSpawnTransform = &Node(root, "cardSpawnTransform", d::kShoe);
  r.dealer->cardRecycleTransform = &Node(root, "cardRecycleTransform", d::kRecycle);
  // These come after the seats and the board because the anchors are read from them; further up,
  // the pointers would not be set yet.
  r.dealer->bankCardTransform = g.bank->cardsTransform;
  r.dealer->playerCardTransform = g.player->cardsTransform;
  r.dealer->boardCardTransform = g.board->cardsTransform;

  engine::Image& dim = Picture(root, "middleLayer", {}, screen, "DimLayer", d::kOrderMiddleLayer, {0, 0, 0, 0.6f});
  Fading(dim.gameObject());
  g.middleLayer = &dim.gameObject();
}

// The always-visible status bar: wallet, gems, tickets with the video refill, sound.
void BuildStatusBar(GameObject& ui, Refs& r) {
  GameObject& bar = Node(ui, "statusBar", {0, d::kStatusBarY, 0}, {d::kWidth, 0.6f});
  Picture(bar, "statusBarBackground", {}, {d::kWidth, 0.6f}, "StatusPanel", kTable, {0, 0, 0, 0.45f});

  Picture(bar, "walletIcon", L::statusBar::kWalletIcon, {0.35f, 0.35f}, "ChipIconWallet", kTable + 1);
  r.wallet->txNumChip = &Label(bar, "txNumChip", L::statusBar::kTxNumChip, {1.3f, 0.35f}, "0", 22, kTable + 1);
  // One countdown panel for each market, both wired to the wallet manager and both left active, so
  // which of them shows is not settled by this builder.
  GameObject& us = Node(bar, "countdownPanelUS", L::statusBar::kCountdownPanelUS, {1.3f, 0.25f});
  r.wallet->countdownPanelUS = &us;
  r.wallet->txCountdownUS = &Label(us, "txCountdownUS", {}, {1.3f, 0.25f}, "", 16, kTable + 1);
  GameObject& jp = Node(bar, "countdownPanelJP", L::statusBar::kCountdownPanelJP, {1.3f, 0.25f});
  r.wallet->countdownPanelJP = &jp;
  r.wallet->txCountdownJP = &Label(jp, "txCountdownJP", {}, {1.3f, 0.25f}, "", 16, kTable + 1);

  Picture(bar, "gemIcon", L::statusBar::kGemIcon, {0.35f, 0.35f}, "GemIcon", kTable + 1);
  r.gems->txAmount = &Label(bar, "txGemAmount", L::statusBar::kTxGemAmount, {0.9f, 0.35f}, "0", 22, kTable + 1);

  GameObject& tickets = Node(bar, "HpPanel", L::statusBar::kHpPanel, {1.6f, 0.6f});
  auto& hp = tickets.AddComponent<HpPanel>();
  Picture(tickets, "ticketIcon", L::statusBar::kTicketIcon, {0.35f, 0.35f}, "TicketIcon", kTable + 1);
  hp.txHpCount = &Label(tickets, "txHpCount", L::statusBar::kTxHpCount, {0.5f, 0.35f}, "20", 22, kTable + 1);
  hp.txCountdown = &Label(tickets, "txHpCountdown", L::statusBar::kTxHpCountdown, {0.8f, 0.25f}, "", 16, kTable + 1);
  // Watch a video for tickets.
  ButtonAt(tickets, "ticketVideoButton", L::statusBar::kTicketVideoButton, {0.45f, 0.4f}, "VideoIcon", kTable + 1)
      .onClick.Add([g = r.game] { g->ShowRewardedVideo(); });

  auto& soundButton = ButtonAt(bar, "soundButton", L::statusBar::kSoundButton, {0.45f, 0.45f}, "SoundOn", kTable + 1);
  r.sound->soundIcon = soundButton.GetComponent<engine::Image>();
  soundButton.onClick.Add([] {
    // Looks the manager up at each press and does nothing if there is none, so the callback holds
    // no pointer that could go stale.
    if (SoundManager::instance) SoundManager::instance->switchSound();
  });
}

// Level selector: the arrows and the stakes; the info panel shows for a while after a change.
void BuildLevelSelector(GameObject& top, Refs& r) {
  GameObject& selector = Node(top, "levelSelector", {0, d::kLevelSelectorY, 0}, {5.0f, 0.8f});
  Picture(selector, "levelSelectorPanel", {}, {4.0f, 0.8f}, "LevelPanel", kUi, {0, 0, 0, 0.35f});
  // No click handlers are attached here. The arrows and the two value labels, which start empty,
  // are handed to TableManager as pointers, so stepping through levels and filling in the stakes
  // is its part.
  r.tables->btDown = &ButtonAt(selector, "tableDownButton", L::lobby::kTableDownButton, {0.5f, 0.6f}, "ArrowLeft",
                               kUi + 1);
  r.tables->btUp = &ButtonAt(selector, "tableUpButton", L::lobby::kTableUpButton, {0.5f, 0.6f}, "ArrowRight", kUi + 1);
  DesignerLabel(selector, "txBigBlindCaption", L::lobby::kTxBigBlindCaption, {1.6f, 0.3f}, d::kBigBlindCaption, 16,
                kUi + 1);
  r.tables->txBigBlind = &Label(selector, "txBigBlind", L::lobby::kTxBigBlind, {1.6f, 0.4f}, "", 30, kUi + 1);
  DesignerLabel(selector, "txBuyInCaption", L::lobby::kTxBuyInCaption, {1.6f, 0.3f}, d::kBuyInCaption, 16, kUi + 1);
  r.tables->txBuyIn = &Label(selector, "txBuyIn", L::lobby::kTxBuyIn, {1.6f, 0.4f}, "", 30, kUi + 1);
  GameObject& info = Node(top, "levelInfo", {0, d::kLevelInfoY, 0}, {4.2f, 0.7f});
  r.tables->info = &Fading(info);
  Picture(info, "levelInfoPanel", {}, {4.2f, 0.7f}, "TooltipPanel", kUi + 1);
  DesignerLabel(info, "txLevelInfo", {}, {4.0f, 0.6f}, d::kLevelInfo, 16, kUi + 2);
}

// The first-open guide: a hint pointing at Play, shown only to a new player.
void BuildPlayGuide(GameObject& ui, Refs& r, engine::Button& play) {
  GameObject& hint = Node(ui, "clickDealButtonGuideGo", L::lobby::kClickDealButtonGuideGo, {1.2f, 0.6f});
  hint.AddComponent<PlayerGuideClickControl>();
  Picture(hint, "guideHand", {}, {0.6f, 0.6f}, "GuideArrow", kUi + 2);
  DesignerLabel(hint, "txGuide", L::lobby::kTxGuide, {1.4f, 0.3f}, d::kPlayGuide, 18, kUi + 2,
                engine::TextAnchor::MiddleCenter,
                kGold);
  hint.SetActive(false);
  r.guide->clickDealButtonGuideGo = &hint;
  // The guide goes away with the first press of Play.
  play.onClick.Add([hintHandle = engine::Handle<GameObject>(&hint)] {
    if (hintHandle) hintHandle->SetActive(false);
  });
}

// The double-reward banner along the bottom, in the lobby only: the reward manager shows
// it for the period, and the marquee inside scrolls the notice across.
void BuildLobbyBanner(GameObject& ui, Refs& r) {
  GameObject& lobbyOnly = Node(ui, "lobbyDoubleReward", {0, d::kBannerY, 0});
  r.mode->inLobby.emplace_back(&lobbyOnly);
  // Two nested nodes because two parties switch the notice: the mode switch acts on
  // lobbyDoubleReward, the reward manager on this banner. It shows when both are on; on a single
  // node the later call would undo the earlier one.
  GameObject& banner = Node(lobbyOnly, "doubleRewardBanner", {}, {d::kWidth, 0.5f});
  Picture(banner, "doubleRewardBannerStrip", {}, {d::kWidth, 0.5f}, "BannerStrip", kUi, {0.6f, 0.1f, 0.1f, 0.8f});
  // The size is in canvas pixels and the scale below brings it back to world units: kCanvasPixels
  // times kWidth / kCanvasPixels is kWidth, and the height comes out as 0.5, the same as the
  // strip's.
  GameObject& canvas = Node(banner, "doubleRewardMarquee", {}, {d::kCanvasPixels, 0.5f * d::kCanvasPixels / d::kWidth});
  constexpr float toWorld = d::kWidth / d::kCanvasPixels;
  canvas.transform.localScale = {toWorld, toWorld, 1};
  auto& lobbyMarquee = canvas.AddComponent<::MarqueeManager>();
  lobbyMarquee.marqueeTemplate = LobbyMarqueeTemplate;
  // A scene event gives the notice its text: the period's string, in each language chosen.
  r.localization->AddCallback([m = engine::Handle<::MarqueeManager>(&lobbyMarquee)] {
    // Localization keeps this callback, perhaps for longer than the marquee lives; the handle
    // turns a late call into nothing.
    if (m) m->strBonusNotification = Localization::LocalizedString(S::DoubleRewardPeriod);
  });
  banner.SetActive(false);
  // The manager sits under ui rather than in the banner it controls, since the banner is switched
  // off just above and would take a component inside it along.
  ui.AddChild("DoubleRewardManager").AddComponent<DoubleRewardManager>().marqueeGo = &banner;
}

// The lobby: title, welcome, missions and shop, level selector, Play and Free Mode.
void BuildLobby(GameObject& ui, Refs& r) {
  GamePlayManager& g = *r.game;
  GameObject& top = Node(ui, "topPanel", {}, {d::kWidth, d::kHeight});
  Fading(top);
  g.topPanel = &top;
  ButtonAt(top, "missionButton", L::lobby::kMissionButton, {1.5f, 0.5f}, "BtMissions", kUi + 1)
      .onClick.Add([] {
        // Before the host's country the popup would have no texts.
        if (!Localization::Instance || !Localization::Instance->IsInitDone()) return;
        // The popup manager is made later, in BuildOverlays, so it cannot be captured here; the
        // press looks it up through Instance.
        if (PopupManager::Instance) PopupManager::Instance->OpenMissionPopup();
      });
  ButtonAt(top, "chipShopButton", L::lobby::kChipShopButton, {1.5f, 0.5f}, "BtChipShop", kUi + 1)
      .onClick.Add([] {
        if (PopupManager::Instance) PopupManager::Instance->OpenShopPopup();
      });
  LocalizedLabel(top, "txGameTitle", {0, d::kTitleY, 0}, {5.0f, 0.8f}, S::GameTitle, 60, kUi + 1, kGold);
  BuildLevelSelector(top, r);

  // Welcome message, Play and Free Mode hang from ui and not from topPanel. The game manager holds
  // each one separately, so it can show or hide them without the title and selector, and fading
  // topPanel leaves them alone.
  GameObject& welcome = Node(ui, "welcomMessageGo", {0, d::kWelcomeY, 0}, {5.0f, 0.5f});
  g.welcomMessageGo = &welcome;
  LocalizedLabel(welcome, "txWelcome", {}, {5.0f, 0.5f}, S::Welcome, 34, kUi + 1);

  auto& play = ButtonAt(ui, "playButton", {0, d::kPlayButtonY, 0}, {2.6f, 0.8f}, "BtPlay", kUi + 1);
  Fading(play.gameObject());
  play.gameObject().AddComponent<SpriteToBeLocalized>().indexMapping = Enums::SpriteMapping::BtPlay;
  g.playButton = &play;
  auto& freeMode = ButtonAt(ui, "freeModeButton", {0, d::kFreeModeButtonY, 0}, {2.6f, 0.7f}, "BtFreeMode", kUi + 1);
  Fading(freeMode.gameObject());
  g.freeModeButton = &freeMode;

  BuildPlayGuide(ui, r, play);
  BuildLobbyBanner(ui, r);
}

// Makes one bet display and writes its amount label into the pointer passed as text, so the
// caller's field is set by the call. The icon must be the first child: BuildSeatsAndBets finds it
// with GetChild(0).
GameObject& BetSpot(GameObject& ui, const std::string& name, float y, engine::Text*& text) {
  GameObject& spot = Node(ui, name, {0, y, 0}, {1.6f, 0.45f});
  Fading(spot);
  Picture(spot, name + "Icon", L::betSpot::kIcon, {0.35f, 0.35f}, "ChipSkin0", d::kOrderTableDecor);
  // Derives the label's name from the spot's: "bankBetChip" gives "tx" + "B" + "ankBetChip" +
  // "Amount", that is "txBankBetChipAmount". The name must not be empty, since substr(1) throws on
  // an empty string.
  text = &Label(spot, "tx" + std::string(1, static_cast<char>(std::toupper(name[0]))) + name.substr(1) + "Amount",
                L::betSpot::kAmount, {1.0f, 0.4f}, "0", 24, d::kOrderTableDecor, engine::TextAnchor::MiddleLeft, kGold);
  return spot;
}

// Like BetSpot, with the icon first and the label handed back through text, but without a fade and
// switched off at the start.
GameObject& StackSpot(GameObject& ui, const std::string& name, Vec3 pos, engine::Text*& text) {
  GameObject& spot = Node(ui, name, pos, {1.5f, 0.5f});
  Picture(spot, name + "Icon", L::stackSpot::kIcon, {0.35f, 0.35f}, "ChipSkin0", d::kOrderTableDecor);
  text = &Label(spot, name + "Text", L::stackSpot::kText, {1.1f, 0.4f}, "0", 24, d::kOrderTableDecor,
                engine::TextAnchor::MiddleLeft);
  spot.SetActive(false);
  return spot;
}

// The pot, the price to call, the bank's last action, free mode and the hand log.
void BuildTableInfo(GameObject& ui, GameObject& profileObject, Refs& r) {
  namespace T = L::tableInfo;
  GamePlayManager& g = *r.game;
  GameObject& root = Node(ui, "tableInfo");
  auto& info = root.AddComponent<scene::TableInfo>();
  info.game = &g;
  r.mode->atTable.emplace_back(&root);
  info.txPot = &Label(root, "txPot", T::kTxPot, {1.5f, 0.4f}, "", 22, d::kOrderTableDecor, engine::TextAnchor::MiddleLeft, kGold);
  // The price hangs on the call button itself, so it moves and disappears together with it.
  info.txCallPrice = &Label(g.callOrCheckButton->gameObject(), "txCallPrice", T::kTxCallPrice, {0.9f, 0.3f}, "", 18,
                            kTable + 2, engine::TextAnchor::MiddleLeft, kGold);
  info.txBankLast = &Label(root, "txBankLast", T::kTxBankLast, {2.0f, 0.4f}, "", 20, kTable + 2);
  GameObject& badge = Node(root, "freeModeBadge", T::kFreeModeBadge, {1.4f, 0.35f});
  Picture(badge, "freeModeBadgePlate", {}, {1.4f, 0.35f}, "HandTypePanel", kTable + 1, {0.05f, 0.35f, 0.4f, 0.85f});
  info.txFreeModeBadge = &Label(badge, "txFreeModeBadge", {}, {1.3f, 0.3f}, "", 16, kTable + 2);
  badge.SetActive(false);
  info.freeModeBadge = &badge;

  auto& logButton = ButtonAt(profileObject, "handLogButton", T::kHandLogButton, {0.85f, 0.4f}, "BtHandLog", kTable + 1);
  logButton.onClick.Add([&info] { info.ToggleLog(); });
  // The log panel hangs from ui rather than from tableInfo, so the mode switch does not act on it
  // directly; it opens and closes through info. Its orders lie just under the popup background, so
  // a popup darkens and covers an open log.
  GameObject& panel = Node(ui, "handLogPanel", {}, T::kHandLogPanel);
  auto& plate = Picture(panel, "handLogPlate", {}, T::kHandLogPanel, "DialogPanel", d::kOrderPopupBackground - 2);
  plate.raycastTarget = true;  // the table under the open log takes no taps
  info.txLogTitle = &Label(panel, "txHandLogTitle", T::kTxLogTitle, {4.4f, 0.4f}, "", 24, d::kOrderPopupBackground - 1,
                           engine::TextAnchor::MiddleCenter, kGold);
  info.txLog = &Label(panel, "txHandLog", T::kTxLog, {4.6f, 3.7f}, "", 17, d::kOrderPopupBackground - 1,
                      engine::TextAnchor::UpperLeft);
  // Half the panel's size less the inset, measured from the panel's centre, puts the cross just
  // inside a corner whatever the panel's size. With a panel 5 wide and 4.6 high and an inset of
  // 0.3 it would be at (2.2, 2.0).
  ButtonAt(panel, "handLogCloseButton", {T::kHandLogPanel.x / 2 - L::kCloseCrossInset, T::kHandLogPanel.y / 2 - L::kCloseCrossInset, 0},
           {0.4f, 0.4f}, "CloseCross", d::kOrderPopupBackground - 1)
      .onClick.Add([&info] { info.CloseLog(); });
  panel.SetActive(false);
  info.logPanel = &panel;
}

// The opponent's row: photo (hold it for the bubble), name, rank, and the leave button.
void BuildOpponentProfile(GameObject& ui, GamePlayManager& g) {
  GameObject& profileObject = Node(ui, "opponentProfile", {0, d::kProfileY, 0}, {d::kWidth, 0.9f});
  Fading(profileObject);
  auto& profile = profileObject.AddComponent<Profile>();
  g.opponentProfile = &profileObject;
  profile.imgPhoto = &Picture(profileObject, "opponentPhoto", L::tableUi::kOpponentPhoto, {0.8f, 0.8f}, "Avatar0",
                              kTable + 1);
  profile.imgPhoto->raycastTarget = true;
  auto& hold = profile.imgPhoto->gameObject().AddComponent<LongPressInfoDisp>();
  // The photo is a child of the profile's node, so it goes when the profile goes and the captured
  // reference stays valid for these callbacks.
  hold.onPressEvent.Add([&profile] { profile.ShowInfo(); });
  hold.onExitEvent.Add([&profile] { profile.HideInfo(); });
  profile.txName = &Label(profileObject, "txOpponentName", L::tableUi::kTxOpponentName, {1.4f, 0.4f}, "", 24,
                          kTable + 1,
                          engine::TextAnchor::MiddleLeft);
  profile.txLevel = &Label(profileObject, "txOpponentRank", L::tableUi::kTxOpponentRank, {1.4f, 0.3f}, "", 18,
                           kTable + 1,
                           engine::TextAnchor::MiddleLeft, kGold);
  GameObject& bubble = Node(profileObject, "opponentInfoBubble", L::tableUi::kOpponentInfoBubble, {1.9f, 0.8f});
  profile.info = &Fading(bubble);
  Picture(bubble, "opponentInfoBubblePicture", {}, {1.9f, 0.8f}, "SpeechBubble", kTable + 2);
  DesignerLabel(bubble, "txOpponentInfo", {}, {1.8f, 0.7f}, d::kOpponentInfo, 14, kTable + 3);
  auto& leave = ButtonAt(profileObject, "leaveButton", L::tableUi::kLeaveButton, {0.85f, 0.5f}, "BtLeave", kTable + 1);
  g.leaveButton = &leave;
}

// The stacks and bets of both seats, the buy-in button, the waiting message and where the
// action labels appear.
void BuildSeatsAndBets(GameObject& ui, GamePlayManager& g, std::vector<engine::Handle<engine::Image>>& chipImages) {
  // Needs the seats from BuildTable: the two stack labels are written straight into Bank and
  // Player, while the bet labels go into the game manager.
  g.bankCarryChips = &StackSpot(ui, "bankCarryChips", d::kBankStack, g.bank->txCarriedChipAmount);
  g.playerCarryChips = &StackSpot(ui, "playerCarryChips", d::kPlayerStack, g.player->txCarriedChipAmount);
  g.bankBetChips = &BetSpot(ui, "bankBetChip", d::kBankBetY, g.txBankBetChipAmount);
  g.playerBetChips = &BetSpot(ui, "playerBetChip", d::kPlayerBetY, g.txPlayerBetChipAmount);
  // The spots were created under the singular name, from which BetSpot derives the names of their
  // children. After the rename the node is bankBetChips and its label still txBankBetChipAmount; a
  // search by name has to use these forms.
  g.bankBetChips->SetName("bankBetChips");
  g.playerBetChips->SetName("playerBetChips");
  // Child 0 is the icon, as BetSpot and StackSpot create it first. The four images are collected
  // as handles for the skin manager, which can then change the chips' look without knowing the
  // layout.
  for (GameObject* spot : {g.bankCarryChips, g.playerCarryChips, g.bankBetChips, g.playerBetChips})
    if (auto* icon = spot->GetChild(0)->GetComponent<engine::Image>()) chipImages.emplace_back(icon);

  auto& buyIn = ButtonAt(ui, "buyInButton", L::tableUi::kBuyInButton, {1.0f, 0.45f}, "BtBuyIn", kTable + 1);
  buyIn.gameObject().SetActive(false);
  g.buyInButton = &buyIn;

  GameObject& waiting = Node(ui, "waitForOpponentMessage", L::tableUi::kWaitForOpponentMessage, {1.8f, 0.4f});
  Fading(waiting);
  LocalizedLabel(waiting, "txWaiting", {}, {1.8f, 0.4f}, S::Waiting, 22, kTable + 3);
  g.waitForOpponentMessage = &waiting;
  // Empty nodes that mark positions: action labels are made from actionTemplate, and these say
  // where each seat's label goes.
  g.bankActionTransform = &Node(ui, "bankActionTransform", L::tableUi::kBankActionTransform);
  g.playerActionTransform = &Node(ui, "playerActionTransform", L::tableUi::kPlayerActionTransform);
  g.actionTemplate = ActionLabelTemplate;
}

// The hand names shown at the showdown, on plates above the dimming layer.
void BuildHandTypes(GameObject& ui, GamePlayManager& g) {
  GameObject& bankType = Node(ui, "bankHandType", L::tableUi::kBankHandType, {2.4f, 0.45f});
  Fading(bankType);
  Picture(bankType, "bankHandTypePlate", {}, {2.4f, 0.45f}, "HandTypePanel", d::kOrderHandTypes, {0, 0, 0, 0.7f});
  g.txBankHandType = &Label(bankType, "txBankHandType", {}, {2.3f, 0.4f}, "", 26, d::kOrderHandTypes + 1,
                            engine::TextAnchor::MiddleCenter, kGold);
  g.bankHandType = &bankType;
  GameObject& playerType = Node(ui, "playerHandType", L::tableUi::kPlayerHandType, {2.4f, 0.45f});
  Fading(playerType);
  Picture(playerType, "playerHandTypePlate", {}, {2.4f, 0.45f}, "HandTypePanel", d::kOrderHandTypes, {0, 0, 0, 0.7f});
  g.txPlayerHandType = &Label(playerType, "txPlayerHandType", {}, {2.3f, 0.4f}, "", 26, d::kOrderHandTypes + 1,
                              engine::TextAnchor::MiddleCenter, kGold);
  g.playerHandType = &playerType;
}

// The raise controls under the action bar: minus, slider, plus, max and the amount.
void BuildRaiseControls(GameObject& bar, GamePlayManager& g) {
  // The bar already stands at kActionBarY and child positions add to it, so the difference puts
  // the row at kRaiseControlsY. Were the bar at -4 and the row wanted at -4.8, the offset would be
  // -0.8.
  GameObject& raiseInfo = Node(bar, "raiseInfo", {0, d::kRaiseControlsY - d::kActionBarY, 0}, {d::kWidth, 0.6f});
  g.raiseInfo = &raiseInfo;
  g.decreaseBetButton = &ButtonAt(raiseInfo, "decreaseBetButton", L::tableUi::kDecreaseBetButton, {0.5f, 0.5f},
                                  "Minus", kTable + 1);
  GameObject& slider = Node(raiseInfo, "raiseBar", L::tableUi::kRaiseBar, {2.5f, 0.3f});
  auto& track = slider.AddComponent<engine::Image>();
  track.sprite = engine::Sprite{"SliderTrack", {2.5f, 0.3f}};
  track.sortingOrder = kTable + 1;
  g.raiseBar = &slider.AddComponent<engine::Scrollbar>();
  // Dragging the slider sets the amount; the code's own slider moves do not notify.
  g.raiseBar->onValueChanged.Add([&g](float) { g.UpdateRaiseAmount(); });
  g.increaseBetButton = &ButtonAt(raiseInfo, "increaseBetButton", L::tableUi::kIncreaseBetButton, {0.5f, 0.5f},
                                  "Plus", kTable + 1);
  g.maxRaiseButton = &ButtonAt(raiseInfo, "maxRaiseButton", L::tableUi::kMaxRaiseButton, {0.8f, 0.5f}, "BtMax",
                               kTable + 1);
  g.txRaiseAmount = &Label(raiseInfo, "txRaiseAmount", L::tableUi::kTxRaiseAmount, {0.9f, 0.4f}, "", 22, kTable + 1,
                           engine::TextAnchor::MiddleCenter, kGold);
}

// The action bar: fold, call or check, raise.
void BuildActionBar(GameObject& ui, GamePlayManager& g) {
  GameObject& bar = Node(ui, "actionBar", {0, d::kActionBarY, 0}, {d::kWidth, 1.9f});
  Fading(bar);
  g.actionBar = &bar;
  // The stated return type matters: without it the lambda would deduce a Button by value, and the
  // addresses taken below need the real component. Each button fades on its own, on top of the
  // fade of the whole bar.
  auto fadingButton = [&](const std::string& name, float x, const std::string& sprite) -> engine::Button& {
    auto& b = ButtonAt(bar, name, {x, 0, 0}, {1.7f, 0.7f}, sprite, kTable + 1);
    Fading(b.gameObject());
    return b;
  };
  g.foldButton = &fadingButton("foldButton", -L::tableUi::kActionButtonX, "bt_fold_en");
  // Fold keeps one meaning, so a component can follow the language for it. The other two buttons
  // have no such component; the game manager gets their images and can change them, as the middle
  // one serves for both call and check.
  g.foldButton->gameObject().AddComponent<SpriteToBeLocalized>().indexMapping = Enums::SpriteMapping::BtFold;
  g.callOrCheckButton = &fadingButton("callOrCheckButton", 0, "bt_call_en");
  g.imgMiddleBt = g.callOrCheckButton->GetComponent<engine::Image>();
  g.txCallState = &Label(g.callOrCheckButton->gameObject(), "txCallState", L::tableUi::kTxCallState, {1.6f, 0.3f}, "",
                         18,
                         kTable + 2);
  g.raiseButton = &fadingButton("raiseButton", L::tableUi::kActionButtonX, "bt_raise_en");
  g.imgRaiseBt = g.raiseButton->GetComponent<engine::Image>();

  BuildRaiseControls(bar, g);
}

// The table's interface: profile, stacks, bets, labels, action bar and raise controls.
void BuildTableUi(GameObject& ui, Refs& r, std::vector<engine::Handle<engine::Image>>& chipImages) {
  GamePlayManager& g = *r.game;
  BuildOpponentProfile(ui, g);
  BuildSeatsAndBets(ui, g, chipImages);
  BuildHandTypes(ui, g);
  BuildActionBar(ui, g);

  // The double-reward ticker of the table, with its jingle; at a table only.
  GameObject& ticker = Node(ui, "tableDoubleReward", {0, d::kTableMarqueeY, 0}, {d::kWidth, 0.3f});
  r.mode->atTable.emplace_back(&ticker);
  ticker.AddComponent<engine::AudioSource>().clip = "marquee";
  ticker.AddComponent<scene::SoundSwitchFollower>().volume = 0.6f;
  ticker.AddComponent<CorvalenGame::TexasHoldEm::MarqueeManager>().marqueeTemplate = TableMarqueeTemplate;

  g.UICanvas = &ui;
  g.chipAnimTemplate = ChipTemplate;
  // Goes last: it hangs the call price on the button from BuildActionBar and the log button on the
  // row from BuildOpponentProfile, and both pointers must be set by then.
  BuildTableInfo(ui, *g.opponentProfile, r);
}

// The result panel over the table's lower half, with the reward and the peek offer.
void BuildResultPanel(GameObject& ui, Refs& r) {
  constexpr int o = d::kOrderResultPanel;
  GameObject& panelObject = Node(ui, "gameResultPanel", L::resultPanel::kGameResultPanel, {5.0f, 3.6f});
  panelObject.AddComponent<engine::CanvasGroup>();
  auto& panel = panelObject.AddComponent<GameResultPanel>();
  r.game->gameResultPanel = &panel;
  panel.gamePlayManager = r.game;
  engine::Image& bg = Picture(panelObject, "resultPanelBackground", {}, {5.0f, 3.6f}, "ResultPanel", o,
                              {0.08f, 0.08f, 0.1f, 1});
  // Taps on the panel's empty parts stop here instead of reaching the table's controls underneath.
  bg.raycastTarget = true;
  panel.txResult = &Label(panelObject, "txResult", L::resultPanel::kTxResult, {4.6f, 0.7f}, "", 56, o,
                          engine::TextAnchor::MiddleCenter,
                          kGold);
  GameObject& reward = Node(panelObject, "reward", L::resultPanel::kReward, {4.6f, 0.9f});
  panel.reward = &reward;
  panel.txGemNum = &Label(reward, "txGemNum", L::resultPanel::kTxGemNum, {1.8f, 0.5f}, "", 34, o);
  panel.txChipNum = &Label(reward, "txChipNum", L::resultPanel::kTxChipNum, {1.8f, 0.5f}, "", 34, o);
  GameObject& gemPanel = Node(panelObject, "gemPanel", L::resultPanel::kGemPanel, {2.4f, 0.5f});
  panel.gemPanel = &gemPanel;
  Picture(gemPanel, "resultGemIcon", L::resultPanel::kResultGemIcon, {0.4f, 0.4f}, "GemIcon", o);
  panel.txGemAmount = &Label(gemPanel, "txResultGemAmount", L::resultPanel::kTxResultGemAmount, {1.6f, 0.45f}, "0",
                             28, o);

  GameObject& peekObject = Node(panelObject, "peekOption", L::resultPanel::kPeekOption, {4.6f, 1.0f});
  auto& peek = peekObject.AddComponent<PeekOption>();
  panel.peekOption = &peek;
  // The offer's button, caption and tags sit in a body of their own, apart from the close button,
  // which is a child of peekObject. Hiding the body takes the offer away and leaves the player a
  // way to close the panel.
  GameObject& body = Node(peekObject, "peekBody", L::resultPanel::kPeekBody, {2.0f, 0.8f});
  peek.body = &body;
  auto& peekButton = ButtonAt(body, "peekButton", {}, {1.8f, 0.6f}, "BtPeek", o);
  peekButton.onClick.Add([&peek] { peek.OnPeekButtonPressed(); });
  LocalizedLabel(body, "txTakeAPeek", L::resultPanel::kTxTakeAPeek, {2.0f, 0.3f}, S::TakeAPeek, 16, o);
  GameObject& adTag = Node(body, "adTag", L::resultPanel::kAdTag, {0.4f, 0.3f});
  Picture(adTag, "adTagIcon", {}, {0.4f, 0.3f}, "VideoIcon", o + 1);
  peek.adTag = &adTag;
  GameObject& prizeTag = Node(body, "prizeTag", L::resultPanel::kPrizeTag, {0.8f, 0.3f});
  Picture(prizeTag, "prizeTagIcon", L::resultPanel::kPrizeTagIcon, {0.25f, 0.25f}, "GemIcon", o + 1);
  // The prize is turned into text once, at build time, and no pointer to the label is kept; it
  // relies on PEEK_PRIZE staying the same while the scene lives.
  Label(prizeTag, "txPrize", L::resultPanel::kTxPrize, {0.6f, 0.3f}, std::to_string(Parameters::PEEK_PRIZE), 18, o + 1);
  peek.prizeTag = &prizeTag;
  // The close control: "Nope" while the offer stands, "Next game" after a press.
  auto& close = ButtonAt(peekObject, "closeResultButton", L::resultPanel::kCloseResultButton, {1.8f, 0.6f}, "BtNope",
                         o);
  close.onClick.Add([&panel] { panel.CloseResultPanel(); });
  peek.txCancel = &Label(close.gameObject(), "txCancel", {}, {1.7f, 0.5f}, "", 24, o + 1);
}

// Popups over a darkened background, the gem waiting panel, the dialog switcher.
// Over everything, even the gem wait: the one word that progress is not being kept.
void BuildSaveTroubleBanner(GameObject& ui) {
  // The gem wait uses kOrderWaitingPanel for its dark picture and one more for the circle, so plus
  // two is the first order above both; the text takes plus three.
  constexpr int kOrder = d::kOrderWaitingPanel + 2;
  GameObject& banner = Node(ui, "saveTroubleBanner", {0, d::kHeight / 2 - 1.3f, 0}, {d::kWidth, 0.9f});
  Picture(banner, "saveTroubleStrip", {}, {d::kWidth, 0.9f}, "BannerStrip", kOrder, {0.45f, 0.05f, 0.05f, 0.9f});
  auto& text = Label(banner, "txSaveTrouble", {}, {d::kWidth - 0.3f, 0.8f}, "", 18, kOrder + 1);
  // On a node of its own, because the banner starts switched off and the notice has to be able to
  // switch it on.
  auto& notice = ui.AddChild("SaveTroubleNotice").AddComponent<SaveTroubleNotice>();
  notice.banner = &banner;
  notice.txMessage = &text;
  banner.SetActive(false);
}

void BuildOverlays(GameObject& ui, Refs& r) {
  const Vec2 screen{d::kWidth, d::kHeight};
  GameObject& background = Node(ui, "popupBackground", {}, screen);
  auto& dim = background.AddComponent<engine::Image>();
  dim.sprite = engine::Sprite{"DimBackground", screen};
  dim.color = {0, 0, 0, 0.6f};
  dim.sortingOrder = d::kOrderPopupBackground;
  Fading(background);
  GameObject& popupObject = ui.AddChild("PopupManager");
  r.popups = &popupObject.AddComponent<PopupManager>();
  r.popups->background = &background;
  r.popups->popupTemplates = PopupTemplates();

  GameObject& waiting = Node(ui, "gemWaitingPanel", {}, screen);
  auto& wait = waiting.AddComponent<engine::Image>();
  wait.sprite = engine::Sprite{"DimBackground", screen};
  wait.color = {0, 0, 0, 0.7f};
  wait.sortingOrder = d::kOrderWaitingPanel;
  auto& waitFade = Fading(waiting);
  // Fading has given the node a canvas group, so the pointer is used without a test. The panel
  // covers the whole screen: merely transparent, it would still swallow taps, so blocking and
  // interaction are switched off along with the alpha.
  waiting.GetComponent<engine::CanvasGroup>()->SetAlpha(0);
  waiting.GetComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  waiting.GetComponent<engine::CanvasGroup>()->interactable = false;
  Picture(waiting, "loadingCircle", {}, {0.9f, 0.9f}, "LoadingCircle", d::kOrderWaitingPanel + 1)
      .gameObject()
      .AddComponent<LoadingCircle>();
  r.gems->waitingPanel = &waitFade;

  // Dialogs no operation opens; the switcher is there for scene controls.
  GameObject& dialogs = ui.AddChild("DialogManager");
  dialogs.AddComponent<CorvalenGame::TexasHoldEm::DialogManager>();
  for (const char* name : {"LeaveTableDialog", "NoChipDialog", "NoChipWithRVDialog", "HintDialog", "IntroDialog"}) {
    GameObject& dialog = Node(dialogs, name, {}, {4.6f, 2.8f});
    Fading(dialog);
    Picture(dialog, std::string(name) + "Panel", {}, {4.6f, 2.8f}, "DialogPanel", d::kOrderPopup).color.a = 1;
    // The dialogs stay active but invisible and deaf to taps, with the same three settings as the
    // waiting panel. Without them five panels would lie over each other in the middle of the
    // screen.
    dialog.GetComponent<engine::CanvasGroup>()->SetAlpha(0);
    dialog.GetComponent<engine::CanvasGroup>()->interactable = false;
    dialog.GetComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  }
}

// Fee panels of the two host markets; the game only ever switches them off.
void BuildFeePanels(GameObject& ui, Refs& r) {
  r.helper->FeePanelUS = &Node(ui, "FeePanelUS", {}, {4.0f, 1.0f});
  r.helper->FeePanelJP = &Node(ui, "FeePanelJP", {}, {4.0f, 1.0f});
  r.helper->FeePanelUS->SetActive(false);
  r.helper->FeePanelJP->SetActive(false);
}

}  // namespace

void BuildGameScene(engine::World& world, const GameOptions& options) {
  // Seeded before anything is built, so a random draw made while the scene comes up already
  // follows the seed. Without a seed the generator is left as it is.
  if (options.seed) world.random().Seed(*options.seed);
  // An option that is set wins, even when it is set to false; the Signals flag counts just when
  // the option is absent.
  const bool standAlone = options.standAlone.value_or(::Signals::IsVeltoStandAlone);
  world.Instantiate(
      [&](GameObject& root) {
        Refs r;
        GameObject& managers = root.AddChild("Managers");
        // Made first because BuildTable, BuildLobby and BuildTableUi register nodes with it: those
        // of the table go into atTable, those of the lobby into inLobby.
        r.mode = &managers.AddChild("TableModeSwitch").AddComponent<scene::TableModeSwitch>();
        BuildManagers(managers, r, standAlone);
        GameObject& table = root.AddChild("Table");
        GameObject& controller = table.AddChild("GamePlayManager");
        r.game = &controller.AddComponent<GamePlayManager>();
        // The helper and the mode switch were made before the game manager existed, so their links
        // to it are set here.
        r.helper->gamePlayManager = r.game;
        r.mode->game = r.game;
        BuildTable(table, r);
        GameObject& ui = root.AddChild("UICanvas");
        std::vector<engine::Handle<engine::Image>> chipImages;
        BuildStatusBar(ui, r);
        BuildLobby(ui, r);
        BuildTableUi(ui, r, chipImages);
        BuildResultPanel(ui, r);
        BuildFeePanels(ui, r);
        BuildOverlays(ui, r);
        BuildSaveTroubleBanner(ui);
        // Has to wait for BuildTableUi, which fills the list. The vector is moved, so the local
        // one must not be used after this.
        r.skins->chipImages = std::move(chipImages);

        // Last, so that every manager is set up when the emulated host starts talking.
        auto& emulator = root.AddChild("JavaActivityEmulator").AddComponent<Core::JavaActivityEmulator>(standAlone);
        // Exactly "JP" selects Japan; anything else, be it empty or lower case, falls back to US.
        emulator.country = options.country == "JP" ? CountryIndex::JP : CountryIndex::US;
        emulator.hasRewardedVideo = options.emulatorHasRewardedVideo;
        emulator.isDoubleRewardPeriod = options.emulatorDoubleReward;
        emulator.numCoin = options.emulatorGems;
        emulator.numHp = options.emulatorTickets;
        emulator.serverDelay = options.emulatorServerDelay;
      },
      engine::Vec3{}, "Game");
}

}  // namespace scene
