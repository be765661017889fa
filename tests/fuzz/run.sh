#!/usr/bin/env bash
# Builds the libFuzzer harnesses (the fuzz preset, clang) and runs each for SECONDS, from its
# seed corpus under tests/fuzz/corpus/ (never written) and a working corpus under
# build/fuzz/corpus/. Fails on any crash, leak, hang (-timeout) or out-of-memory stop.
#
# Usage: tests/fuzz/run.sh SECONDS [HARNESS ...]     (default: every harness, one after another)
# Each harness's figures (executions, time) go to build/fuzz/logs/HARNESS.log and a summary line.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:?usage: tests/fuzz/run.sh SECONDS [HARNESS ...]}
shift
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(fuzz_save_parse fuzz_save_roundtrip fuzz_scene_loader
                                         fuzz_script_parser fuzz_settings)
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build/fuzz/logs
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j "$jobs" --target "${harnesses[@]}"; } \
    >build/fuzz/logs/build.log 2>&1; then
  tail -40 build/fuzz/logs/build.log
  echo "building the fuzzers failed (log: build/fuzz/logs/build.log)" >&2
  exit 1
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for h in "${harnesses[@]}"; do
  work=build/fuzz/corpus/$h
  mkdir -p "$work" "build/fuzz/crashes/$h"
  log=build/fuzz/logs/$h.log
  if build/fuzz/tests/fuzz/"$h" "$work" "tests/fuzz/corpus/$h" -max_total_time="$seconds" \
      -timeout=20 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/crashes/$h/" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\2/p' "$log" | tail -1)
  echo "$h: $result, ${execs:-?} executions in ${took:-?} s (log: $log)"
  [ "$result" = ok ] || tail -40 "$log"
done
exit $status
