#pragma once
// For a target whose every input runs a whole scene: thousands of features an input. The
// entropic schedule keeps a count for each of them per input, which costs more than the
// input itself; the plain schedule, unless the command line chooses.
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-entropic=", 10) == 0) return 0;
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  static char plain[] = "-entropic=0";
  args.push_back(plain);
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
  return 0;
}
