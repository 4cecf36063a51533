// The host-message fuzzer runs every input in one process, one after another: an input's
// outcome must not depend on what ran before it. For every ordered pair (A, B) of the
// scripts given, B run after A shows exactly what B shows run first in a fresh process: the
// same log lines, stored settings, scene (each object's activity, texts and pictures),
// wallet, table and object count. Each run is a child process forked before anything ran.
// Every script also shows the same with every frame stepped as with idle frames skipped.
//   host_messages_independence <corpus folder>...
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host_script.h"

namespace {

std::string Outcome(const std::string& script, bool everyFrame = false) {
  fuzz_support::ScriptLimits limits = fuzz_support::FuzzerLimits();
  limits.observe = true;
  limits.everyFrame = everyFrame;
  const fuzz_support::ScriptRun run = fuzz_support::RunHostScript(script, limits);
  std::ostringstream out;
  out << "lines " << run.lines << " frames " << run.frames << " objects " << run.objectsAtEnd << " wallet "
      << run.walletAtEnd << " table " << run.tableOpenAtEnd << " singletons " << run.singletonsLeft << "\n"
      << run.observed;
  return out.str();
}

// The outcome of the last script after the ones before it, in a child of this untouched
// process.
std::string OutcomeInChild(const std::vector<const std::string*>& scripts, bool everyFrame = false) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    std::string last;
    for (const std::string* s : scripts) last = Outcome(*s, everyFrame);
    for (std::size_t done = 0; done < last.size();) {
      const ssize_t n = write(pipeFds[1], last.data() + done, last.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipeFds[1]);
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the run failed (status " + std::to_string(status) + ")";
  return text;
}

// The first line where two outcomes part.
std::string FirstDifference(const std::string& a, const std::string& b, const char* aName = "after",
                            const char* bName = "fresh") {
  std::istringstream x(a), y(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ga = bool(std::getline(x, la)), gb = bool(std::getline(y, lb));
    if (!ga && !gb) return "none";
    if (la != lb || ga != gb)
      return "line " + std::to_string(line) + ": " + bName + " \"" + (gb ? lb : "<end>") + "\", " + aName + " \"" +
             (ga ? la : "<end>") + "\"";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> scripts;
  for (int i = 1; i < argc; ++i)
    for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      scripts[entry.path().filename().string()] = text.str();
    }
  if (scripts.size() < 2) {
    std::fprintf(stderr, "need at least two scripts, found %zu\n", scripts.size());
    return 2;
  }
  std::map<std::string, std::string> fresh;
  for (const auto& [name, text] : scripts) fresh[name] = OutcomeInChild({&text});
  int pairs = 0, differing = 0, skipDiffering = 0;
  for (const auto& [name, text] : scripts) {
    const std::string stepped = OutcomeInChild({&text}, true);
    if (stepped == fresh[name]) continue;
    ++skipDiffering;
    std::printf("%s with every frame stepped differs from it with idle frames skipped: %s\n", name.c_str(),
                FirstDifference(stepped, fresh[name], "stepped", "skipped").c_str());
  }
  for (const auto& [first, firstText] : scripts)
    for (const auto& [second, secondText] : scripts) {
      ++pairs;
      const std::string after = OutcomeInChild({&firstText, &secondText});
      if (after == fresh[second]) continue;
      ++differing;
      std::printf("%s after %s differs from %s alone: %s\n", second.c_str(), first.c_str(), second.c_str(),
                  FirstDifference(after, fresh[second]).c_str());
    }
  std::printf("%d ordered pairs of %zu scripts: %d differ; %d of %zu differ stepping every frame\n", pairs,
              scripts.size(), differing, skipDiffering, scripts.size());
  return differing == 0 && skipDiffering == 0 ? 0 : 1;
}
