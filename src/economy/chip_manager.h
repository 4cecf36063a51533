#pragma once
#include <string>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "game/parameters.h"

// The player's chip wallet outside the table, in chip units (thousands of displayed
// chips). Below MAX_CHIPS it refills by 500 every 3 minutes of wall-clock time, across
// restarts too, and shows the time to the next refill. Nothing is loaded until the first
// language choice: until then the balance reads 0 and no refill runs.
class ChipManager : public engine::Component {
 public:
  static inline thread_local ChipManager* Instance = nullptr;

  static constexpr int MAX_CHIPS = Parameters::MAX_CHIP;
  static constexpr int kRecoverAmount = Parameters::NUM_RECOVER_AMOUNT;
  static constexpr int kRecoverIntervalSeconds = Parameters::RECOVER_TIME;  // recoverInterval
  static constexpr float kTransitionTime = 0.4f;

  // Scene references: the wallet text and the two countdown layouts.
  engine::Handle<engine::Text> txNumChip;
  engine::Handle<engine::Text> txCountdownJP;
  engine::Handle<engine::Text> txCountdownUS;
  engine::Handle<engine::GameObject> countdownPanelJP;
  engine::Handle<engine::GameObject> countdownPanelUS;
  // The layout in use, chosen by LocalizationSetup.
  engine::Handle<engine::Text> txCountdown;
  engine::Handle<engine::GameObject> countdownPanel;

  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  FrameUse Use() const override { return FrameUse::Timed; }
  std::int64_t FramesUntilDue(const engine::Clock& clock, double dt, std::int64_t limit) const override;
  void SkipFrames(std::int64_t frames, float dt) override;
  void OnDestroy() override;

  int GetNumChip() const { return numChip; }
  bool IsInitialized() const { return isInitialized; }
  // Takes the current table's buy-in; callers check the balance first.
  void CostJoinChip();
  void AddChip(int n);
  void RecoverOneChip();

  void LocalizationSetup();
  void Initialize();
  void SaveRecoverTime();
  void SetChipPanel();
  void SetCountdownPanel();

  engine::Routine NumberTransition(int originalAmount, int changeAmount, float transitionTime);

  // When the next refill falls due, at the second precision it is stored with.
  engine::DateTime RecoverTime() const;
  // Seconds to the next refill as the last frame computed it.
  double RecoverCountdown() const { return recoverCountdown; }
  // "mm:ss" from the minutes and seconds components of a span; "hh:mm:ss" from an hour on.
  static std::string CountdownText(double seconds);

 private:
  double Now() const;
  int TableBuyIn() const;
  void WriteNumChip();
  void UpdateWanted();
  void LimitDueTime();
  // Whether `countdown` truncates to the whole seconds shown, by the span of those: the test
  // runs every frame and skip, the truncation only when the text changes.
  bool ShowsSecondOf(double countdown) const {
    const double w = countdownShown_;
    if (w > 0) return countdown >= w && countdown < w + 1;
    if (w < 0) return countdown > w - 1 && countdown <= w;
    return countdown > -1 && countdown < 1;
  }

  // Local wall clock in DateTime's seconds, with the fraction a countdown needs.
  double recoverTime = 0;
  double recoverCountdown = 0;
  int numChip = 0;
  bool isInitialized = false;
  // What the countdown text shows (whole seconds) and where, so an unchanged text is not rebuilt.
  const engine::Text* countdownShownOn_ = nullptr;
  double countdownShown_ = 0;
  bool subscribed_ = false;
};
