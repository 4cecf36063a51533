#include "economy/gem_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <utility>

#include "economy/skin_manager.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/keys.h"
#include "game/utilities.h"
#include "host/java_activity.h"
#include "ui/fade_in_out_effect.h"

using CorvalenGame::Core::GemHostTarget;
using CorvalenGame::Core::JavaActivity;

namespace {

using Pending = GemManager::Pending;

const char* KindName(Pending::Kind k) {
  switch (k) {
    case Pending::Kind::Earn: return "earn";
    case Pending::Kind::Skin: return "skin";
    case Pending::Kind::Spend: return "spend";
  }
  return "earn";
}

std::string Describe(const Pending& p) {
  return std::string(KindName(p.kind)) + " " + std::to_string(p.amount) + (p.kind == Pending::Kind::Skin ? " for skin " + std::to_string(p.skin) : "");
}

// A whole decimal int and nothing else.
bool ReadInt(const std::string& word, int& out) {
  if (word.empty()) return false;
  std::size_t used = 0;
  try {
    const long long v = std::stoll(word, &used);
    if (used != word.size() || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int GemManager::Pending::Applied() const {
  // The host's own arithmetic keeps sums inside 32 bits.
  const std::int64_t delta = kind == Kind::Earn ? amount : -static_cast<std::int64_t>(amount);
  const std::int64_t sum = static_cast<std::int64_t>(base.value_or(0)) + delta;
  return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string GemManager::Format(const std::vector<Pending>& entries) {
  std::string out;
  for (const Pending& p : entries) {
    if (!out.empty()) out += ';';
    out += KindName(p.kind);
    out += ' ' + std::to_string(p.amount);
    if (p.kind == Pending::Kind::Skin) out += ' ' + std::to_string(p.skin);
    if (p.sent) out += p.base ? " @" + std::to_string(*p.base) : std::string(" @?");
  }
  return out;
}

std::vector<Pending> GemManager::Parse(const std::string& text) {
  std::vector<Pending> out;
  std::stringstream all(text);
  std::string entry;
  while (std::getline(all, entry, ';')) {
    std::istringstream in(entry);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    Pending p;
    std::size_t i = 0;
    bool ok = !words.empty();
    if (ok) {
      const std::string& kind = words[i++];
      if (kind == "earn") p.kind = Pending::Kind::Earn;
      else if (kind == "skin") p.kind = Pending::Kind::Skin;
      else if (kind == "spend") p.kind = Pending::Kind::Spend;
      else ok = false;
    }
    ok = ok && i < words.size() && ReadInt(words[i++], p.amount) && p.amount > 0;
    if (ok && p.kind == Pending::Kind::Skin) ok = i < words.size() && ReadInt(words[i++], p.skin) && p.skin >= 0;
    if (ok && i < words.size() && words[i].front() == '@') {
      p.sent = true;
      const std::string b = words[i++].substr(1);
      int base = 0;
      if (b == "?") p.base.reset();
      else if (ReadInt(b, base)) p.base = base;
      else ok = false;
    }
    ok = ok && i == words.size();
    if (ok) out.push_back(p);
    else if (!entry.empty()) engine::Log::Write("Unreadable gem request in the settings, left out: " + entry);
  }
  return out;
}

void GemManager::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  GemHostTarget::Instance = this;
  // Requests an earlier launch left: only the first can have reached the host.
  for (Pending p : Parse(world().settings().GetString(Keys::STR_PENDING_GEMS))) {
    if (!pending_.empty()) p.sent = false, p.base.reset();
    p.id = nextId_++;
    pending_.push_back(p);
  }
  reconciling_ = !pending_.empty() && pending_.front().sent;
  waitForReport_ = !pending_.empty();
}

void GemManager::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  if (GemHostTarget::Instance == this) GemHostTarget::Instance = nullptr;
}

void GemManager::Start() {
  if (Instance != this) return;
  UpdateGemPanel();
  if (waitForReport_) StartRoutine(FirstReportTimeout());
}

void GemManager::AskForGemFromServer(int n) { AskForHeldGems(HoldGems(n)); }

int GemManager::HoldGems(int n) {
  if (n <= 0) return 0;
  Pending p;
  p.kind = Pending::Kind::Earn;
  p.amount = n;
  p.held = true;
  p.id = nextId_++;
  Enqueue(p);
  return p.id;
}

void GemManager::AskForHeldGems(int id) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id && p.held; });
  if (id == 0 || it == pending_.end()) return;
  it->held = false;
  addingRoutine = StartRoutine(NumberTransition(Amount, it->amount, kAddTransitionTime));
  SendNext();
}

void GemManager::Enqueue(Pending p) {
  pending_.push_back(std::move(p));
  WriteJournal();
  SendNext();
}

void GemManager::WriteJournal() {
  auto& store = world().settings();
  if (pending_.empty()) {
    store.DeleteKey(Keys::STR_PENDING_GEMS);
    return;
  }
  store.SetString(Keys::STR_PENDING_GEMS, Format({pending_.begin(), pending_.end()}));
}

// One request at a time: with one in flight, the host's balance after a kill is either the
// balance it was sent against or that balance changed by it, never a sum two requests share.
void GemManager::SendNext() {
  if (pending_.empty() || waitForReport_) return;
  Pending& head = pending_.front();
  if (head.sent || head.held) return;
  head.sent = true;
  head.base = balanceKnown_ ? std::optional<int>(Amount) : std::nullopt;
  // The journal goes to disk with the host call (every call saves first).
  WriteJournal();
  const Pending sent = head;
  if (sent.kind == Pending::Kind::Earn) answerTimer_ = StartRoutine(AnswerTimeout());
  if (!JavaActivity::Instance) {
    engine::Log::Write(sent.kind == Pending::Kind::Earn ? "No JavaActivity for AskForGem" : "No JavaActivity for ConsumeGems");
  } else if (sent.kind == Pending::Kind::Earn) {
    JavaActivity::Instance->AskForGem(sent.amount);
  } else {
    JavaActivity::Instance->ConsumeGems(sent.amount);
  }
}

void GemManager::Answered() {
  answerTimer_.Stop();
  if (!pending_.empty()) pending_.pop_front();
  WriteJournal();
}

engine::Routine GemManager::AnswerTimeout() {
  co_await engine::Seconds(kAnswerTimeout);
  // The host had the request; without its balance the next one goes on from the last known.
  if (!pending_.empty() && pending_.front().sent && pending_.front().kind == Pending::Kind::Earn) {
    engine::Log::Write("The host did not answer a request for " + std::to_string(pending_.front().amount) + " gems");
    pending_.pop_front();
    WriteJournal();
  }
  SendNext();
}

engine::Routine GemManager::FirstReportTimeout() {
  co_await engine::Seconds(kAnswerTimeout);
  if (!waitForReport_) co_return;
  engine::Log::Write("No gem balance from the host; the requests kept from the last launch go on without it");
  waitForReport_ = false;
  if (reconciling_) {
    // Without a balance nothing tells whether it was applied: nothing is paid twice.
    reconciling_ = false;
    engine::Log::Write("Gem request of the last launch taken as done: " + Describe(pending_.front()));
    pending_.pop_front();
    WriteJournal();
  }
  SendNext();
}

// The host's first report after a restart, against the request that may have reached it.
void GemManager::Reconcile(int balance) {
  reconciling_ = false;
  Pending head = pending_.front();
  pending_.pop_front();
  const bool applied = head.base && balance == head.Applied();
  const bool notApplied = head.base && balance == *head.base && !applied;
  switch (head.kind) {
    case Pending::Kind::Earn:
      if (notApplied) {
        // Asked again, against the balance just reported.
        head.sent = false;
        head.base.reset();
        pending_.push_front(head);
      } else if (!applied) {
        engine::Log::Write("Gem balance " + std::to_string(balance) + " tells nothing of the last launch's " + Describe(head) +
                           "; taken as done");
      }
      break;
    case Pending::Kind::Skin:
      if (applied) {
        SkinManager::UnlockSkin(world().settings(), head.skin);
        if (SkinManager::Instance) SkinManager::Instance->updateCallback.Invoke();
      } else if (!notApplied) {
        engine::Log::Write("Gem balance " + std::to_string(balance) + " tells nothing of the last launch's " + Describe(head) +
                           "; not unlocked");
      }
      break;
    case Pending::Kind::Spend:
      break;  // its follow-up belonged to the hand the restart ended
  }
  WriteJournal();
}

engine::Routine GemManager::NumberTransition(int originalAmount, int changeAmount, float transitionTime) {
  float elapsed = 0;
  while (elapsed < transitionTime) {
    const double shown = originalAmount + static_cast<double>(changeAmount) * (elapsed / transitionTime);
    // A host balance near the top of int plus a reward must not wrap to a negative text.
    constexpr double kTop = std::numeric_limits<int>::max(), kBottom = std::numeric_limits<int>::min();
    if (txAmount) txAmount->text = Utilities::GetGemFormat(static_cast<int>(std::clamp(shown, kBottom, kTop)));
    co_await engine::TweenFrame(elapsed, transitionTime);
  }
  // The host's balance report writes the final number, not this routine.
}

void GemManager::SetAmount(int targetAmount) {
  Amount = targetAmount;
  if (addingRoutine.IsRunning()) {
    StartRoutine(WaitingForSync());
  } else {
    UpdateGemPanel();
  }
  balanceKnown_ = true;
  waitForReport_ = false;
  if (reconciling_) {
    Reconcile(targetAmount);
  } else if (!pending_.empty() && pending_.front().sent && pending_.front().kind == Pending::Kind::Earn) {
    // The host answers an add with its new balance; the one it was sent against is a report
    // of something else.
    const Pending& head = pending_.front();
    if (!head.base || targetAmount != *head.base || head.Applied() == *head.base) Answered();
  }
  SendNext();
}

engine::Routine GemManager::WaitingForSync() {
  while (addingRoutine.IsRunning()) co_await engine::Seconds(kSyncPollInterval);
  UpdateGemPanel();
}

void GemManager::UpdateGemPanel() {
  if (txAmount) txAmount->text = Utilities::GetGemFormat(Amount);
}

void GemManager::ConsumeGemFromServer(int n, std::function<void()> action) {
  Pending p;
  p.kind = Pending::Kind::Spend;
  p.amount = n;
  Consume(p, std::move(action));
}

void GemManager::BuySkin(int skin, int price) {
  Pending p;
  p.kind = Pending::Kind::Skin;
  p.amount = price;
  p.skin = skin;
  Consume(p, [skin] {
    if (SkinManager::Instance) SkinManager::Instance->UnlockSkin(skin);
  });
}

void GemManager::Consume(Pending p, std::function<void()> action) {
  if (p.amount <= 0) return;
  if (waitingPanel) waitingPanel->Show();
  consumeCallbackEvent.Add(std::move(action));
  waitingRoutine = StartRoutine(TimeOutCheck());
  p.id = nextId_++;
  Enqueue(p);
}

engine::Routine GemManager::TimeOutCheck() {
  co_await engine::Seconds(kConsumeTimeout);
  if (waitingPanel) waitingPanel->Hide();
  // A spend the host did not confirm in time never runs its follow-up, nor does a restart
  // complete it.
  consumeCallbackEvent.Clear();
  auto spend = std::find_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.kind != Pending::Kind::Earn; });
  if (spend != pending_.end()) {
    pending_.erase(spend);
    WriteJournal();
  }
  SendNext();
}

void GemManager::ConsumeCallback() {
  if (!waitingRoutine.IsRunning()) {
    consumeCallbackEvent.Clear();  // late or unasked: runs nothing
    return;
  }
  if (pending_.empty() || !pending_.front().sent || pending_.front().kind == Pending::Kind::Earn) {
    // The spend still waits behind an add: the host cannot have taken it.
    engine::Log::Write("A spend confirmed before it was asked; ignored");
    return;
  }
  // Taken out first, so a follow-up that starts another spend keeps that spend's own
  // action, timer and panel.
  engine::RoutineHandle timer = waitingRoutine;
  engine::Event<> actions;
  std::swap(actions, consumeCallbackEvent);
  // Out of the journal in the same write as what the follow-up changes.
  Answered();
  actions.Invoke();
  timer.Stop();
  if (!waitingRoutine.IsRunning() && waitingPanel) waitingPanel->Hide();
  SendNext();
}
