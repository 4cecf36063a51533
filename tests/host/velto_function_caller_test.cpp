/*
 * Checks the way in from the host. A message is an object name, a method name and a text; it waits
 * in the world's inbox until the next frame and is then handed to VeltoFunctionCaller, which
 * passes it on to the owner of the state: the UI targets, Signals, the ads or the localization.
 * Numeric texts go through ParseNumber first. w.Post has the message delivered before it returns,
 * while inbox().Post only queues it. The targets' journal shows what arrived.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "host_world.h"
#include "ui/shell_links.h"

namespace host_test {
namespace {

// Accepts blanks at either end, one optional sign directly before the digits, and a decimal value
// that fits 32 bits. Other texts give 0, so a caller can't tell a bad text from a real zero.
// Overflow isn't clamped: 2147483647 is kept, and one more gives 0.
TEST(ParseNumber, DecimalThirtyTwoBitOrZero) {
  // The length 2 keeps the zero byte after the 4, which counts as a stray character. The 5 after
  // the bytes that are not UTF-8 is a separate literal because the hex escape would otherwise
  // swallow it.
  const std::vector<std::pair<std::string, int>> cases = {
      {"512", 512},
      {" -12 ", -12},
      {"+7", 7},
      {"\t42\r\n", 42},
      {"0007", 7},
      {"-0", 0},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999999", 0},
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"1e3", 0},
      {"12a", 0},
      {"1 2", 0},
      {"- 5", 0},
      {"+", 0},
      {"+-3", 0},
      {"0x10", 0},
      {"3.0", 0},
      {"1,000", 0},
      {std::string("4\0", 2), 0},
      {"\xd9\xa3", 0},       // a non-ASCII digit
      {"\xff\xfe" "5", 0},   // not UTF-8
      {std::string(10240, '9'), 0},
      {std::string(10000, ' ') + "8", 8},
  };
  // substr keeps the failure message short for the cases with thousands of characters.
  for (const auto& [text, expected] : cases) EXPECT_EQ(VeltoFunctionCaller::ParseNumber(text), expected) << text.substr(0, 40);
}

// Each message, as the host sends it, and what it changes.
TEST(VeltoFunctionCaller, EveryMessageReachesItsOperation) {
  HostWorld w(false);
  w.Step();
  w.targets->Take();
  // Each row is a method and its text, then the journal expected. A bad number is forwarded as 0
  // rather than dropped, and negative ones pass unchanged. Video type 41 leads to Peek, while 40
  // and lifeRecover leave the journal empty.
  const std::vector<std::pair<std::pair<std::string, std::string>, std::vector<std::string>>> forwarded = {
      {{"setGems", "512"}, {"SetAmount(512)"}},
      {{"setGems", "abc"}, {"SetAmount(0)"}},
      {{"updateGemUI", "ignored"}, {"UpdateGemPanel"}},
      {{"hpTimeSync", "-1"}, {"SetRefillTime(-1)"}},
      {{"hpNumSync", "19"}, {"SetHpCount(19)"}},
      {{"hpNumSync", "-3"}, {"SetHpCount(-3)"}},
      {{"setRefillPeriod", "180"}, {"SetRefillPeriod(180)"}},
      {{"setMaxHp", "20"}, {"SetMaxHp(20)"}},
      {{"onConsumeResultReceived", ""}, {"ConsumeCallback"}},
      {{"onRewardedVideoCompleted", "41"}, {"Peek"}},
      {{"onRewardedVideoCompleted", "40"}, {}},
      {{"lifeRecover", "5"}, {}},
  };
  for (const auto& [message, expected] : forwarded) {
    w.Post(message.first, message.second);
    EXPECT_EQ(w.targets->Take(), expected) << message.first << " " << message.second;
  }

  // These messages set flags, which are read back from Signals. Each flag is set and then cleared,
  // so both directions are seen to work.
  w.Post("setRewardedVideo");
  EXPECT_TRUE(w.signals->HasRewardedVideo());
  w.Post("clearRewardedVideo");
  EXPECT_FALSE(w.signals->HasRewardedVideo());
  w.Post("setDoubleReward");
  EXPECT_TRUE(w.signals->IsDoubleRewardPeroid());
  w.Post("clearDoubleReward");
  EXPECT_FALSE(w.signals->IsDoubleRewardPeroid());
  w.Post("gamePause");
  EXPECT_TRUE(w.signals->IsPause());
  w.Post("gameResume");
  EXPECT_FALSE(w.signals->IsPause());

  w.Post("setAdInterval", "45");
  EXPECT_EQ(w.ads->cooldown, 45);
  // A text that isn't a number overwrites the 45 with 0; the earlier interval isn't kept.
  w.Post("setAdInterval", "junk");
  EXPECT_EQ(w.ads->cooldown, 0);
}

TEST(VeltoFunctionCaller, CountrySelectsJapaneseOnlyForExactlyJP) {
  const std::vector<std::pair<std::string, Enums::LanguageCode>> cases = {
      {"JP", Enums::LanguageCode::JP}, {"US", Enums::LanguageCode::EN}, {"jp", Enums::LanguageCode::EN},
      {"", Enums::LanguageCode::EN},   {" JP", Enums::LanguageCode::EN}, {"JP\n", Enums::LanguageCode::EN},
  };
  // The country is compared as it stands, without the trimming that ParseNumber does, so a leading
  // blank or a trailing newline already means English. A new world for each case keeps an earlier
  // choice from passing for this one.
  for (const auto& [country, language] : cases) {
    HostWorld w(false);
    w.Step();
    w.Post("setCountry", country);
    EXPECT_TRUE(w.localization->IsInitDone()) << country;
    EXPECT_EQ(w.localization->Language(), language) << country;
  }
}

TEST(VeltoFunctionCaller, UnknownNamesAndOtherObjectsAreLoggedAndDropped) {
  HostWorld w(false);
  w.Step();
  w.targets->Take();
  w.Post("SetGems", "5");  // the names are case-sensitive
  w.world.inbox().Post({"SomethingElse", "setGems", "5"});
  w.world.inbox().Post({"", "setGems", "6"});  // no object name: the one receiver
  w.Step();
  EXPECT_TRUE(w.log.Contains("Unknown host message: SetGems"));
  EXPECT_TRUE(w.log.Contains("Host message for unknown object: SomethingElse"));
  // Both messages with 5 are gone, one for its method name and one for its object name, so the 6
  // stands alone.
  EXPECT_EQ(w.targets->Take(), std::vector<std::string>{"SetAmount(6)"});

  // The log keeps the first 64 characters of an unknown name, so a huge one can't flood it.
  w.Post(std::string(10240, 'm'));
  EXPECT_TRUE(w.log.Contains("Unknown host message: " + std::string(64, 'm') + "..."));
}

TEST(VeltoFunctionCaller, MessagesArriveInOrderAtTheStartOfTheNextFrame) {
  HostWorld w(false);
  w.Step();
  w.targets->Take();
  w.world.inbox().Post({"VeltoFunctionCaller", "hpNumSync", "18"});
  w.world.inbox().Post({"VeltoFunctionCaller", "hpTimeSync", "150"});
  // Posting alone must not run a handler, even though the receiver already exists.
  EXPECT_TRUE(w.targets->journal.empty());
  w.Step();
  EXPECT_EQ(w.targets->Take(), (std::vector<std::string>{"SetHpCount(18)", "SetRefillTime(150)"}));
}

// Whatever the host sends, with any name, nothing breaks (run under ASan+UBSan in CI).
TEST(VeltoFunctionCaller, HostileTextsNeverBreakAHandler) {
  const std::vector<std::string> names = {
      "lifeRecover", "setRewardedVideo", "clearRewardedVideo", "setDoubleReward", "clearDoubleReward",
      "gamePause", "gameResume", "setGems", "updateGemUI", "hpTimeSync", "hpNumSync", "setRefillPeriod",
      "setMaxHp", "setCountry", "onRewardedVideoCompleted", "onConsumeResultReceived", "setAdInterval",
      "", "\xff\xfe", "setGems\n"};
  const std::vector<std::string> texts = {
      "", std::string(10240, '7'), std::string(10240, 'x'), "\xc3\x28\xff\xfe\x80", std::string("1\0 2", 4),
      "2147483648", "-2147483649", " -12 ", "+7", "1e3", "-", "\t"};
  for (bool standAlone : {false, true}) {
    HostWorld w(standAlone);
    w.Step();
    // 20 names times 12 texts queue 240 messages per mode before the first is handled. The last
    // three names are unknown, so the last write to the cooldown is setAdInterval with a tab,
    // which parses as 0.
    for (const auto& name : names)
      for (const auto& text : texts) w.world.inbox().Post({"VeltoFunctionCaller", name, text});
    w.Run(2);
    EXPECT_EQ(w.ads->cooldown, 0) << "the last interval text was not a number";
  }
}

// A bare World with just the caller in it. Handlers have to find their owner missing and return,
// and the check after the step shows that the caller is still the receiver.
TEST(VeltoFunctionCaller, WithoutTheirOwnersMessagesDoNothing) {
  // Declared before the world, so it is destroyed after it and still exists during the tear-down.
  engine::LogCapture log;
  engine::World world;
  VeltoFunctionCaller* caller = nullptr;
  world.Instantiate([&](engine::GameObject& root) { caller = &root.AddComponent<VeltoFunctionCaller>(); },
                    engine::Vec3{}, "VeltoFunctionCaller");
  for (const char* name : {"setGems", "gameResume", "hpNumSync", "setCountry", "onRewardedVideoCompleted",
                           "onConsumeResultReceived", "setAdInterval", "gamePause", "setRewardedVideo"})
    world.inbox().Post({"VeltoFunctionCaller", name, "41"});
  world.Step(0.05);
  EXPECT_EQ(VeltoFunctionCaller::Instance, caller);
}

// Both objects have the name that messages are addressed to, so a single SetAmount(3) shows that
// the message was neither lost nor handled twice.
TEST(VeltoFunctionCaller, ALaterDuplicateLeavesTheFirstAsReceiver) {
  HostWorld w(false);
  w.world.Instantiate([](engine::GameObject& root) { root.AddComponent<VeltoFunctionCaller>(); }, engine::Vec3{},
                      "VeltoFunctionCaller");
  w.Step();
  EXPECT_EQ(VeltoFunctionCaller::Instance, w.caller);
  w.targets->Take();
  w.Post("setGems", "3");
  EXPECT_EQ(w.targets->Take(), std::vector<std::string>{"SetAmount(3)"});
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// ShellLinks is asked without being given a world, so it has to cope with none existing. The inner
// scope ends the first world with both flags set, and the reads after it still fall back to false.
TEST(Signals, TheShellReadsTheFlagsWhileTheyLive) {
  {
    HostWorld w(false);
    w.Step();
    EXPECT_FALSE(ShellLinks::IsPause());
    w.Post("gamePause");
    EXPECT_TRUE(ShellLinks::IsPause());
    w.Post("setDoubleReward");
    EXPECT_TRUE(ShellLinks::IsDoubleRewardPeriod());
  }
  EXPECT_FALSE(ShellLinks::IsPause()) << "gone with the scene";
  EXPECT_FALSE(ShellLinks::IsDoubleRewardPeriod());
  // A new world in the same process must not inherit the pause that the first one left on.
  HostWorld next(false);
  next.Step();
  EXPECT_FALSE(next.signals->IsPause()) << "every launch starts unpaused";
}

}  // namespace
}  // namespace host_test
