#pragma once
#include <array>

#include "engine/math.h"

// Designer data of the game scene: the opponents, the table levels' texts and
// percentages, where everything sits on the portrait table, and the drawing orders.
// World units: 10 tall, 5.625 wide, origin at the centre, y up.
namespace scene::data {

inline constexpr float kWidth = 5.625f;
inline constexpr float kHeight = 10.0f;

// Two opponents per level, in level order: a name and the photo sprite of the same index.
inline constexpr std::array<const char*, 8> kOpponentNames{
    "Lucky Lou", "Rookie Rita", "Steady Sam", "Chip Chloe", "Iron Ivan", "Sharp Sofia", "Royal Rex", "Diamond Dana"};
inline constexpr std::array<const char*, 8> kOpponentPhotos{"Avatar0", "Avatar1", "Avatar2", "Avatar3",
                                                           "Avatar4", "Avatar5", "Avatar6", "Avatar7"};
// A designer text in both of the game's languages; the scene shows the form of
// Localization's language at the moment it shows the text.
struct DesignerText {
  const char* en;
  const char* ja;
};

// Shown in brackets under the opponent's name, one per level.
inline constexpr std::array<DesignerText, 4> kRanks{
    {{"Beginner", "初心者"}, {"Regular", "常連"}, {"Expert", "上級者"}, {"Master", "達人"}}};
// The opponent's bubble when a table opens, and the lobby's fixed texts.
inline constexpr DesignerText kOpponentInfo{"Hold the photo to see me again.", "写真を長押しすると\nまた会えるよ。"};
inline constexpr DesignerText kBigBlindCaption{"BIG BLIND", "ビッグブラインド"};
inline constexpr DesignerText kBuyInCaption{"BUY-IN", "バイイン"};
inline constexpr DesignerText kLevelInfo{"Blinds: small = half the big blind. Both seats start with one buy-in.",
                                         "スモールブラインドはビッグブラインドの半分。\nどちらもバイイン1回分で始めます。"};
inline constexpr DesignerText kPlayGuide{"Tap to play!", "タップしてプレイ！"};
// The chance, in percent, that the bank plays a weak hand as a calling station. Loose at
// the cheap tables, where it pays off the player's good hands and punishes bluffs (the
// lesson a beginner needs), tightening with the stakes down to the compiled-in default
// of 5 at the top table, where bluffs start to work.
inline constexpr std::array<int, 4> kIrrationalPercentages{20, 15, 10, 5};

// Sorting orders. Cards use -1 (normal and highlighted), -3 (pushed below the dimming
// layer) and 1 (the bank's cards over the result panel); the dimming layer sits between.
// Everything of the table that the showdown dims (felt, slots, stacks, status bar,
// profile, action bar and raise controls, action labels) stays below -3, so that only
// the chosen cards and the hand-type labels stand out; kOrderTableUi + 4 is its top.
inline constexpr int kOrderFelt = -10;
inline constexpr int kOrderTableDecor = -9;
inline constexpr int kOrderTableUi = -8;
inline constexpr int kOrderCardPushedDown = -3;
inline constexpr int kOrderMiddleLayer = -2;
inline constexpr int kOrderCard = -1;
inline constexpr int kOrderUi = 0;
inline constexpr int kOrderResultPanel = 0;
inline constexpr int kOrderCardLifted = 1;
inline constexpr int kOrderHandTypes = 3;
inline constexpr int kOrderFlyingChips = 4;
inline constexpr int kOrderPopupBackground = 20;
inline constexpr int kOrderPopup = 21;
inline constexpr int kOrderWaitingPanel = 30;
static_assert(kOrderTableUi + 4 < kOrderCardPushedDown && kOrderCardPushedDown < kOrderMiddleLayer &&
              kOrderMiddleLayer < kOrderCard && kOrderCard < kOrderResultPanel && kOrderResultPanel < kOrderCardLifted);

inline constexpr engine::Vec2 kCardSize{0.9f, 1.26f};

// Rows of the screen.
inline constexpr float kStatusBarY = 4.55f;
inline constexpr float kLobbyButtonsY = 3.95f;
inline constexpr float kTitleY = 2.6f;
inline constexpr float kWelcomeY = 1.9f;
inline constexpr float kLevelSelectorY = 0.2f;
inline constexpr float kLevelInfoY = -0.6f;
inline constexpr float kPlayButtonY = -2.2f;
inline constexpr float kFreeModeButtonY = -3.2f;
inline constexpr float kBannerY = -4.4f;
inline constexpr float kProfileY = 3.9f;
inline constexpr float kBankSeatY = 2.55f;
inline constexpr float kBankBetY = 1.45f;
inline constexpr float kBoardY = 0.25f;
inline constexpr float kPlayerBetY = -0.95f;
inline constexpr float kPlayerSeatY = -2.15f;
inline constexpr float kActionBarY = -3.55f;
inline constexpr float kRaiseControlsY = -4.4f;
// The table's double-reward ticker, along the bottom edge under the raise controls.
inline constexpr float kTableMarqueeY = -4.85f;

// Seats: the first hole card at the anchor, the second half a card to its right.
inline constexpr engine::Vec3 kBankCards{-0.45f, kBankSeatY, 0};
inline constexpr engine::Vec3 kPlayerCards{-0.45f, kPlayerSeatY, 0};
inline constexpr float kHoleCardSpacing = -0.45f;
// Board: five cards 1.0 apart, left to right, centred.
inline constexpr engine::Vec3 kBoardCards{-2.0f, kBoardY, 0};
inline constexpr float kBoardCardSpacing = -1.0f;
// The shoe off the top right, the recycle point off the top left.
inline constexpr engine::Vec3 kShoe{3.4f, 5.6f, 0};
inline constexpr engine::Vec3 kRecycle{-3.4f, 5.6f, 0};
inline constexpr engine::Vec3 kBankStack{1.55f, kBankSeatY, 0};
inline constexpr engine::Vec3 kPlayerStack{1.55f, kPlayerSeatY, 0};

// Card flight: quicker than the template's defaults so a deal reads at a glance.
inline constexpr float kCardMoveSpeed = 12;
inline constexpr float kCardCloseSpeed = 4;
inline constexpr float kCardCloseDistance = 0.3f;
inline constexpr float kCardRecycleSpeed = 14;
inline constexpr float kCardFlipTime = 0.15f;

// Double-reward banners. The lobby's marquee counts in pixels of a 1080-wide canvas
// (its scroll width and speed are fixed); the table's in world units.
inline constexpr float kCanvasPixels = 1080;
inline constexpr float kTableMarqueeSpeed = 1.2f;

}  // namespace scene::data
