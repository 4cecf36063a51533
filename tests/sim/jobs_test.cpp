// holdem-sim --jobs as the user runs it: a run of several games is, report and hand
// history alike, its jobs run one by one with their seeds and hand numbers, and one job is
// the game of the seed itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hand_history_reader.h"
#include "soak_support.h"

namespace {

#ifdef HOLDEM_SIM_PATH

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Output {
  nlohmann::json report;
  std::string history;
};

// Runs holdem-sim with `args`, its JSON report and hand history kept in `dir` as `name`.
Output Sim(const soak_support::TempDir& dir, const std::string& name, const std::string& args, int status = 0) {
  const auto history = dir.path / (name + ".hh");
  const auto json = dir.path / (name + ".json");
  const std::string command = std::string("'") + HOLDEM_SIM_PATH + "' " + args + " --json --hand-history '" +
                              history.string() + "' > '" + json.string() + "'";
  const int exit = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == status) << command;
  Output out;
  out.report = nlohmann::json::parse(Slurp(json), nullptr, false);
  EXPECT_TRUE(out.report.is_object()) << command;
  out.history = Slurp(history);
  return out;
}

// The report without what depends on the machine's speed or names the job.
nlohmann::json Comparable(nlohmann::json j) {
  for (const char* key : {"realSeconds", "handsPerSecond", "job", "firstHandNumber"}) j.erase(key);
  return j;
}

TEST(SimJobs, MergedRunIsItsJobsRunAloneAndNumbersEveryHandOnce) {
  struct Case {
    const char* what;
    std::string args;
    std::uint64_t seed;
    int jobs;
    std::int64_t hands;
  } cases[] = {
      {"leaving tables, hands not a multiple of the jobs", "--strategy random --leave-after 5", 9, 3, 301},
      {"free mode", "--strategy tight --free-mode", 0, 4, 200},
      {"rich wallet at level 3", "--strategy aggressive --level 3 --wallet 1000000000", 77, 2, 150},
      {"a day and more of waits for the wallet, a seed whose derived ones wrap", "--strategy calling-station",
       18446744073709551615ull, 2, 6000},
  };
  const soak_support::TempDir dir("jobs");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string first = "1000000000000000";
    const Output merged = Sim(dir, "merged", c.args + " --seed " + std::to_string(c.seed) + " --jobs " + std::to_string(c.jobs) + " --hands " +
                                                 std::to_string(c.hands) + " --first-hand-number " + first);
    const nlohmann::json& m = merged.report;
    ASSERT_EQ(m.value("jobs", 0), c.jobs);
    ASSERT_EQ(m["perJob"].size(), static_cast<std::size_t>(c.jobs));
    EXPECT_EQ(m["handsPlayed"], c.hands);
    EXPECT_NE(merged.history.find("Hand #" + first + ":"), std::string::npos) << "job 0 starts at the first number";

    std::string alone;
    EXPECT_EQ(m["seed"].get<std::uint64_t>(), c.seed);
    for (int k = 0; k < c.jobs; ++k) {
      SCOPED_TRACE("job " + std::to_string(k));
      const nlohmann::json& part = m["perJob"][static_cast<std::size_t>(k)];
      EXPECT_EQ(part["job"], k);
      EXPECT_EQ(part["seed"].get<std::uint64_t>(), c.seed + static_cast<std::uint64_t>(k) * 0x9e3779b97f4a7c15ull);
      EXPECT_EQ(part["handsPlayed"], c.hands / c.jobs + (k < c.hands % c.jobs ? 1 : 0));
      const Output one =
          Sim(dir, "alone", c.args + " --jobs 1 --seed " + std::to_string(part["seed"].get<std::uint64_t>()) +
                                " --hands " + std::to_string(part["handsPlayed"].get<std::int64_t>()) +
                                " --first-hand-number " + std::to_string(part["firstHandNumber"].get<std::int64_t>()));
      // One job is the plain one-game report, without the fields of a run of several.
      EXPECT_FALSE(one.report.contains("jobs"));
      EXPECT_FALSE(one.report.contains("perJob"));
      EXPECT_EQ(Comparable(one.report), Comparable(part));
      alone += one.history;
    }
    EXPECT_TRUE(merged.history == alone) << "the merged history is not the jobs' histories in job order";

    // Every count is the sum of the parts; the rates come from the sums.
    for (const auto& [key, value] : m.items()) {
      if (!value.is_number_integer() || key == "jobs" || key == "level" || key == "fps" || key == "seed") continue;
      std::int64_t sum = 0;
      for (const auto& part : m["perJob"]) sum += part[key].get<std::int64_t>();
      EXPECT_EQ(value.get<std::int64_t>(), sum) << key;
    }
    double virtualSeconds = 0;
    for (const auto& part : m["perJob"]) virtualSeconds += part["virtualSeconds"].get<double>();
    EXPECT_NEAR(m["virtualSeconds"].get<double>(), virtualSeconds, 1e-6);
    const double played = m["handsPlayed"].get<double>();
    EXPECT_NEAR(m["chipsWonKPer100Hands"].get<double>(), 100 * m["chipsWonK"].get<double>() / played, 1e-9);
    EXPECT_NEAR(m["showdownShare"].get<double>(), m["showdowns"].get<double>() / played, 1e-12);
    EXPECT_NEAR(m["virtualSecondsPerHand"].get<double>(), virtualSeconds / played, 1e-9);

    // No two hands share a number, no two sittings a table, in the whole file.
    const hh_reader::ReadResult read = hh_reader::Read(merged.history);
    EXPECT_TRUE(read.errors.empty()) << read.errors.size() << " hands the layout does not allow";
    EXPECT_EQ(static_cast<std::int64_t>(read.hands.size()), m["handsDealt"].get<std::int64_t>());
    std::set<long long> numbers;
    std::set<std::string> tables;
    for (std::size_t i = 0; i < read.hands.size(); ++i) {
      EXPECT_TRUE(numbers.insert(read.hands[i].number).second) << "hand #" << read.hands[i].number << " twice";
      if (i == 0 || read.hands[i - 1].table != read.hands[i].table) {
        EXPECT_TRUE(tables.insert(read.hands[i].table).second) << "table " << read.hands[i].table << " twice";
      }
    }
  }
}

TEST(SimJobs, NoMoreJobsThanHandsAStopNamesItsJobAndOneJobPrintsTheOneGameReport) {
  const soak_support::TempDir dir("jobs_few");
  const Output few = Sim(dir, "few", "--hands 3 --jobs 8");
  EXPECT_EQ(few.report.value("jobs", 0), 3);
  EXPECT_EQ(few.report["perJob"].size(), 3u);

  // A first launch's wallet cannot sit down at level 3: every job stops, and so does the run.
  const Output stopped = Sim(dir, "stopped", "--hands 10 --jobs 2 --level 3", 3);
  const std::string why = stopped.report.value("stoppedEarly", "");
  EXPECT_EQ(why.rfind("job 0: the wallet", 0), 0u) << why;
  EXPECT_NE(why.find("; job 1: the wallet"), std::string::npos) << why;

  const std::string text = dir.path / "text.txt";
  auto run = [&](const std::string& args) {
    const int status = std::system((std::string("'") + HOLDEM_SIM_PATH + "' " + args + " > '" + text + "'").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args;
    return Slurp(text);
  };
  EXPECT_EQ(run("--hands 20 --jobs 1").find("Jobs:"), std::string::npos);
  EXPECT_NE(run("--hands 20 --jobs 2").find("Jobs:                             2 games at once"), std::string::npos);
}

#endif

}  // namespace
