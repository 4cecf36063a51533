#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// What a simulator run counted. Chip amounts are in chip units, thousands of the chips the
// game shows (the names ending in K).
struct SimReport {
  // The run as asked.
  std::string strategy;
  int level = 0;
  bool freeMode = false;
  int fps = 60;
  std::uint64_t seed = 0;
  int jobs = 1;  // games played at once, each with a seed of its own derived from `seed`

  // Every hand dealt ends one way: handsPlayed = showdownWins + showdownLosses +
  // showdownTies + playerFolds + bankFolds, and handsDealt = handsPlayed + handsAbandoned.
  std::int64_t handsPlayed = 0;  // hands with a verdict; what --hands counts
  double realSeconds = 0;
  double virtualSeconds = 0;
  std::int64_t virtualFrames = 0;  // frames of virtual time
  std::int64_t framesStepped = 0;  // of those, the ones the game ran (the rest had nothing to do)

  // Verdicts from the player's side.
  std::int64_t showdownWins = 0;
  std::int64_t showdownLosses = 0;
  std::int64_t showdownTies = 0;
  std::int64_t playerFolds = 0;
  std::int64_t bankFolds = 0;       // the bank gave up the hand
  std::int64_t handsAbandoned = 0;  // dealt, then left unfinished by leaving the table
  std::int64_t showdowns = 0;       // showdownWins + showdownLosses + showdownTies

  // The player's bets (the first chips into a street) and raises (over the bank's chips in
  // the street, the big blind included), and the bank folds that answered each. The bank
  // folds only to one of them: bankFoldsToBets + bankFoldsToRaises = bankFolds.
  std::int64_t playerBets = 0;
  std::int64_t playerRaises = 0;
  std::int64_t bankFoldsToBets = 0;
  std::int64_t bankFoldsToRaises = 0;

  std::int64_t chipsWonK = 0;  // the player's net over all hands dealt, in thousands of chips
  std::int64_t gemsEarned = 0;  // gems the result panel awarded for won hands
  std::int64_t missionsCompleted = 0;  // mission rewards claimed
  std::int64_t missionGems = 0;
  std::int64_t missionChipsK = 0;  // thousands of chips

  std::int64_t interstitialRequests = 0;
  std::int64_t interstitialsSkippedByCooldown = 0;
  std::int64_t interstitialsSkippedAfterVideo = 0;
  std::int64_t interstitialsShown = 0;

  std::int64_t ticketsSpent = 0;
  std::int64_t refillVideosWatched = 0;
  std::int64_t walletWaits = 0;           // times the wallet could not pay a buy-in and recovery was awaited
  double walletWaitVirtualSeconds = 0;    // virtual time spent waiting for it
  std::int64_t walletRecoveries = 0;      // refills of 500 the wallet received

  std::int64_t tablesOpened = 0;
  std::int64_t playerBuyIns = 0;  // buy-ins at the table after the first
  std::int64_t bankBuyIns = 0;    // the bank's own top-ups at a deal
  std::int64_t opponentLeft = 0;  // times the opponent left the table
  std::int64_t leaves = 0;        // times the player left a table with the leave button
  std::int64_t relaunches = 0;    // the game restarted on a new day

  std::int64_t invariantViolations = 0;
  std::vector<std::string> violations;  // the first few, for the report
  std::string stoppedEarly;             // why the run ended before its hands, or empty

  std::int64_t HandsDealt() const { return handsPlayed + handsAbandoned; }
  double HandsPerSecond() const { return realSeconds > 0 ? static_cast<double>(handsPlayed) / realSeconds : 0; }
  double Per100(std::int64_t v) const { return handsPlayed ? 100.0 * static_cast<double>(v) / static_cast<double>(handsPlayed) : 0; }
  double Share(std::int64_t v) const { return handsPlayed ? static_cast<double>(v) / static_cast<double>(handsPlayed) : 0; }
  double VirtualSecondsPerHand() const { return handsPlayed ? virtualSeconds / static_cast<double>(handsPlayed) : 0; }
  double PerHand(std::int64_t v) const { return handsPlayed ? static_cast<double>(v) / static_cast<double>(handsPlayed) : 0; }

  // The report for people, several aligned lines.
  std::string ToText() const;
};

// The report as a run fills it in: the jobs of the simulator count into `report`, and
// faults and the reason to stop go through here.
class RunReport {
 public:
  static constexpr std::size_t kViolationsKept = 20;

  SimReport report;
  // Whether a hand is dealt and has no result yet: a violation then names that hand.
  std::function<bool()> handInProgress;

  void Violation(std::string what);
  void Stop(std::string why);
  bool Stopped() const { return stopped_; }

  // The emulated host's calls (interstitials, tickets, videos) and the game's own words
  // for what must never happen, as the log writes them.
  void CountLogLine(std::string_view line);

 private:
  bool stopped_ = false;
};

}  // namespace sim
