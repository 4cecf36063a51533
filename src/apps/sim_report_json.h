#pragma once
#include <nlohmann/json.hpp>

#include "sim/sim_report.h"

namespace sim {

// The report as one JSON object: the counts, and the rates the text report shows.
inline nlohmann::json ToJson(const SimReport& r) {
  nlohmann::json j;
  j["strategy"] = r.strategy;
  j["level"] = r.level;
  j["freeMode"] = r.freeMode;
  j["fps"] = r.fps;
  j["seed"] = r.seed;
  j["handsPlayed"] = r.handsPlayed;
  j["realSeconds"] = r.realSeconds;
  j["handsPerSecond"] = r.HandsPerSecond();
  j["playerWins"] = r.playerWins;
  j["playerLosses"] = r.playerLosses;
  j["ties"] = r.ties;
  j["playerFolds"] = r.playerFolds;
  j["bankFolds"] = r.bankFolds;
  j["playerRaises"] = r.playerRaises;
  j["bankFoldsToRaises"] = r.bankFoldsToRaises;
  j["showdowns"] = r.showdowns;
  j["showdownShare"] = r.Share(r.showdowns);
  j["chipsWon"] = r.chipsWon;
  j["chipsWonPer100Hands"] = r.Per100(r.chipsWon);
  j["gemsEarned"] = r.gemsEarned;
  j["gemsEarnedPer100Hands"] = r.Per100(r.gemsEarned);
  j["missionsCompleted"] = r.missionsCompleted;
  j["missionGems"] = r.missionGems;
  j["missionChips"] = r.missionChips;
  j["interstitialRequests"] = r.interstitialRequests;
  j["interstitialsSkippedByCooldown"] = r.interstitialsSkippedByCooldown;
  j["interstitialsSkippedAfterVideo"] = r.interstitialsSkippedAfterVideo;
  j["interstitialsShown"] = r.interstitialsShown;
  j["ticketsSpent"] = r.ticketsSpent;
  j["refillVideosWatched"] = r.refillVideosWatched;
  j["walletWaits"] = r.walletWaits;
  j["walletWaitSeconds"] = r.walletWaitSeconds;
  j["walletRecoveries"] = r.walletRecoveries;
  j["tablesOpened"] = r.tablesOpened;
  j["playerBuyIns"] = r.playerBuyIns;
  j["bankBuyIns"] = r.bankBuyIns;
  j["opponentLeft"] = r.opponentLeft;
  j["tablesLeft"] = r.tablesLeft;
  j["handsAbandoned"] = r.handsAbandoned;
  j["restarts"] = r.relaunches;
  j["virtualSeconds"] = r.virtualSeconds;
  j["virtualSecondsPerHand"] = r.VirtualSecondsPerHand();
  j["invariantViolations"] = r.invariantViolations;
  j["violations"] = r.violations;
  j["stoppedEarly"] = r.stoppedEarly;
  return j;
}

}  // namespace sim
