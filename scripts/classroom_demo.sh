#!/usr/bin/env bash
# The real program under Xvfb against scripts/classroom_server.py on
# 127.0.0.1: the learner logs in, the server locks the room and assigns an
# article with 15 s of time, the learner types, the server sees progress and,
# once the time is up, the result, then ends the program. Screenshots go to
# OUT_DIR. While the server drives, the learner's function keys (F10 too) do
# nothing, so the run ends by its time limit.
#
#   scripts/classroom_demo.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$build/classroom-demo}
[ -x "$build/Quillmoor/quillmoor" ] || { echo "classroom_demo: $build/Quillmoor is not built" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
cp -r "$build/Quillmoor" "$work/Quillmoor"  # the learner's scores go to this copy

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
server=""
program=""
cleanup() {
  for pid in $program $server $xvfb; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

/usr/bin/python3 scripts/classroom_server.py --reply-after 2 --seconds 15 --timeout 120 >"$out/server.log" &
server=$!
for _ in $(seq 50); do grep -q listening "$out/server.log" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/.*"port": \([0-9]*\).*/\1/p' "$out/server.log" | head -1)

DISPLAY=$display QT_QPA_PLATFORM=xcb "$work/Quillmoor/quillmoor" --classroom "127.0.0.1:$port" \
  >"$out/program.log" 2>&1 &
program=$!
export DISPLAY=$display
shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }

for _ in $(seq 100); do xdotool search --name '^登录$' >/dev/null 2>&1 && break; sleep 0.1; done
sleep 0.5
shot 1-login
xdotool key ctrl+a && xdotool type --delay 60 1001
xdotool key Tab ctrl+a && xdotool type --delay 60 learner
xdotool key Return
sleep 0.8
shot 2-login-waiting
for _ in $(seq 100); do grep -q '"assignment"' "$out/server.log" && break; sleep 0.1; done
sleep 1.5
shot 3-assigned
xdotool type --delay 150 "The quick brown fox jumps ovr"
sleep 3
shot 4-typed
for _ in $(seq 300); do grep -q '"result"' "$out/server.log" && break; sleep 0.1; done
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program" 2>/dev/null; then echo "classroom_demo: the program is still running" >&2; exit 1; fi
wait "$program" && echo "program ended with code 0" || echo "program ended with code $?"
program=""
wait "$server" || true
server=""
cat "$out/server.log"
sqlite3 "$work/Quillmoor/quillmoor.db" \
  "SELECT 'stored score: FuncId=' || FuncId || ' Correct=' || Correct || ' Wrong=' || Wrong || ' TotalTime=' || TotalTime FROM ScoreInfo"
