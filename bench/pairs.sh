#!/usr/bin/env bash
# Runs the game and the floor program F2 in alternation under Xvfb on a release build, and the
# Google Benchmark pairs, then prints the medians and ratios. The machine is shared and noisy,
# so every figure is read as a ratio against a floor measured in the same run: both sides run
# pinned to the same cores (PIN, a taskset list), in alternating order from round to round, with
# the audio path the player gets (set SDL_AUDIODRIVER to choose another).
#
#   cmake --preset release && cmake --build --preset release -j6
#   bench/pairs.sh [ROUNDS]          (default 15; BUILD=build/release, STAY=3 seconds at home,
#                                     PIN=2,3)
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${1:-15}
BUILD=${BUILD:-build/release}
STAY=${STAY:-3}
PIN=${PIN:-2,3}
GAME=$BUILD/app/quillmaze
F2=$BUILD/bench/bench_floor_f2
FRAME=$BUILD/bench/bench_frame
for p in "$GAME" "$F2" "$FRAME"; do
  [[ -x $p ]] || { echo "pairs.sh: $p is not built (cmake --build --preset release)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A screen 1423 high makes the game's window (nine tenths of the height, 9:16) 720 x 1280.
Xvfb -displayfd 1 -screen 0 1280x1423x24 -nolisten tcp -noreset >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")

now_ns() { date +%s%N; }

# One run of F2: start time to first present (ms) and peak resident memory (KiB).
run_f2() {
  local t0 out
  t0=$(now_ns)
  out=$(taskset -c "$PIN" /usr/bin/time -f "rss %M" -o "$work/f2.time" "$F2" "$STAY")
  local t1
  t1=$(sed -n 's/^first-present-ns //p' <<<"$out")
  echo "$(((t1 - t0) / 1000000)) $(awk '/^rss/ {print $2}' "$work/f2.time")"
}

# One run of the game on a fresh save: the same two figures, at home after STAY seconds.
run_game() {
  local t0 pid t1= i
  rm -f "$work/progress.save"*
  t0=$(now_ns)
  taskset -c "$PIN" /usr/bin/time -f "rss %M" -o "$work/game.time" \
    "$GAME" --log-level debug --prefs "$work/progress.save" 2>"$work/game.log" &
  pid=$!
  for i in $(seq 300); do
    t1=$(sed -n 's/.*wall clock \([0-9]*\) ns.*/\1/p' "$work/game.log" | head -1)
    [[ -n $t1 ]] && break
    sleep 0.02
  done
  sleep "$STAY"
  # SIGTERM reaches the game (not /usr/bin/time's wrapper) as a quit request.
  pkill -TERM -P "$pid" || true
  wait "$pid" || true
  [[ -n $t1 ]] || { echo "pairs.sh: the game never presented a frame" >&2; cat "$work/game.log" >&2; exit 1; }
  echo "$(((t1 - t0) / 1000000)) $(awk '/^rss/ {print $2}' "$work/game.time")"
}

: >"$work/starts"
for r in $(seq "$ROUNDS"); do
  # Alternate which side goes first, so a slow drift of the machine falls on both alike.
  if ((r % 2)); then
    read -r fs fm < <(run_f2)
    read -r gs gm < <(run_game)
  else
    read -r gs gm < <(run_game)
    read -r fs fm < <(run_f2)
  fi
  echo "round $r: start F2 $fs ms, game $gs ms; peak F2 $((fm / 1024)) MiB, game $((gm / 1024)) MiB"
  echo "$fs $gs $fm $gm" >>"$work/starts"
done

taskset -c "$PIN" "$FRAME" --benchmark_repetitions="$ROUNDS" --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_filter='GameSceneFrame|OneObjectFrame|GameSceneLoad|GameSceneParseOnly|HomeScene|OneSave' \
  >"$work/frame.json" 2>/dev/null

python3 - "$work/starts" "$work/frame.json" <<'PY'
import json, statistics, sys
rows = [list(map(int, l.split())) for l in open(sys.argv[1]) if l.strip()]
med = lambda i: statistics.median(r[i] for r in rows)
fs, gs, fm, gm = med(0), med(1), med(2), med(3)
print(f"\nmedians of {len(rows)} rounds")
print(f"cold start to first presented frame: game {gs:.0f} ms, F2 {fs:.0f} ms: {gs / fs:.2f} x F2 (goal 1.15)")
print(f"peak memory at home: game {gm / 1024:.1f} MiB, F2 {fm / 1024:.1f} MiB: F2 + {(gm - fm) / 1024:.1f} MiB (goal 6)")
b = {}
for x in json.load(open(sys.argv[2]))["benchmarks"]:
    if x.get("aggregate_name") == "median":
        b[x["run_name"]] = (x["cpu_time"], x["time_unit"])
def ms(name):
    t, u = b[name]
    return t * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[u]
step, one = ms("BM_GameSceneFrame"), ms("BM_OneObjectFrame")
print(f"logic step, game scene on level 1: {step * 1000:.1f} us, one object {one * 1000:.2f} us: {step / one:.1f} x (goal 10)")
load, parse = ms("BM_GameSceneLoad"), ms("BM_GameSceneParseOnly")
print(f"game scene load: {load:.1f} ms, JSON parse of the same files {parse:.1f} ms: {load / parse:.2f} x (goal 1.3)")
load, parse = ms("BM_HomeSceneLoad"), ms("BM_HomeSceneParseExpanded")
print(f"home scene load: {load:.2f} ms, JSON parse of its expanded scene {parse:.2f} ms: {load / parse:.2f} x (goal 1.5)")
print(f"one save: {ms('BM_OneSave') * 1000:.0f} us")
PY
