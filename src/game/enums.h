#pragma once

// The game's small integer enumerations, held in one class as the game names them
// (Enums::PopupType, Enums::Action, ...). Kept in the lowest game folder so that every
// folder can name them.
struct Enums {
  enum class PopupType { AlertPopup = 0, SkinShopPopup = 1, BuyInPopup = 2, MissionPopup = 3, InGameBuyInPopup = 4, InfoPopup = 5 };

  enum class Action { Fold = 0, Call = 1, Check = 2, Raise = 3, BuyIn = 4 };

  enum class VideoType { LifeRefill = 40, Peek = 41 };

  enum class LanguageCode { JP = 0, EN = 1, ZH = 2 };

  enum class SpriteMapping { BtAllIn = 0, BtCall = 1, BtCheck = 2, BtFold = 3, BtRaise = 4, BtPlay = 5, BtRaiseDisable = 6 };
  static constexpr int SpriteMappingCount = 7;

  enum class StringMapping {
    StraightFlush = 0, FourOfAKind = 1, FullHouse = 2, Straight = 3, Flush = 4, ThreeOfAKind = 5, TwoPair = 6,
    Pair = 7, HighCard = 8, Call = 9, Raise = 10, Fold = 11, Max = 12, LeaveTable = 13, Tie = 14, Lose = 15,
    Win = 16, Play = 17, Waiting = 18, OpponentFold = 19, BuyIn = 20, NoMoreChips = 21, AllIn = 22, BuyIn200 = 23,
    DoubleRewardPeriod = 24, Welcome = 25, GameTitle = 26, Check = 27, Yes = 28, ChipStore = 29, NoEnoughGem = 30,
    TapToUnlock = 31, TakeAPeek = 32, Peek = 33, Nope = 34, NextGame = 35, NoEnoughChip = 36, Leave = 37,
    OpponentLeave = 38, Mission1Ref = 39, Mission2Ref = 40, Mission3Ref = 41, BonusChallenge = 42, Claim = 43,
    Claimed = 44, MissionCompleteRef = 45,
  };
  static constexpr int StringMappingCount = 46;
};
