#!/usr/bin/env bash
# Writes app/start_order.txt: the code sections of every function the game runs from its start to
# a few seconds at home and its quit, on either drawing path, which a release build's linker lays
# out side by side (app/CMakeLists.txt). The kernel maps a program's code in blocks of 64 KiB
# around each page it runs, so the start's functions spread among the rest map in nearly all of
# it; together they map in only their own size. A function the list lacks (new code) is laid out
# as before, after them, so the list going stale costs memory, never correctness: take it again
# after large changes.
# Needs a release build and valgrind (Debian package valgrind); runs the game under callgrind in
# Xvfb, which takes about a minute.
# Usage: tools/start_order.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
game=$build/app/quillmaze
[[ -x $game ]] || { echo "error: $game is missing; build the release first" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "error: valgrind is missing (apt-get install valgrind)" >&2; exit 2; }

# The game's window needs a display: the script runs itself again inside a virtual one.
if [[ -z ${QM_START_ORDER_DISPLAY:-} ]]; then
  exec env QM_START_ORDER_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1423x24 -nolisten tcp" "$PWD/tools/start_order.sh" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run on each drawing path (QUILLMAZE_RENDERER), each on a fresh save as a first start has;
# the names left mangled, as the sections are named.
for renderer in accelerated software; do
  rm -f "$work"/progress.save*
  QUILLMAZE_RENDERER=$renderer valgrind --tool=callgrind --demangle=no \
    --callgrind-out-file="$work/calls.$renderer" --log-file="$work/vg.log" \
    "$game" --log-level debug --prefs "$work/progress.save" 2>"$work/game.log" &
  pid=$!
  for _ in $(seq 300); do
    grep -q 'First frame presented' "$work/game.log" && break
    sleep 1
  done
  sleep 5
  kill -TERM "$pid"
  wait "$pid" || { echo "error: the game under callgrind failed" >&2; cat "$work/game.log" >&2; exit 1; }
done

python3 - "$game" app/start_order.txt "$work"/calls.* <<'PY'
import re, subprocess, sys
game, out, *runs = sys.argv[1:]
# callgrind names each object and function once, by number, and refers to the number after.
pattern = re.compile(r"^(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$")
ran = set()
for calls in runs:
    objects, functions, current = {}, {}, None
    for line in open(calls, errors="replace"):
        m = pattern.match(line.rstrip("\n"))
        if not m:
            continue
        kind, number, name = m.groups()
        table = objects if kind.endswith("ob") else functions
        if name:
            table[number] = name
        if kind == "ob":
            current = objects[number]
        elif kind == "fn" and current and current.endswith("/quillmaze"):
            ran.add(re.sub(r"'\d+$", "", functions[number]))  # 'N marks a recursion depth
nm = subprocess.run(["nm", "--defined-only", game], capture_output=True, text=True, check=True)
at, names = {}, set()
for address, kind, name in (p for p in (l.split() for l in nm.stdout.splitlines()) if len(p) == 3):
    if kind in "tTwW":
        at.setdefault(address, []).append(name)
# A function's section is named for one of the names at its address (a destructor's D1 and D2
# are one code), which need not be the one callgrind reports.
for same in at.values():
    if ran.intersection(same):
        names.update(same)
# The rarely run part of a function GCC split off (NAME.cold) lies in .text.unlikely.NAME; main
# and the static initialisers in .text.startup.NAME.
def section(name):
    if name == "main" or name.startswith("_GLOBAL__sub_I_"):
        return "startup." + name
    return re.sub(r"^(.*)\.cold(\.\d+)?$", r"unlikely.\1", name)
sections = sorted({section(n) for n in names})
with open(out, "w") as f:
    f.writelines(f".text.{n}\n" for n in sections)
print(f"{out}: {len(sections)} sections")
PY
