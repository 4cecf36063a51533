#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/sim_report.h"

namespace sim {

// The report as one JSON object: the counts, and the rates the text report shows. The
// README's simulator section lists the fields and how they add up.
inline nlohmann::json ToJson(const SimReport& r) {
  nlohmann::json j;
  j["strategy"] = r.strategy;
  j["level"] = r.level;
  j["freeMode"] = r.freeMode;
  j["fps"] = r.fps;
  j["seed"] = r.seed;
  j["handsPlayed"] = r.handsPlayed;
  j["handsDealt"] = r.HandsDealt();
  j["handsAbandoned"] = r.handsAbandoned;
  j["realSeconds"] = r.realSeconds;
  j["handsPerSecond"] = r.HandsPerSecond();
  j["showdownWins"] = r.showdownWins;
  j["showdownLosses"] = r.showdownLosses;
  j["showdownTies"] = r.showdownTies;
  j["playerFolds"] = r.playerFolds;
  j["bankFolds"] = r.bankFolds;
  j["playerBets"] = r.playerBets;
  j["playerRaises"] = r.playerRaises;
  j["bankFoldsToBets"] = r.bankFoldsToBets;
  j["bankFoldsToRaises"] = r.bankFoldsToRaises;
  j["showdowns"] = r.showdowns;
  j["showdownShare"] = r.Share(r.showdowns);
  j["chipsWonK"] = r.chipsWonK;
  j["chipsWonKPer100Hands"] = r.Per100(r.chipsWonK);
  j["gemsEarned"] = r.gemsEarned;
  j["gemsEarnedPer100Hands"] = r.Per100(r.gemsEarned);
  j["missionsCompleted"] = r.missionsCompleted;
  j["missionGems"] = r.missionGems;
  j["missionChipsK"] = r.missionChipsK;
  j["interstitialRequests"] = r.interstitialRequests;
  j["interstitialsSkippedByCooldown"] = r.interstitialsSkippedByCooldown;
  j["interstitialsSkippedAfterVideo"] = r.interstitialsSkippedAfterVideo;
  j["interstitialsShown"] = r.interstitialsShown;
  j["ticketsSpent"] = r.ticketsSpent;
  j["refillVideosWatched"] = r.refillVideosWatched;
  j["walletWaits"] = r.walletWaits;
  j["walletWaitVirtualSeconds"] = r.walletWaitVirtualSeconds;
  j["walletRecoveries"] = r.walletRecoveries;
  j["tablesOpened"] = r.tablesOpened;
  j["playerBuyIns"] = r.playerBuyIns;
  j["bankBuyIns"] = r.bankBuyIns;
  j["opponentLeft"] = r.opponentLeft;
  j["leaves"] = r.leaves;
  j["restarts"] = r.relaunches;
  j["virtualSeconds"] = r.virtualSeconds;
  j["virtualSecondsPerHand"] = r.VirtualSecondsPerHand();
  j["virtualFrames"] = r.virtualFrames;
  j["framesStepped"] = r.framesStepped;
  j["invariantViolations"] = r.invariantViolations;
  j["violations"] = r.violations;
  j["stoppedEarly"] = r.stoppedEarly;
  return j;
}

// A run of several jobs: the merged report, then how many jobs and each job's own report
// (`perJob`, in job order) with its index and, when a hand history was written, the first
// number of its block. The merged fields come first, so that the first match of a name in
// the text is the run's.
inline nlohmann::ordered_json ToJson(const SimReport& merged, const std::vector<SimReport>& parts,
                                     const std::vector<std::optional<std::int64_t>>& firstHandNumbers) {
  auto j = nlohmann::ordered_json::parse(ToJson(merged).dump());
  j["jobs"] = merged.jobs;
  auto perJob = nlohmann::ordered_json::array();
  for (std::size_t k = 0; k < parts.size(); ++k) {
    auto part = nlohmann::ordered_json::parse(ToJson(parts[k]).dump());
    part["job"] = k;
    if (k < firstHandNumbers.size() && firstHandNumbers[k]) part["firstHandNumber"] = *firstHandNumbers[k];
    perJob.push_back(std::move(part));
  }
  j["perJob"] = std::move(perJob);
  return j;
}

}  // namespace sim
