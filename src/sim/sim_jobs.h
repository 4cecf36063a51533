#pragma once
// Several independent games at once: how a run's seed, hands and hand numbers are shared
// among its jobs, and how their reports add up to the run's.
#include <cstdint>
#include <vector>

#include "sim/sim_report.h"

namespace sim {

// More games than this only crowd each other out of memory and cores.
inline constexpr int kMaxJobs = 256;

// The cores this process may run on (its affinity mask), at least 1 and at most kMaxJobs.
int UsableCores();

// Job 0 plays the run's own seed, so one job is the game of that seed; job k plays
// seed + k × 0x9E3779B97F4A7C15 (modulo 2^64), far from any seed a person types.
std::uint64_t JobSeed(std::uint64_t seed, int job);

// The run's hands dealt out as evenly as they go: the first hands % jobs jobs play one more.
std::int64_t JobHands(std::int64_t hands, int jobs, int job);

// Hand numbers set aside for each job: twice the most hands a job plays, and two. A job
// numbers every hand it deals, and it deals at most one abandoned hand for each hand
// played (a leave needs a hand played at the table first).
std::int64_t JobNumberRoom(std::int64_t hands, int jobs);

// The run's report from its jobs' reports: every count the sum of the parts, the rates
// recomputed from the sums, the virtual time the sum of the games', and the real time the
// run's own (`realSeconds`, for the hands per second of the whole run). Each violation and
// reason to stop names its job.
SimReport MergeReports(const std::vector<SimReport>& parts, double realSeconds);

}  // namespace sim
