#!/usr/bin/env bash
# The long fuzzing run: every fuzzer for HOURS (default 1), all at once, sharing the cores
# (FUZZ_CORES, default all), each on a working copy of its seed corpus. Writes a summary of
# executions, coverage and findings to build/fuzz/fuzz-summary.txt (and prints it); a finding
# is kept in build/fuzz/findings/<fuzzer>/ and makes the exit status 1.
#   scripts/fuzz.sh 8          # eight hours
#   FUZZ_CORES=4 scripts/fuzz.sh 0.1
set -euo pipefail
cd "$(dirname "$0")/.."
hours=${1:-1}
if ! [[ $hours =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  echo "usage: scripts/fuzz.sh [HOURS]   (a number of hours, e.g. 8 or 0.5)" >&2
  exit 2
fi
scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target holdem_fuzzers
seconds=$(awk -v h="$hours" 'BEGIN { s = int(h * 3600); print (s < 1 ? 1 : s) }')
cores=${FUZZ_CORES:-$(nproc)}
out=build/fuzz/long-run
rm -rf "$out"
mkdir -p "$out" build/fuzz/findings
fuzzers=()
for f in build/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$f" ] && [ -f "$f" ] && fuzzers+=("$f")
done
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzzers were built" >&2; exit 1; }
per=$(( cores / ${#fuzzers[@]} ))
[ "$per" -ge 1 ] || per=1
echo "Fuzzing ${#fuzzers[@]} targets for ${seconds} s with ${per} worker(s) each"
pids=()
for f in "${fuzzers[@]}"; do
  name=$(basename "$f")
  seed=tests/fuzz/corpus/${name#fuzz_}
  mkdir -p "$out/$name/corpus" "build/fuzz/findings/$name"
  [ -d "$seed" ] && cp -r "$seed"/. "$out/$name/corpus/"
  "$f" "$out/$name/corpus" -max_total_time="$seconds" -fork="$per" -ignore_crashes=1 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$name/" >"$out/$name/log.txt" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done
summary=build/fuzz/fuzz-summary.txt
status=0
{
  echo "fuzzing summary: $(date -u +%Y-%m-%dT%H:%MZ), ${seconds} s per target, ${per} worker(s) each"
  printf '%-22s %14s %10s %8s %9s\n' target executions exec/s cov findings
  for f in "${fuzzers[@]}"; do
    name=$(basename "$f")
    log="$out/$name/log.txt"
    execs=$(grep -oE '#[0-9]+' "$log" | tail -1 | tr -d '#')
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | awk '{print $2}')
    found=$(find "build/fuzz/findings/$name" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    rate=$(awk -v e="${execs:-0}" -v s="$seconds" 'BEGIN { printf "%d", e / s }')
    printf '%-22s %14s %10s %8s %9s\n' "$name" "${execs:-0}" "$rate" "${cov:-?}" "$found"
    [ "$found" -eq 0 ] || status=1
  done
} | tee "$summary"
exit $status
