#!/usr/bin/env bash
# The real program against the real classroom server under Xvfb, on 127.0.0.1
# only: a learner logs in, the teacher locks the room and assigns an English
# article, the learner types until the practice time runs out, and the result
# is read back from the API. Screenshots and the API's answers go to OUT_DIR.
#
#   scripts/classroom-shots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$build/classroom-shots}
[ -x "$build/Quillmoor/quillmoor-classroom" ] || { echo "classroom-shots: $build is not built" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
cp -r "$build/Quillmoor" "$work/Q"
server=$work/Q/quillmoor-classroom

"$server" serve --port 0 --listen 127.0.0.1 --http 127.0.0.1:0 --data "$work/data" --folder "$work/Q" \
  >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q "API on" "$work/server.log" && break; sleep 0.1; done
port=$(sed -n 's/.*learners on port \([0-9]*\),.*/\1/p' "$work/server.log")
http=127.0.0.1:$(sed -n 's/.*API on http:\/\/127.0.0.1:\([0-9]*\)\/.*/\1/p' "$work/server.log")
sed -i "s/^ServerIP=.*/ServerIP=127.0.0.1/; s/^ServerPort=.*/ServerPort=$port/; s/^ConnectMode=.*/ConnectMode=1/" \
  "$work/Q/set.ini"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
QT_QPA_PLATFORM=xcb "$work/Q/quillmoor" >/dev/null 2>&1 &
pids+=($!)
sleep 3
shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }
api() { curl -s "http://$http/api/$1" >"$out/$2"; echo "$out/$2"; }

shot 1-login
xdotool mousemove 528 216 click 1 key ctrl+a type "1001"
xdotool mousemove 528 244 click 1 key ctrl+a type "alice"
xdotool mousemove 525 473 click 1
sleep 2
api room 1-room.json
"$server" lock --http "$http" alice >/dev/null
sleep 1.5
shot 2-locked
"$server" assign --http "$http" --fid 111 --time 15 alice >/dev/null
sleep 2
shot 3-assigned
xdotool mousemove 528 151 click 1
xdotool type --delay 120 "The rain begen before dawn. I heard"
sleep 1
shot 4-typing
api room 4-room.json
# The teacher's message over the running exercise; the typing goes on under it.
"$server" message --http "$http" --text "停止打字，看黑板" alice >/dev/null
sleep 1
xdotool type --delay 120 " the"
shot 4-message
# The 15 s run ends by its time limit; its result report reaches the server.
for _ in $(seq 60); do curl -s "http://$http/api/results" | grep -q '"fid"' && break; sleep 0.5; done
sleep 0.5
shot 5-result
api results 5-results.json
api results.csv 5-results.csv
"$server" quit --http "$http" >/dev/null
