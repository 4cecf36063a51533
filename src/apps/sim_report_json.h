#pragma once
#include <nlohmann/json.hpp>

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

}  // namespace sim
