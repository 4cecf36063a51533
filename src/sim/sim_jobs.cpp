/*
 * Splits a run into separate games and folds their reports back into one. Seed, hand count and
 * number room follow from the run's totals and, for the first two, the job's index, so the jobs
 * need not talk to each other to agree on their parts. MergeReports takes the reports in job
 * order, since the position in the vector is the job number printed with each violation and stop
 * reason.
 */
#include "sim/sim_jobs.h"

#include "sim/sim_hand_history.h"

#include <sched.h>

#include <algorithm>
#include <string>
#include <thread>

namespace sim {

int UsableCores() {
  int cores = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
  // hardware_concurrency may return 0 when the count is unknown, so the clamp below is what
  // guarantees at least 1.
  if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, kMaxJobs);
}

std::uint64_t JobSeed(std::uint64_t seed, int job) {
  // Unsigned arithmetic wraps modulo 2^64, so a large seed or job index is well defined here.
  return seed + static_cast<std::uint64_t>(job) * 0x9e3779b97f4a7c15ull;
}

std::int64_t JobHands(std::int64_t hands, int jobs, int job) {
  // 10 hands over 4 jobs give 3, 3, 2 and 2. `jobs` must not be 0.
  return hands / jobs + (job < hands % jobs ? 1 : 0);
}

std::int64_t JobNumberRoom(std::int64_t hands, int jobs) {
  // Past the range a block need only be so big that its jobs fall to random starts.
  const std::int64_t most = JobHands(hands, jobs, 0);
  // Testing against half the limit first keeps the doubling from overflowing. With 10 hands over 4
  // jobs, `most` is 3 and the room is 8.
  return most >= HandNumbers::kHighest / 2 ? HandNumbers::kHighest : 2 * most + 2;
}

SimReport MergeReports(const std::vector<SimReport>& parts, double realSeconds) {
  SimReport r;
  if (parts.empty()) return r;
  r.strategy = parts[0].strategy;
  r.level = parts[0].level;
  r.freeMode = parts[0].freeMode;
  r.fps = parts[0].fps;
  r.seed = parts[0].seed;
  r.jobs = static_cast<int>(parts.size());
  r.realSeconds = realSeconds;
  std::vector<std::string> stops;
  for (std::size_t job = 0; job < parts.size(); ++job) {
    const SimReport& p = parts[job];
    // A new count in SimReport has to be listed here too, or the merged report leaves it at 0.
    for (auto field : {&SimReport::handsPlayed, &SimReport::virtualFrames, &SimReport::framesStepped,
                       &SimReport::showdownWins, &SimReport::showdownLosses, &SimReport::showdownTies,
                       &SimReport::playerFolds, &SimReport::bankFolds,
                       &SimReport::handsAbandoned, &SimReport::showdowns, &SimReport::playerBets,
                       &SimReport::playerRaises, &SimReport::bankFoldsToBets, &SimReport::bankFoldsToRaises,
                       &SimReport::chipsWonK, &SimReport::gemsEarned, &SimReport::missionsCompleted,
                       &SimReport::missionGems, &SimReport::missionChipsK, &SimReport::interstitialRequests,
                       &SimReport::interstitialsSkippedByCooldown, &SimReport::interstitialsSkippedAfterVideo,
                       &SimReport::interstitialsShown, &SimReport::ticketsSpent, &SimReport::refillVideosWatched,
                       &SimReport::walletWaits, &SimReport::walletRecoveries, &SimReport::tablesOpened,
                       &SimReport::playerBuyIns, &SimReport::bankBuyIns, &SimReport::opponentLeft,
                       &SimReport::leaves, &SimReport::relaunches, &SimReport::invariantViolations})
      r.*field += p.*field;
    r.virtualSeconds += p.virtualSeconds;
    r.walletWaitVirtualSeconds += p.walletWaitVirtualSeconds;
    const std::string name = "job " + std::to_string(job);
    // The cap is for the whole run, so early jobs can use it up; invariantViolations still adds up
    // every job's count.
    for (const std::string& v : p.violations)
      if (r.violations.size() < RunReport::kViolationsKept) r.violations.push_back(name + ", " + v);
    if (!p.stoppedEarly.empty()) stops.push_back(name + ": " + p.stoppedEarly);
  }
  for (const std::string& s : stops) r.stoppedEarly += (r.stoppedEarly.empty() ? "" : "; ") + s;
  return r;
}

}  // namespace sim
