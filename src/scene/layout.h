#pragma once

#include "engine/math.h"
#include "scene/scene_data.h"

// Where each control of the scene sits, in world units from its parent's centre (y up);
// the rows of the screen are in scene_data.h. One namespace per part of the scene.
namespace scene::layout {

// The status bar, across the top: wallet, gems, tickets with the video refill, sound.
namespace statusBar {
inline constexpr engine::Vec3 kWalletIcon{-2.55f, 0, 0};
inline constexpr engine::Vec3 kTxNumChip{-1.75f, 0.08f, 0};
inline constexpr engine::Vec3 kCountdownPanelUS{-1.75f, -0.18f, 0};
inline constexpr engine::Vec3 kCountdownPanelJP = kCountdownPanelUS;  // one of the two shows
inline constexpr engine::Vec3 kGemIcon{-0.55f, 0, 0};
inline constexpr engine::Vec3 kTxGemAmount{0.05f, 0, 0};
inline constexpr engine::Vec3 kHpPanel{1.2f, 0, 0};
inline constexpr engine::Vec3 kTicketIcon{-0.55f, 0, 0};
inline constexpr engine::Vec3 kTxHpCount{-0.1f, 0.08f, 0};
inline constexpr engine::Vec3 kTxHpCountdown{-0.1f, -0.18f, 0};
inline constexpr engine::Vec3 kTicketVideoButton{0.5f, 0, 0};
inline constexpr engine::Vec3 kSoundButton{2.5f, 0, 0};
}  // namespace statusBar

// The lobby: the level selector's arrows and stakes, the first-open guide.
namespace lobby {
inline constexpr engine::Vec3 kMissionButton{-1.6f, data::kLobbyButtonsY, 0};
inline constexpr engine::Vec3 kChipShopButton{0.1f, data::kLobbyButtonsY, 0};
inline constexpr engine::Vec3 kClickDealButtonGuideGo{1.8f, data::kPlayButtonY + 0.1f, 0};  // beside Play
inline constexpr engine::Vec3 kTableDownButton{-2.25f, 0, 0};
inline constexpr engine::Vec3 kTableUpButton{2.25f, 0, 0};
inline constexpr engine::Vec3 kTxBigBlindCaption{-0.9f, 0.2f, 0};
inline constexpr engine::Vec3 kTxBigBlind{-0.9f, -0.12f, 0};
inline constexpr engine::Vec3 kTxBuyInCaption{0.9f, 0.2f, 0};
inline constexpr engine::Vec3 kTxBuyIn{0.9f, -0.12f, 0};
inline constexpr engine::Vec3 kTxGuide{0, -0.45f, 0};
}  // namespace lobby

// A bet on the table: the chip icon left of its amount.
namespace betSpot {
inline constexpr engine::Vec3 kIcon{-0.45f, 0, 0};
inline constexpr engine::Vec3 kAmount{0.25f, 0, 0};
}  // namespace betSpot

// A seat's stack: the chip icon left of its amount.
namespace stackSpot {
inline constexpr engine::Vec3 kIcon{-0.5f, 0, 0};
inline constexpr engine::Vec3 kText{0.2f, 0, 0};
}  // namespace stackSpot

// The table: the opponent's profile row, the action labels, the hand names, the action bar and the raise controls.
namespace tableUi {
// Fold left and raise right of call, this far from the centre.
inline constexpr float kActionButtonX = 1.9f;
inline constexpr engine::Vec3 kBuyInButton{2.2f, data::kPlayerSeatY - 0.5f, 0};  // under the player's stack
inline constexpr engine::Vec3 kOpponentPhoto{-2.2f, 0, 0};
inline constexpr engine::Vec3 kTxOpponentName{-1.05f, 0.15f, 0};
inline constexpr engine::Vec3 kTxOpponentRank{-1.05f, -0.2f, 0};
inline constexpr engine::Vec3 kOpponentInfoBubble{0.75f, 0, 0};
inline constexpr engine::Vec3 kLeaveButton{2.3f, 0, 0};
inline constexpr engine::Vec3 kWaitForOpponentMessage{-1.7f, 1.95f, 0};
inline constexpr engine::Vec3 kBankActionTransform{1.7f, 1.95f, 0};
inline constexpr engine::Vec3 kPlayerActionTransform{1.7f, -1.55f, 0};
inline constexpr engine::Vec3 kBankHandType{0, 3.3f, 0};
inline constexpr engine::Vec3 kPlayerHandType{0, -1.45f, 0};
inline constexpr engine::Vec3 kTxCallState{0, -0.5f, 0};
inline constexpr engine::Vec3 kDecreaseBetButton{-2.45f, 0, 0};
inline constexpr engine::Vec3 kRaiseBar{-0.85f, 0, 0};
inline constexpr engine::Vec3 kIncreaseBetButton{0.75f, 0, 0};
inline constexpr engine::Vec3 kMaxRaiseButton{1.5f, 0, 0};
inline constexpr engine::Vec3 kTxRaiseAmount{2.35f, 0, 0};
}  // namespace tableUi

// The table's read-outs beside the game's own: the pot, the price under the call control, the
// bank's last action where its waiting message shows, the free-mode badge, the hand log.
namespace tableInfo {
inline constexpr engine::Vec3 kTxPot{1.4f, data::kBankBetY, 0};  // right of the bank's bet
// Left-aligned in a box 0.9 wide whose left edge sits just right of the call control's own label.
inline constexpr engine::Vec3 kTxCallPrice{0.73f, -0.5f, 0};
inline constexpr engine::Vec3 kTxBankLast{-1.7f, 1.95f, 0};
inline constexpr engine::Vec3 kFreeModeBadge{-1.9f, 2.6f, 0};
inline constexpr engine::Vec3 kHandLogButton{2.3f, -0.6f, 0};    // under Leave, on the profile row
inline constexpr engine::Vec2 kHandLogPanel{5.0f, 4.6f};
inline constexpr engine::Vec3 kTxLogTitle{0, 1.95f, 0};
inline constexpr engine::Vec3 kTxLog{0, -0.25f, 0};
}  // namespace tableInfo

// The result panel over the table's lower half, with the reward and the peek offer.
namespace resultPanel {
inline constexpr engine::Vec3 kGameResultPanel{0, -2.3f, 0};
inline constexpr engine::Vec3 kTxResult{0, 1.3f, 0};
inline constexpr engine::Vec3 kReward{0, 0.45f, 0};
inline constexpr engine::Vec3 kTxGemNum{-1.0f, 0, 0};
inline constexpr engine::Vec3 kTxChipNum{1.0f, 0, 0};
inline constexpr engine::Vec3 kGemPanel{0, -0.25f, 0};
inline constexpr engine::Vec3 kResultGemIcon{-0.7f, 0, 0};
inline constexpr engine::Vec3 kTxResultGemAmount{0.3f, 0, 0};
inline constexpr engine::Vec3 kPeekOption{0, -1.15f, 0};
inline constexpr engine::Vec3 kPeekBody{-1.1f, 0, 0};
inline constexpr engine::Vec3 kTxTakeAPeek{0, 0.45f, 0};
inline constexpr engine::Vec3 kAdTag{0.85f, 0.25f, 0};
inline constexpr engine::Vec3 kPrizeTag = kAdTag;  // the video tag or the gem price, never both
inline constexpr engine::Vec3 kPrizeTagIcon{-0.25f, 0, 0};
inline constexpr engine::Vec3 kTxPrize{0.15f, 0, 0};
inline constexpr engine::Vec3 kCloseResultButton{1.2f, 0, 0};
}  // namespace resultPanel

// Every popup's close cross sits this far in from its top right corner.
inline constexpr float kCloseCrossInset = 0.3f;

// Popups, each from its centre.
namespace alert {
inline constexpr engine::Vec3 kTxBody{0, 0.4f, 0};
inline constexpr engine::Vec3 kAlertButton{0, -0.8f, 0};
}  // namespace alert

namespace info {
inline constexpr engine::Vec3 kTxTitle{0, 1.2f, 0};
inline constexpr engine::Vec3 kTxContent{0, 0.2f, 0};
inline constexpr engine::Vec3 kInfoButton{0, -1.1f, 0};
}  // namespace info

namespace buyIn {
inline constexpr engine::Vec3 kTxBody{0, 0.9f, 0};
inline constexpr engine::Vec3 kTxRestChip{0, 0.2f, 0};
inline constexpr engine::Vec3 kBtBuyIn{-1.1f, -0.9f, 0};
inline constexpr engine::Vec3 kBtLeave{1.1f, -0.9f, 0};
}  // namespace buyIn

namespace inGameBuyIn {
inline constexpr engine::Vec3 kTxBody{0, 0.7f, 0};
inline constexpr engine::Vec3 kTxRestChip{0, 0.1f, 0};
inline constexpr engine::Vec3 kInGameBuyInButton{0, -0.8f, 0};
}  // namespace inGameBuyIn

// The mission list: a title, three rows, the chip picture of the bonus reward.
namespace missions {
// Rows from the top, one under the other.
inline constexpr float kRowTopY = 1.2f;
inline constexpr float kRowStep = 1.1f;
inline constexpr engine::Vec3 kTxMissionTitle{0, 2.05f, 0};
inline constexpr engine::Vec3 kImgChip{-1.9f, -1.9f, 0};
inline constexpr engine::Vec3 kTxMission{-0.6f, 0.2f, 0};
inline constexpr engine::Vec3 kTxProgress{-0.6f, -0.25f, 0};
inline constexpr engine::Vec3 kBtClaim{1.75f, 0, 0};
inline constexpr engine::Vec3 kTxMission3Reward{-1.3f, -1.9f, 0};
}  // namespace missions

// The skin shop: a grid of cells, each with its picture, price and unlock button.
namespace skinShop {
// Cells three to a row, left to right, then down.
inline constexpr int kColumns = 3;
inline constexpr float kCellLeftX = -1.6f;
inline constexpr float kCellTopY = 1.1f;
inline constexpr float kCellStepX = 1.6f;
inline constexpr float kCellStepY = 2.0f;
inline constexpr engine::Vec3 kTxTitle{0, 2.4f, 0};
inline constexpr engine::Vec3 kImgSkin{0, 0.35f, 0};
inline constexpr engine::Vec3 kSelectButton = kImgSkin;
inline constexpr engine::Vec3 kSelectTick{0.4f, 0.7f, 0};
inline constexpr engine::Vec3 kTxPrize{0, -0.3f, 0};
inline constexpr engine::Vec3 kUnlockButton{0, -0.65f, 0};
inline constexpr engine::Vec3 kTxUnlockInfo{0, -0.95f, 0};
inline constexpr engine::Vec3 kImgLock = kImgSkin;  // covers the picture of a locked skin
}  // namespace skinShop

}  // namespace scene::layout
