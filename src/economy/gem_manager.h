#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "host/host_targets.h"

class FadeInOutEffect;

// Mirror of the host's gem balance and the game's only way to ask the host for gems or
// to spend them. Adding is optimistic (the panel counts up while the host settles the
// number); spending waits behind a full-screen panel for the host's confirmation, at most
// kConsumeTimeout seconds, and only a confirmed spend runs its follow-up.
//
// The host keeps the balance in its own store, so a request and what it is for (a claim, a
// won hand, a skin) land in two files. Every request is therefore journalled in the game's
// settings (Keys::STR_PENDING_GEMS) before the host hears of it, and the host is asked one
// request at a time, the next only once the last is answered. The one in flight carries
// the balance it was sent against, so after a kill the host's first balance report tells
// whether it was applied: an add not applied is sent again, a skin the host was paid for
// is unlocked, a spend the host never took is dropped.
class GemManager : public engine::Component, public CorvalenGame::Core::GemHostTarget {
 public:
  static inline thread_local GemManager* Instance = nullptr;

  static constexpr float kAddTransitionTime = 1.0f;
  static constexpr double kSyncPollInterval = 0.1;
  static constexpr double kConsumeTimeout = 10;
  // How long an add waits for the host's balance, and a restart for the host's first
  // report, before the queue moves on without it.
  static constexpr double kAnswerTimeout = 10;

  // One journalled request.
  struct Pending {
    enum class Kind { Earn, Skin, Spend };
    Kind kind = Kind::Earn;
    int amount = 0;
    int skin = -1;            // Skin: the index the spend unlocks
    std::optional<int> base;  // the balance the request was sent against; only the one in flight
    // This launch only.
    int id = 0;
    bool held = false;  // an add not to be asked for before AskForHeldGems
    bool sent = false;

    // The balance once the host has applied it.
    int Applied() const;
    bool operator==(const Pending& o) const {
      return kind == o.kind && amount == o.amount && skin == o.skin && base == o.base;
    }
  };
  // The journal's text: entries joined by ';', each "earn N", "skin N I" or "spend N", the
  // one in flight followed by " @B". Unreadable entries are left out.
  static std::string Format(const std::vector<Pending>& entries);
  static std::vector<Pending> Parse(const std::string& text);

  // Scene references.
  engine::Handle<engine::Text> txAmount;
  engine::Handle<FadeInOutEffect> waitingPanel;

  int Amount = 0;                     // last balance the host reported
  engine::Event<> consumeCallbackEvent;  // follow-ups of the pending spend

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void AskForGemFromServer(int n);
  // A reward owed from now on (journalled with the caller's own write), asked for, with its
  // count-up, only by AskForHeldGems. Returns its id, 0 for n <= 0.
  int HoldGems(int n);
  void AskForHeldGems(int id);
  void ConsumeGemFromServer(int n, std::function<void()> action);
  // Spends `price` on skin `skin`; once the host confirms, or a restart finds it paid, the
  // skin is unlocked.
  void BuySkin(int skin, int price);
  // Host messages: setGems, updateGemUI, onConsumeResultReceived.
  void SetAmount(int targetAmount) override;
  void UpdateGemPanel() override;
  void ConsumeCallback() override;

  engine::Routine NumberTransition(int originalAmount, int changeAmount, float transitionTime);
  engine::Routine WaitingForSync();
  engine::Routine TimeOutCheck();

  bool IsAdding() const { return addingRoutine.IsRunning(); }
  bool IsWaitingForConsume() const { return waitingRoutine.IsRunning(); }
  std::size_t PendingCount() const { return pending_.size(); }

 private:
  void Enqueue(Pending p);
  void Consume(Pending p, std::function<void()> action);
  void SendNext();
  void Answered();  // the request in flight is done with
  void Reconcile(int balance);
  void WriteJournal();
  engine::Routine AnswerTimeout();
  engine::Routine FirstReportTimeout();

  // The latest count-up: a report waits for it, not for an older one that ends first.
  engine::RoutineHandle addingRoutine;
  engine::RoutineHandle waitingRoutine;
  engine::RoutineHandle answerTimer_;
  std::deque<Pending> pending_;
  int nextId_ = 1;
  bool balanceKnown_ = false;  // a report came this launch
  bool reconciling_ = false;   // the journal's first request may have reached the host before a restart
  bool waitForReport_ = false;  // requests of an earlier launch wait for this launch's first report
};
