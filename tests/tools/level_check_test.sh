#!/bin/sh
# tools/level_check on a level that breaks each of its rules once: it must name each fault, by
# level, object and rule, and fail. (That the game's own levels keep them is a test of its own.)
# Usage: level_check_test.sh LEVEL_CHECK FIXTURE_ASSETS
set -u
out=$("$1" --assets "$2" --level 1 2>/dev/null)
status=$?
fail=0
if [ "$status" -ne 1 ]; then
  echo "expected exit status 1, got $status"
  fail=1
fi
for line in \
  "level 1: Level1/Dot: hit area: a press target is 40 x 40, under 88 on its short side" \
  "level 1: Level1/Sign: text: " \
  "level 1: Level1/Cloud: bar: reaches 80 under the top bar" \
  "level 1: Level1/Question: question: takes " \
  "level 1: Level1/Prize: mark: the Tick covers what the win shows" \
  "level 1: Level1/Hint: mark: the Tick covers its text \"Here\"" \
  "level 1: Level1: mark: the Cross at 300, -400 runs off the space between the top bar and the banner"; do
  case "$out" in
    *"$line"*) ;;
    *) echo "missing: $line"; fail=1 ;;
  esac
done
[ "$fail" -eq 0 ] || printf 'level_check said:\n%s\n' "$out"
exit "$fail"
