#!/usr/bin/env bash
# Runs the libFuzzer programs for a while, at most three at a time.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS per target (default 300); TARGETs are names of src/fuzz/corpus/*
# (default all). Configures and builds build-fuzz/ with clang when needed. Each
# target grows its own working corpus in build-fuzz/work/TARGET (the seeds in
# src/fuzz/corpus/TARGET are only read) and logs to build-fuzz/logs/TARGET.log;
# a crash, leak or out-of-memory leaves its input in build-fuzz/findings/. At
# the end one line per target: executions, coverage and how it ended.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in src/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi
if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DQUILLMOOR_FUZZ=ON
fi
cmake --build build-fuzz --target quillmoor_fuzzers --parallel 4
mkdir -p build-fuzz/logs build-fuzz/findings

run() {
  local name=$1
  mkdir -p "build-fuzz/work/$name"
  LSAN_OPTIONS=suppressions=$PWD/cmake/lsan-suppressions.txt \
    "build-fuzz/src/fuzz/${name}_fuzzer" -rss_limit_mb=2048 -max_total_time="$seconds" \
    -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$name-" \
    "build-fuzz/work/$name" "src/fuzz/corpus/$name" >"build-fuzz/logs/$name.log" 2>&1
}

status=0
pids=()
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge 3 ]; do wait -n || status=1; done
  run "$name" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

for name in "${targets[@]}"; do
  log=build-fuzz/logs/$name.log
  execs=$(sed -n 's/^stat::number_of_executed_units: //p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  verdict=$(grep -q '^Done\|DONE' "$log" && ! grep -q 'ERROR:\|runtime error' "$log" && echo clean || echo "FAILED (see $log)")
  echo "$name: ${execs:-0} executions, ${cov:-cov: ?} in ${seconds} s, $verdict"
done
exit $status
