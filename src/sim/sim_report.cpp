/*
 * Gathers what happens during a run into a SimReport and prints it. Log lines come in through
 * CountLogLine, which raises a counter or, for a fault the game wrote, passes the line to
 * Violation. Stop records why a run should end, but ending it is up to the caller that asks
 * Stopped. ToText only reads the counts and works out rates and shares as it prints, so a report
 * merged from several jobs prints the same way as a single one.
 */
#include "sim/sim_report.h"

#include <cstdio>
#include <string>

namespace sim {
namespace {

std::string Fixed(double v, int decimals) {
  char buf[64];
  // snprintf cuts off what does not fit in the buffer, so an extreme value is shortened rather
  // than written past the end.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Takes a fraction, not a percentage: 0.125 prints as "12.5 %".
std::string Percent(double share) { return Fixed(100.0 * share, 1) + " %"; }

std::string Duration(double seconds) {
  // Fractions of a second are dropped. 93784 seconds print as "1d 02:03:04".
  const auto total = static_cast<long long>(seconds);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lldd %02lld:%02lld:%02lld", total / 86400, total / 3600 % 24, total / 60 % 60,
                total % 60);
  return buf;
}

}  // namespace

std::string SimReport::ToText() const {
  std::string s;
  auto line = [&](const std::string& label, const std::string& value) {
    std::string l = label + ":";
    // Values start at column 35; a longer label is not cut but pushes its value to the right.
    if (l.size() < 34) l.append(34 - l.size(), ' ');
    s += l + value + "\n";
  };
  auto n = [](std::int64_t v) { return std::to_string(v); };

  line("Strategy", strategy + ", level " + std::to_string(level) + (freeMode ? ", free mode" : "") + ", seed " +
                       std::to_string(seed) + ", " + std::to_string(fps) + " fps");
  if (jobs > 1) line("Jobs", std::to_string(jobs) + " games at once, seeds derived from " + std::to_string(seed));
  // The dealt count appears only when hands were abandoned, as otherwise it equals the hands
  // played.
  line("Hands played", n(handsPlayed) + (handsAbandoned ? " (" + n(HandsDealt()) + " dealt)" : std::string()));
  line("Real hands per second", Fixed(HandsPerSecond(), 0) + " (" + Fixed(realSeconds, 2) + " s)");
  line("Showdowns won / lost / tied", n(showdownWins) + " / " + n(showdownLosses) + " / " + n(showdownTies));
  line("Player folds", n(playerFolds) + " (" + Percent(Share(playerFolds)) + ")");
  line("Bank folds", n(bankFolds) + " (" + Percent(Share(bankFolds)) + ")");
  auto answered = [&](std::int64_t folds, std::int64_t of, const char* what) {
    // With no bets or raises the share prints as 0 rather than dividing by zero.
    return n(folds) + " of " + n(of) + " " + what + " (" +
           Percent(of ? static_cast<double>(folds) / static_cast<double>(of) : 0) + ")";
  };
  line("Bank folds to bets", answered(bankFoldsToBets, playerBets, "bets"));
  line("Bank folds to raises", answered(bankFoldsToRaises, playerRaises, "raises"));
  line("Hands reaching the showdown", Percent(Share(showdowns)) + " (" + n(showdowns) + ")");
  // 250K won over 500 hands prints as "50.0K (net 250K)". The divisor is the hands played, so
  // abandoned hands are not in it.
  line("Chips won per 100 hands", Fixed(Per100(chipsWonK), 1) + "K (net " + n(chipsWonK) + "K)");
  line("Gems earned per 100 hands", Fixed(Per100(gemsEarned), 1) + " (" + n(gemsEarned) + " from hands, " +
                                        n(missionGems) + " from missions)");
  line("Missions completed", n(missionsCompleted) + " (" + n(missionChipsK) + "K chips paid)");
  line("Interstitial requests", n(interstitialRequests) + " (" + n(interstitialsSkippedByCooldown) +
                                    " skipped by the cooldown, " + n(interstitialsSkippedAfterVideo) +
                                    " after a video, " + n(interstitialsShown) + " shown)");
  line("Tickets spent", n(ticketsSpent));
  line("Refill videos watched", n(refillVideosWatched));
  line("Waits for the wallet's recovery", n(walletWaits) + " (" + Duration(walletWaitVirtualSeconds) + " virtual, " +
                                              n(walletRecoveries) + " refills)");
  line("Tables opened", n(tablesOpened) + " (" + n(playerBuyIns) + " player buy-ins, " + n(bankBuyIns) +
                            " bank buy-ins, " + n(opponentLeft) + " opponents left)");
  if (leaves) line("Leaves", n(leaves) + " (" + n(handsAbandoned) + " hands left unfinished)");
  if (relaunches) line("Restarts on a new day", n(relaunches));
  line("Virtual time per hand", Fixed(VirtualSecondsPerHand(), 2) + " s");
  line("Virtual time in all", Duration(virtualSeconds));
  line("Frames per hand", Fixed(PerHand(virtualFrames), 0) + " of virtual time, " + Fixed(PerHand(framesStepped), 0) +
                              " stepped");
  line("Invariant violations", n(invariantViolations));
  // Lists only the texts that were kept, so there can be fewer of them than the count in the line
  // above.
  for (const auto& v : violations) s += "  " + v + "\n";
  if (!stoppedEarly.empty()) line("Stopped early", stoppedEarly);
  return s;
}

void RunReport::Violation(std::string what) {
  // Counted before the cap is checked, so the total stays right once 20 texts are kept.
  ++report.invariantViolations;
  // With 41 hands played, a fault during the next one is filed under hand 42, and one between
  // hands under hand 41. Without a callback no hand is taken to be in progress.
  const bool inHand = handInProgress && handInProgress();
  if (report.violations.size() < kViolationsKept)
    report.violations.push_back("hand " + std::to_string(report.handsPlayed + (inHand ? 1 : 0)) + ": " + what);
}

void RunReport::Stop(std::string why) {
  // The first reason stays; later calls are often just consequences of it.
  if (stopped_) return;
  stopped_ = true;
  report.stoppedEarly = std::move(why);
}

void RunReport::CountLogLine(std::string_view line) {
  // substr clips to the line's length, so a line shorter than the prefix simply does not match.
  auto startsWith = [](std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; };
  constexpr std::string_view kHostEvent = "FirebaseEvent: ";
  if (startsWith(line, kHostEvent)) {
    const std::string_view event = line.substr(kHostEvent.size());
    if (event == "velto_interstitial_call") ++report.interstitialRequests;
    else if (event == "velto_ignore_interstitial_while_CD") ++report.interstitialsSkippedByCooldown;
    else if (event == "velto_ignore_interstitial_after_RV") ++report.interstitialsSkippedAfterVideo;
    // Host events end here, known or not, so their text is not checked against the game's messages
    // below.
    return;
  }
  // Matched by prefix because details may follow; the whole line goes into the violation.
  for (std::string_view fault : {"Routine ended by exception", "Settings flush failed", "SpawnOneCard: the deck is empty"})
    if (startsWith(line, fault)) return Violation("the game wrote \"" + std::string(line) + "\"");
  // These must equal the whole line. A change of wording in the game's log would leave the counter
  // at 0 without an error, and a rewarded video with another number than 40 is not counted.
  if (line == "showAdIfNecessary") ++report.interstitialsShown;
  else if (line == "Add game play Hp") ++report.ticketsSpent;
  else if (line == "ShowRewardedVideo: 40") ++report.refillVideosWatched;
}

}  // namespace sim
