// Every script of the host-message fuzz corpus, replayed as a regular test: the seeds, and
// each input a fuzzer run found crashing once it is saved into the corpus folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/host_script.h"

TEST(HostMessageReplay, EveryCorpusScriptRunsCleanly) {
  const std::filesystem::path corpus = HOLDEM_HOST_CORPUS;
  ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
  int scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // At the fuzzer's frame rate, where a finding was made, and at a phone's.
    for (const fuzz_support::ScriptLimits& limits : {fuzz_support::FuzzerLimits(), fuzz_support::ScriptLimits{}}) {
      const fuzz_support::ScriptRun run = fuzz_support::RunHostScript(text.str(), limits);
      EXPECT_FALSE(run.singletonsLeft);
      EXPECT_LT(run.objectsAtEnd, 5000u);
      EXPECT_GT(run.lines, 0u);
    }
    ++scripts;
  }
  EXPECT_GT(scripts, 0);
}

// The messages reach the game through the inbox (the country picks the language, which
// loads the wallet) and the taps play it; without the country the wallet stays unloaded
// and Play is refused.
TEST(HostMessageReplay, ScriptsDriveTheGame) {
  const fuzz_support::ScriptRun run = fuzz_support::RunHostScript("setCountry US\n@30\n!playButton\n@300\n");
  EXPECT_EQ(run.lines, 4u);
  EXPECT_EQ(run.frames, 332);  // 30 + 300, then the two that deliver what is left
  EXPECT_TRUE(run.tableOpenAtEnd);
  EXPECT_EQ(run.walletAtEnd, 500);  // a first launch's 1000 less the buy-in

  const fuzz_support::ScriptRun silent = fuzz_support::RunHostScript("@30\n!playButton\n@300\n");
  EXPECT_FALSE(silent.tableOpenAtEnd);
  EXPECT_EQ(silent.walletAtEnd, 0);
}
