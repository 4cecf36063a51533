#!/usr/bin/env bash
# The long fuzzing run: every fuzzer for HOURS (default 1), all at once, sharing the cores
# (FUZZ_CORES, default all), each on a working copy of its seed corpus. Writes a summary of
# executions, coverage and findings to build/fuzz/fuzz-summary.txt (and prints it); a finding
# is kept in build/fuzz/findings/<fuzzer>/ and makes the exit status 1.
#
# Each worker is a plain libFuzzer process on the target's shared corpus folder, started again
# after a finding until the time is up: libFuzzer's -fork mode runs short jobs that each start
# the program and replay part of the corpus first, which the targets that build a whole scene
# spend most of their time on.
#
# FUZZ_SANITIZERS=undefined fuzzes without AddressSanitizer (about twice the executions a
# second), then replays every corpus the run grew through the AddressSanitizer build: a memory
# fault an input reaches still shows, at the end rather than when it is found.
#   scripts/fuzz.sh 8          # eight hours
#   FUZZ_CORES=4 scripts/fuzz.sh 0.1
#   FUZZ_SANITIZERS=undefined scripts/fuzz.sh 1
set -euo pipefail
cd "$(dirname "$0")/.."
hours=${1:-1}
if ! [[ $hours =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  echo "usage: scripts/fuzz.sh [HOURS]   (a number of hours, e.g. 8 or 0.5)" >&2
  exit 2
fi
full=address,undefined
sanitizers=${FUZZ_SANITIZERS:-$full}
if ! [[ $sanitizers =~ ^[a-z]+(,[a-z]+)*$ ]]; then
  echo "FUZZ_SANITIZERS: a comma-separated list of sanitizers, e.g. undefined or address,undefined" >&2
  exit 2
fi
scripts/install-deps.sh
cmake --preset fuzz -DHOLDEM_FUZZ_SANITIZERS=$full >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target holdem_fuzzers
bin=build/fuzz
if [ "$sanitizers" != "$full" ]; then
  bin=build/fuzz-${sanitizers//,/-}
  cmake --preset fuzz -B "$bin" -DHOLDEM_FUZZ_SANITIZERS="$sanitizers" >/dev/null
  cmake --build "$bin" -j "$(nproc)" --target holdem_fuzzers
fi
seconds=$(awk -v h="$hours" 'BEGIN { s = int(h * 3600); print (s < 1 ? 1 : s) }')
cores=${FUZZ_CORES:-$(nproc)}
out=build/fuzz/long-run
rm -rf "$out"
mkdir -p "$out" build/fuzz/findings
fuzzers=()
for f in "$bin"/tests/fuzz/fuzz_*; do
  [ -x "$f" ] && [ -f "$f" ] && fuzzers+=("$f")
done
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzzers were built" >&2; exit 1; }
per=$(( cores / ${#fuzzers[@]} ))
[ "$per" -ge 1 ] || per=1
echo "Fuzzing ${#fuzzers[@]} targets for ${seconds} s with ${per} worker(s) each"
end=$(( $(date +%s) + seconds ))
# One worker: the fuzzer until the end time, again after each finding (at most 100 times).
worker() {
  local f=$1 name=$2 log=$3 runs=0 left
  : >"$log"
  while left=$(( end - $(date +%s) )); [ "$left" -ge 1 ] && [ "$runs" -lt 100 ]; do
    "$f" "$out/$name/corpus" -max_total_time="$left" -print_final_stats=1 \
      -artifact_prefix="build/fuzz/findings/$name/" >>"$log" 2>&1 || true
    runs=$(( runs + 1 ))
  done
}
pids=()
for f in "${fuzzers[@]}"; do
  name=$(basename "$f")
  seed=tests/fuzz/corpus/${name#fuzz_}
  mkdir -p "$out/$name/corpus" "build/fuzz/findings/$name"
  [ -d "$seed" ] && cp -r "$seed"/. "$out/$name/corpus/"
  for k in $(seq 1 "$per"); do
    worker "$f" "$name" "$out/$name/worker-$k.txt" &
    pids+=($!)
  done
done
for p in "${pids[@]}"; do wait "$p" || true; done
# What the faster build found its way to, through the full one.
replayed=""
if [ "$sanitizers" != "$full" ]; then
  for f in "${fuzzers[@]}"; do
    name=$(basename "$f")
    build/fuzz/tests/fuzz/"$name" "$out/$name/corpus" -runs=0 \
      -artifact_prefix="build/fuzz/findings/$name/" >"$out/$name/replay.txt" 2>&1 || true
  done
  replayed=", corpora replayed under $full"
fi
summary=build/fuzz/fuzz-summary.txt
status=0
{
  echo "fuzzing summary: $(date -u +%Y-%m-%dT%H:%MZ), ${seconds} s per target, ${per} worker(s) each, under $sanitizers$replayed"
  printf '%-22s %14s %10s %12s %8s %9s\n' target executions exec/s 'per worker' cov findings
  for f in "${fuzzers[@]}"; do
    name=$(basename "$f")
    logs=("$out/$name"/worker-*.txt)
    # Every run of every worker prints its count when it ends, a finding's run too.
    execs=$(cat "${logs[@]}" | awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }')
    cov=$(cat "${logs[@]}" | grep -oE 'cov: [0-9]+' | awk '$2 > m { m = $2 } END { print m + 0 }')
    found=$(find "build/fuzz/findings/$name" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    rate=$(awk -v e="$execs" -v s="$seconds" 'BEGIN { printf "%d", e / s }')
    each=$(awk -v e="$execs" -v s="$seconds" -v w="$per" 'BEGIN { printf "%d", e / s / w }')
    printf '%-22s %14s %10s %12s %8s %9s\n' "$name" "$execs" "$rate" "$each" "$cov" "$found"
    [ "$found" -eq 0 ] || status=1
  done
} | tee "$summary"
exit $status
