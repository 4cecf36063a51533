#pragma once

// Host names and the game's fixed limits, in one place so the Java side and the game
// agree on them. Everything here is fixed when the game is built.
struct Parameters {
  // Class whose static method hands out the host's activity object (a build setting).
#ifdef HOLDEM_ACTIVITY_PATH
  static constexpr const char* ACTIVITY_PATH = HOLDEM_ACTIVITY_PATH;
#else
  static constexpr const char* ACTIVITY_PATH = "com/corvalen/holdem/HostActivity";
#endif
  static constexpr const char* FUNC_GET_ACTIVITY = "getmForVeltoActitviy";
  static constexpr const char* FUNC_SHOW_INTERSTITIAL = "showInterstitialAd";
  static constexpr const char* FUNC_ASK_FOR_GEM = "earnGemFromReward";
  static constexpr const char* FUNC_SHOW_REWARDED_VIDEO_WITH_TYPE = "showRewardedVideoWithType";
  static constexpr const char* FUNC_DEBUG_LOG = "sendDebugLogEvent";
  // Declared for the host's profile page; the game never calls it.
  static constexpr const char* FUNC_PROFILE_PAGE = "switchIndividualPageFragment";
  static constexpr const char* FUNC_ADD_GAME_RECORD = "addGameRecord";
  static constexpr const char* FUNC_ADD_GAME_PLAY = "addGamePlay";
  static constexpr const char* FUNC_ADD_GAME_PLAY_HP = "addGamePlayHP";
  // Declared for an unconditional interstitial; the game never calls it.
  static constexpr const char* FUNC_MUST_SHOW_AD = "sureShowInterstitialAd";
  static constexpr const char* FUNC_FIREBASE_EVENT = "sendFirebaseLogEvent";
  static constexpr const char* FUNC_CONSUME_GEMS = "consumeGems";
  // True when the game runs inside the Java host; false in the stand-alone build. Defined
  // in one source file from HOLDEM_STANDALONE so that every folder compiled once into the
  // shared core reads the value of the host objects it is linked with.
  static const bool EMBEDDED_IN_JAVA;
  static constexpr int MAX_LIFE = 20;
  static constexpr int MAX_CHIP = 1000;
  static constexpr int RECOVER_TIME = 180;
  static constexpr int NUM_RECOVER_AMOUNT = 500;
  static constexpr int AD_MINIMUM_INTERVAL = 30;
  static constexpr int AD_TIMEOUT = 7;
  static constexpr int PEEK_PRIZE = 50;
  // Unused: the bank takes its irrational percentage from the table level.
  static constexpr int AI_IRRATIONAL_PERCENTAGE = 5;
};
