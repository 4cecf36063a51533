// Hand-history files of real holdem-sim runs, read back as a tracking tool would: every
// hand in the layout, its money adding up, the report's counts matching the file, and no
// hand number or table shared by two runs, whether they share a data folder or not.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "hand_history_reader.h"
#include "rules/card_code.h"
#include "rules/hand.h"
#include "sim/sim_hand_history.h"
#include "soak_support.h"

namespace {

using CorvalenGame::TexasHoldEm::Card;

// Binary mode keeps the line ends as the run wrote them, so a stray carriage return would reach
// the strict reader. A file that cannot be opened gives an empty string and no error here; the
// comparison of the report's counts with the file has to catch it.
std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One number of the JSON report.
long long Field(const std::string& json, const std::string& key) {
  // The key is matched with its quotes and exactly one space after the colon, and the first match
  // in the text counts. atoll then stops at the first character that is not part of the number. A
  // missing key fails the test but lets it go on with 0.
  const std::string quoted = "\"" + key + "\": ";
  const std::size_t at = json.find(quoted);
  EXPECT_NE(at, std::string::npos) << key;
  return at == std::string::npos ? 0 : std::atoll(json.c_str() + at + quoted.size());
}

// One run and what came of it. json and read stay empty until the loop has run the command, and
// are kept for the checks between runs that follow the loop. args goes into the shell command as
// it stands, so a path in it must bring its own quotes.
struct SimRun {
  const char* what;
  const char* zone;  // TZ for the run
  std::string args;
  bool keptFolder;
  int jobs;  // games at once: hands' times rise within each game, and its hands are in a row
  std::string json;
  hh_reader::ReadResult read;
};

// The shown cards and the board as the game's evaluator judges them.
std::string Judged(const std::array<std::string, 2>& hole, const std::vector<std::string>& board) {
  // Hole cards go in first, then the board. A code that does not parse, or an eighth card, gives
  // "?", which is no description the reader accepts, so the comparison with the file fails instead
  // of the loop running past the array.
  std::array<Card, 7> cards;
  CorvalenGame::TexasHoldEm::Hand hand;
  std::size_t n = 0;
  std::vector<std::string> all(hole.begin(), hole.end());
  all.insert(all.end(), board.begin(), board.end());
  for (const std::string& code : all) {
    const auto face = CorvalenGame::TexasHoldEm::ParseCardCode(code);
    if (!face || n == cards.size()) return "?";
    cards[n].points = face->points;
    cards[n].type = face->type;
    hand.Add(cards[n++]);
  }
  hand.evaluate();
  return sim::HandHistoryWriter::HandText(hand.type, hand.ComparisonOrder());
}

// Seconds are passed as 0, so one moment written in two zones differs by whole minutes: 09:03:07
// and 05:03:07 of one day are 240 apart. The fixed positions rely on the reader having checked the
// shape of the time first.
int Minutes(const std::string& t) {  // "yyyy/mm/dd hh:mm:ss" on one scale
  const engine::DateTime d{std::stoi(t.substr(0, 4)),  std::stoi(t.substr(5, 2)),  std::stoi(t.substr(8, 2)),
                           std::stoi(t.substr(11, 2)), std::stoi(t.substr(14, 2)), 0};
  return static_cast<int>(d.ToSeconds() / 60);
}

// The reader is only worth its checks if it refuses what the layout does not allow.
TEST(HandHistoryReader, RefusesWhatTheLayoutDoesNotAllow) {
  // Each seat has 20000 in before the flop. Lucky Lou's bet of 20000 is not called and comes back,
  // so the pot is 40000: Player ends at -20000 and Lucky Lou at 40000 - 20000 = 20000.
  const std::string good =
      "PokerStars Hand #1000000000000042:  Hold'em No Limit (5000/10000) - 2026/05/01 09:03:07 UTC "
      "[2026/05/01 05:03:07 ET]\n"
      "Table 'Level 1 - 1000000000000042' 2-max (Play Money) Seat #1 is the button\n"
      "Seat 1: Player (500000 in chips)\n"
      "Seat 2: Lucky Lou (500000 in chips)\n"
      "Player: posts small blind 5000\n"
      "Lucky Lou: posts big blind 10000\n"
      "*** HOLE CARDS ***\n"
      "Dealt to Player [As Kd]\n"
      "Player: raises 10000 to 20000\n"
      "Lucky Lou: calls 10000\n"
      "*** FLOP *** [2c 7d 9s]\n"
      "Lucky Lou: bets 20000\n"
      "Player: folds\n"
      "Uncalled bet (20000) returned to Lucky Lou\n"
      "Lucky Lou collected 40000 from pot\n"
      "*** SUMMARY ***\n"
      "Total pot 40000 | Rake 0\n"
      "Board [2c 7d 9s]\n"
      "Seat 1: Player (button) (small blind) folded on the Flop\n"
      "Seat 2: Lucky Lou (big blind) collected (40000)\n\n\n";
  const auto read = hh_reader::Read(good);
  ASSERT_TRUE(read.errors.empty()) << read.errors[0];
  ASSERT_EQ(read.hands.size(), 1u);
  EXPECT_EQ(read.hands[0].net[0], -20000);
  EXPECT_EQ(read.hands[0].net[1], 20000);

  // Each case spoils one passage of the good hand, so a refusal can come from that change alone.
  // The text to find must stand in the hand exactly, line ends included where it spans two lines.
  struct Case {
    const char* what;
    const char* from;
    const char* to;
  } cases[] = {
      {"no zone", " UTC [2026/05/01 05:03:07 ET]", ""},
      {"a pot that is not what was put in", "Total pot 40000", "Total pot 50000"},
      {"a collection other than the pot", "collected 40000 from", "collected 30000 from"},
      {"a raise whose sizes disagree", "raises 10000 to 20000", "raises 15000 to 20000"},
      {"a call short of the bet", "Lucky Lou: calls 10000", "Lucky Lou: calls 5000"},
      {"an uncalled bet of the wrong size", "Uncalled bet (20000)", "Uncalled bet (10000)"},
      {"a card twice", "[2c 7d 9s]\nLucky", "[2c 7d As]\nLucky"},
      {"a board other than dealt", "Board [2c 7d 9s]", "Board [2c 7d 9h]"},
      {"the big blind first", "Player: raises 10000 to 20000\nLucky Lou: calls 10000\n",
       "Lucky Lou: checks\nPlayer: raises 10000 to 20000\nLucky Lou: calls 10000\n"},
      {"a fold in the wrong street", "folded on the Flop", "folded before Flop"},
      {"the folded seat collecting", "Seat 1: Player (button) (small blind) folded on the Flop",
       "Seat 1: Player (button) (small blind) collected (40000)"},
      {"an all-in with chips left", "Lucky Lou: bets 20000", "Lucky Lou: bets 20000 and is all-in"},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    // Only the first match is replaced, so the text must be long enough to pick its place: "Board"
    // in front of the cards reaches the summary's board and leaves the flop as it was. Any error
    // then counts as a refusal; which one is not checked.
    const std::size_t at = bad.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    bad.replace(at, std::string_view(c.from).size(), c.to);
    EXPECT_FALSE(hh_reader::Read(bad).errors.empty()) << c.what;
  }
}

TEST(HandHistoryFiles, RunsReadStrictlyMatchTheirReportAndShareNoHandNumber) {
#ifndef HOLDEM_SIM_PATH
  GTEST_SKIP() << "holdem-sim is not built";
#else
  const soak_support::TempDir dir("hand_history_files");
  const std::string hands = std::to_string(soak_support::Size("HOLDEM_SOAK_HISTORY_HANDS", 400, 20000));
  const std::string folder = "--data-dir '" + (dir.path / "kept").string() + "'";
  constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
  // The order matters: the first four runs use the kept folder one after another, and the checks
  // after the loop name them by position, 0 to 3. The two runs with the same arguments and seed
  // must still differ in hand numbers and tables.
  SimRun runs[] = {
      {"first run on a kept folder", kBerlin, "--seed 21 --strategy random --leave-after 9 " + folder, true, 1, {}, {}},
      {"second run on it", kBerlin, "--seed 22 --strategy aggressive --level 1 --wallet 100000000 " + folder, true, 1,
       {}, {}},
      {"three games at once on it", kBerlin, "--seed 23 --strategy tight --jobs 3 " + folder, true, 3, {}, {}},
      {"one game on it after them", kBerlin, "--seed 24 --strategy random " + folder, true, 1, {}, {}},
      {"a run on its own", "UTC0", "--seed 21 --strategy random --leave-after 9 --jobs 1", false, 1, {}, {}},
      {"the same run again", "UTC0", "--seed 21 --strategy random --leave-after 9 --jobs 1", false, 1, {}, {}},
      {"four games at once", "UTC0", "--seed 21 --strategy random --leave-after 9 --jobs 4", false, 4, {}, {}},
  };
  // Minutes ahead of UTC for the zone names a hand may carry. The Berlin rule gives CET or CEST by
  // the date of the hand, so both are needed.
  const std::map<std::string, int> zoneMinutes{{"UTC", 0}, {"CET", 60}, {"CEST", 120}};
  // These two maps outlive the loop, so a hand number or table used by an earlier run is still
  // known when a later one is read.
  std::map<long long, std::string> numberOwner;
  std::map<std::string, std::string> tableOwner;
  int index = 0;
  for (SimRun& run : runs) {
    SCOPED_TRACE(run.what);
    const auto history = dir.path / ("run" + std::to_string(index) + ".txt");
    // The index moves on only here, after the history's name is made, so both files of a run carry
    // the same number.
    const auto report = dir.path / ("run" + std::to_string(index++) + ".json");
    // The TZ in front applies to this one command and leaves the test's own zone alone. The JSON
    // report is taken from standard output, while the hands go to a file of their own.
    const std::string command = std::string("TZ='") + run.zone + "' '" + HOLDEM_SIM_PATH + "' --hands " + hands + " " +
                                run.args + " --json --hand-history '" + history.string() + "' > '" + report.string() +
                                "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    run.json = Slurp(report);
    run.read = hh_reader::Read(Slurp(history));
    const auto& read = run.read;
    // Five errors are enough to see what is wrong; the assertion below gives the full count and
    // ends the test, since sums over a partly read file would mean nothing.
    for (std::size_t i = 0; i < read.errors.size() && i < 5; ++i) ADD_FAILURE() << read.errors[i];
    ASSERT_TRUE(read.errors.empty()) << read.errors.size() << " hands the layout does not allow";

    // The file holds every hand the report counts, and the same money.
    long long playerNet = 0, leaves = 0, showdowns = 0;
    for (const auto& h : read.hands) {
      playerNet += h.net[0];
      leaves += h.playerLeft;
      showdowns += h.showdown;
      for (const auto& shown : h.shown) EXPECT_EQ(shown.description, Judged(shown.cards, h.board)) << "hand " << h.number;
    }
    EXPECT_EQ(static_cast<long long>(read.hands.size()), Field(run.json, "handsDealt"));
    EXPECT_EQ(leaves, Field(run.json, "handsAbandoned"));
    // Without this, a run that never left a table would pass the comparison above with 0 on both
    // sides.
    if (run.args.find("--leave-after") != std::string::npos) {
      EXPECT_GT(leaves, 0);
    }
    EXPECT_EQ(showdowns, Field(run.json, "showdowns"));
    // The report counts this sum in units of kChipScale chips, the file in single chips.
    EXPECT_EQ(playerNet, Field(run.json, "chipsWonK") * sim::HandHistoryWriter::kChipScale);

    const hh_reader::ReadHand* previous = nullptr;
    for (const auto& h : read.hands) {
      // The zone, and Eastern time four or five hours behind UTC.
      ASSERT_TRUE(zoneMinutes.count(h.zone)) << h.zone;
      // Taking the zone's own offset away leaves UTC less Eastern time: 11:03 CEST against 05:03
      // ET is 360 - 120 = 240. The zone is asserted first because at() throws on a name the map
      // lacks.
      const int behind = Minutes(h.localTime) - Minutes(h.easternTime) - zoneMinutes.at(h.zone);
      EXPECT_TRUE(behind == 240 || behind == 300) << h.localTime << " " << h.zone << " [" << h.easternTime << " ET]";
      // emplace leaves an existing entry alone, so on a clash the message names the run that had
      // the number first.
      EXPECT_TRUE(numberOwner.emplace(h.number, run.what).second)
          << "hand #" << h.number << " is also in " << numberOwner[h.number];
      if (!previous || previous->table != h.table) {
        // The name is entered only when the table changes, so going back to an earlier table fails
        // too, even within one run.
        EXPECT_TRUE(tableOwner.emplace(h.table, run.what).second) << "table " << h.table << " sat at again";
      } else {
        // At one table stacks carry over; only a buy-in adds to them.
        for (int seat = 0; seat < 2; ++seat) EXPECT_GE(h.stacks[seat], previous->stacks[seat] + previous->net[seat]);
      }
      // Times are compared as text, which works because the fixed-width form puts the largest unit
      // first. Between tables of parallel games no order is expected.
      if (previous && (run.jobs == 1 || previous->table == h.table)) {
        EXPECT_LE(previous->localTime, h.localTime) << "hand #" << h.number;
      }
      previous = &h;
    }
  }
  // A kept folder's second run carries on after the first one's last hand.
  ASSERT_FALSE(runs[0].read.hands.empty());
  ASSERT_FALSE(runs[1].read.hands.empty());
  EXPECT_LT(runs[0].read.hands.back().localTime, runs[1].read.hands.front().localTime);
  // Each of several games starts after the folder's last hand, and the next run after the
  // last hand of any of them.
  ASSERT_FALSE(runs[2].read.hands.empty());
  ASSERT_FALSE(runs[3].read.hands.empty());
  // The hands of parallel games are not in time order across the file, so its last hand need not
  // be the latest and all of them are looked at. The empty string sorts before any time.
  std::string latest;
  for (const auto& h : runs[2].read.hands) {
    EXPECT_LT(runs[1].read.hands.back().localTime, h.localTime) << "hand #" << h.number;
    latest = std::max(latest, h.localTime);
  }
  EXPECT_LT(latest, runs[3].read.hands.front().localTime);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path / "kept" / "job-2")) << "a folder of its own for each game";
#endif
}

}  // namespace
