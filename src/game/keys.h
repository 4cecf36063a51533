#pragma once

// Every settings-store key the game uses. All values are 32-bit integers but STR_ ones, texts.
struct Keys {
  static constexpr const char* INT_NUM_CHIP = "NUMCHIP";
  static constexpr const char* INT_RECOVER_YEAR_CHIP = "RECOVERYEAR_C";
  static constexpr const char* INT_RECOVER_MONTH_CHIP = "RECOVERMONTH_C";
  static constexpr const char* INT_RECOVER_DAY_CHIP = "RECOVERDAY_C";
  static constexpr const char* INT_RECOVER_HOUR_CHIP = "RECOVERHOUR_C";
  static constexpr const char* INT_RECOVER_MINUTE_CHIP = "RECOVERMINUTE_C";
  static constexpr const char* INT_RECOVER_SECOND_CHIP = "RECOVERSECOND_C";
  static constexpr const char* INT_FIRST_OPEN_USER = "FIRSTOPENUSER";
  static constexpr const char* INT_SOUND_STATE = "SOUNDSTATE";
  static constexpr const char* INT_CHIP_SKIN_INDEX = "CHIPSKININDEX";
  static constexpr const char* INT_AVAILABLE_CHIP_SKIN = "AVAILABLECHIPSKIN";
  static constexpr const char* INT_DAILY_GAME_PLAY = "DAILYGAMEPLAY";
  static constexpr const char* INT_DAILY_CHIP_EARN = "DAILYCHIPEARN";
  static constexpr const char* INT_DAILY_CHALLENGE_TYPE = "DAILYCHALLENGETYPE";
  static constexpr const char* INT_DAILY_CHALLENGE_STATE = "DAILYCHALLENGESTATE";
  static constexpr const char* INT_MISSION1_CLAIMED = "MISSIONCLAIMED1";
  static constexpr const char* INT_MISSION2_CLAIMED = "MISSIONCLAIMED2";
  static constexpr const char* INT_MISSION3_CLAIMED = "MISSIONCLAIMED3";
  static constexpr const char* INT_CUR_DAY = "CURDAY";
  static constexpr const char* INT_CUR_MONTH = "CURRENTMONTH";
  static constexpr const char* INT_CUR_YEAR = "CURRENTYEAR";
  // The stack a leave would return now while a table is open, else 0: a start after the
  // process was killed at a table gives it back to the wallet.
  static constexpr const char* INT_TABLE_STACK = "TABLESTACK";
  // The gem requests the host may not have applied yet (GemManager's journal); absent when none.
  static constexpr const char* STR_PENDING_GEMS = "PENDINGGEMS";

  // Values of "FIRSTOPENUSER".
  static constexpr int FIRST_OPEN_USER = 0;
  static constexpr int NOT_FIRST_OPEN_USER = 1;
};
