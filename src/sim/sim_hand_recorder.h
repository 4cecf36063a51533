#pragma once
#include "engine/world.h"
#include "sim/sim_hand_history.h"
#include "sim/sim_report.h"
#include "sim/sim_scene_refs.h"

namespace sim {

// Builds the record of each hand from what the table does, and checks that every hand
// dealt has exactly one result within the time a hand may take.
class HandRecorder {
 public:
  HandRecorder(RunReport& run, double maxHandSeconds) : run_(run), maxHandSeconds_(maxHandSeconds) {}

  // A new game: nothing is in progress.
  void Attach(engine::World& world, const SceneRefs& refs);
  void Detach() { world_ = nullptr; }

  // The table's moments.
  void HandDealt(bool bankBoughtIn);
  void BankActed(HandAction::Kind kind);
  void PlayerActed(const HandAction& action);
  // False when the result belonged to no hand (a fault, reported).
  bool ResultSettled();
  // The player pressed the leave button at the table: the hand as it stands is the one
  // the leave ends, if it is confirmed (the table clears its cards when it closes).
  void PlayerLeaves();
  // Walking out ends the hand without a verdict: not a fault, and not a hand played.
  // True when a hand was left unfinished; Record() then holds it, with the leave.
  bool Abandon();

  // Once a frame: the bank's bet, the blinds, a hand running too long. Inline, as most
  // frames find nothing to do.
  void Observe() {
    if (pendingBank_.active) FinishBankAction();
    if (InProgress() && (!blindsSeen_ || (!tooLongReported_ && world_->clock().Time() - handStart_ > maxHandSeconds_)))
      ObserveHand();
  }

  bool InProgress() const { return open_ && !resultSeen_; }
  // For skipping frames: whether Observe has work that waits on the frames themselves,
  // and whether it reports the hand as too long on a frame at `time`.
  bool Waiting() const { return pendingBank_.active; }
  bool TooLongAt(double time) const { return InProgress() && !tooLongReported_ && time - handStart_ > maxHandSeconds_; }
  const HandRecord& Record() const { return record_; }
  // The street the table is on now.
  Street StreetNow() const;

 private:
  // What the player's last action was to the bank: a bet opens a street, a raise goes
  // over the bank's chips in it (the big blind before the flop).
  enum class Pressure { None, Bet, Raise };

  struct PendingBankAction {
    bool active = false;
    HandAction::Kind kind = HandAction::Kind::Call;
    Street street = Street::Preflop;
    int bankBetBefore = 0;
  };

  double Now() const { return world_->clock().Time(); }
  void ObserveHand();
  void FinishBankAction();
  void FillResult();
  void CountResult();

  RunReport& run_;
  double maxHandSeconds_;
  engine::World* world_ = nullptr;
  SceneRefs refs_;
  bool open_ = false;
  bool resultSeen_ = false;
  bool blindsSeen_ = false;
  bool tooLongReported_ = false;
  Pressure lastPlayerPressure_ = Pressure::None;
  bool leavePressed_ = false;
  Street leaveStreet_ = Street::Preflop;
  double handStart_ = 0;
  HandRecord record_;
  PendingBankAction pendingBank_;
};

}  // namespace sim
