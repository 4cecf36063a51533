/*
 * Kills the process at a chosen settings write, so that a restart can be tested from exactly that
 * state. The constructor hooks into the settings store, which reports a flush once before and once
 * after the write. The first report compares the new entries with the last ones written and turns
 * the differences into moments, counted by kind; the second records the entries as written. Either
 * one can reach the kill point, depending on its `before` flag.
 */
#include "sim/sim_kill_switch.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game/keys.h"
#include "host/java_activity_emulator.h"

namespace sim {
namespace {

// Indexed by the enum's value, so the order must match DurableMoment and both must grow together.
constexpr const char* kNames[kDurableMomentCount] = {"claim",  "skin-unlock", "skin-select", "buy-in",  "leave", "result",
                                                     "refill", "stack",       "tickets",     "gems",    "win"};

// An absent key reads as `absent`, so a first write of a value is no change.
std::int64_t Int(const StoreEntries& e, const char* key, std::int64_t absent) {
  // A value of another type than int32 also reads as `absent`.
  auto it = e.find(key);
  if (it == e.end()) return absent;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : absent;
}

// Lies far below the int32 range, so no stored value can be mistaken for a missing key.
constexpr std::int64_t kAbsent = -(1LL << 40);

bool Changed(const StoreEntries& before, const StoreEntries& after, const char* key) {
  const std::int64_t b = Int(before, key, kAbsent), a = Int(after, key, kAbsent);
  // A key that disappears counts as changed, one that appears does not.
  return b != kAbsent && a != b;
}

StoreEntries ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  StoreEntries out;
  // A file that cannot be opened yields an empty map, the state before a first launch.
  if (in) engine::SettingsStore::Decode(text.str(), out);
  return out;
}

}  // namespace

const char* MomentName(DurableMoment m) { return kNames[static_cast<int>(m)]; }

std::optional<DurableMoment> ParseMoment(const std::string& name) {
  for (int i = 0; i < kDurableMomentCount; ++i)
    if (name == kNames[i]) return static_cast<DurableMoment>(i);
  return std::nullopt;
}

std::vector<DurableMoment> Classify(bool hostFile, const StoreEntries& before, const StoreEntries& after) {
  std::vector<DurableMoment> out;
  if (hostFile) {
    if (Changed(before, after, "tickets")) out.push_back(DurableMoment::Tickets);
    if (Changed(before, after, "gems")) out.push_back(DurableMoment::Gems);
    return out;
  }
  const char* claims[] = {Keys::INT_MISSION1_CLAIMED, Keys::INT_MISSION2_CLAIMED, Keys::INT_MISSION3_CLAIMED};
  for (const char* key : claims) {
    // A missing flag reads as 0 here, so unlike with Changed the first write of a claimed flag
    // counts. Several missions claimed in one flush still make one Claim.
    if (Int(before, key, 0) == 0 && Int(after, key, 0) != 0) {
      out.push_back(DurableMoment::Claim);
      break;
    }
  }
  if (Changed(before, after, Keys::INT_AVAILABLE_CHIP_SKIN)) out.push_back(DurableMoment::SkinUnlock);
  if (Changed(before, after, Keys::INT_CHIP_SKIN_INDEX)) out.push_back(DurableMoment::SkinSelect);
  const std::int64_t stackBefore = Int(before, Keys::INT_TABLE_STACK, 0), stackAfter = Int(after, Keys::INT_TABLE_STACK, 0);
  const std::int64_t walletBefore = Int(before, Keys::INT_NUM_CHIP, kAbsent), walletAfter = Int(after, Keys::INT_NUM_CHIP, kAbsent);
  const bool walletKnown = walletBefore != kAbsent;
  // At most one of the three applies, the narrower ones first. Stack 0 to 500 with the wallet
  // falling is a buy-in; stack 700 to 0 with the wallet rising is a leave; stack 700 to 0 with the
  // wallet unchanged is a plain Stack.
  if (stackAfter > stackBefore && walletKnown && walletAfter < walletBefore) out.push_back(DurableMoment::BuyIn);
  else if (stackBefore > 0 && stackAfter == 0 && walletKnown && walletAfter > walletBefore) out.push_back(DurableMoment::Leave);
  else if (stackAfter != stackBefore) out.push_back(DurableMoment::Stack);
  if (Changed(before, after, Keys::INT_DAILY_GAME_PLAY)) {
    out.push_back(DurableMoment::Result);
    // Only a won hand adds to the day's chips won.
    if (Int(after, Keys::INT_DAILY_CHIP_EARN, 0) > Int(before, Keys::INT_DAILY_CHIP_EARN, 0)) out.push_back(DurableMoment::Win);
  }
  // A rise of the wallet alone is not enough: the saved refill time must move too, and the stack
  // must stay as it was.
  if (walletKnown && walletAfter > walletBefore && stackAfter == stackBefore &&
      Changed(before, after, Keys::INT_RECOVER_SECOND_CHIP) + Changed(before, after, Keys::INT_RECOVER_MINUTE_CHIP) +
              Changed(before, after, Keys::INT_RECOVER_HOUR_CHIP) + Changed(before, after, Keys::INT_RECOVER_DAY_CHIP) >
          0)
    out.push_back(DurableMoment::Refill);
  return out;
}

// "buy-in:3:before" gives BuyIn, 3 and true; "buy-in:3" and "buy-in:3:after" mean the same. A
// missing count, an unknown name or trailing characters give nullopt.
std::optional<KillPoint> KillPoint::Parse(const std::string& text) {
  KillPoint k;
  const auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const auto moment = ParseMoment(text.substr(0, colon));
  if (!moment) return std::nullopt;
  k.moment = *moment;
  std::string rest = text.substr(colon + 1);
  const auto second = rest.find(':');
  if (second != std::string::npos) {
    const std::string side = rest.substr(second + 1);
    if (side == "before") k.before = true;
    else if (side != "after") return std::nullopt;
    rest = rest.substr(0, second);
  }
  char* end = nullptr;
  k.nth = std::strtoll(rest.c_str(), &end, 10);
  if (rest.empty() || *end != '\0' || k.nth < 1) return std::nullopt;
  return k;
}

KillSwitch::KillSwitch(KillPoint at) : at_(at) {
  // The watcher is static and holds `this`, so one switch can be active at a time and it must stay
  // at its address; the destructor takes the hook out again.
  engine::SettingsStore::flushWatcher = [this](const engine::SettingsStore& store, bool durable) {
    Watch(store, durable);
  };
}

KillSwitch::~KillSwitch() { engine::SettingsStore::flushWatcher = nullptr; }

void KillSwitch::Watch(const engine::SettingsStore& store, bool durable) {
  const std::filesystem::path& file = store.File();
  if (!durable) {
    // This read has to happen in the call before the write, as afterwards the old contents are
    // gone. Each path has its own entry, which keeps the game's and the host's file apart.
    auto it = lastWritten_.find(file);
    // The file as it is before the first write of this process.
    if (it == lastWritten_.end()) it = lastWritten_.emplace(file, ReadFile(file)).first;
    const bool host = file.filename() == CorvalenGame::Core::JavaActivityEmulator::kHostFileName;
    pending_ = Classify(host, it->second, store.Entries());
  } else {
    lastWritten_[file] = store.Entries();
    if (written) written(store);
  }
  for (DurableMoment m : pending_) {
    std::int64_t& count = counts_[static_cast<int>(m)];
    // Counted only on the first of the two calls, so both see the same number. For "stack:2" the
    // second Stack flush raises the count to 2, passes the check below while not yet durable, and
    // is killed in the call after the write.
    if (!durable) ++count;
    if (m != at_.moment || count != at_.nth || durable == at_.before) continue;
    // SIGKILL runs no destructors and flushes no buffers, so lastWords must have its note fully
    // out before it returns.
    if (lastWords) lastWords(at_);
    ::kill(::getpid(), SIGKILL);
  }
  if (durable) pending_.clear();
}

}  // namespace sim
