#!/usr/bin/env bash
# Quillmoor measured from outside under Xvfb (1024x768, no window manager),
# side by side with a peer program when one is given.
#
#   scripts/measure-x11.sh launch [RUNS]   launch -> first window mapped, -> last
#                                          pixels of the first screen, resident
#                                          memory 3 s after the map (RUNS
#                                          interleaved warm launches, default 9,
#                                          medians)
#   scripts/measure-x11.sh keys [KEYS]     XTest key -> changed pixels of the typed
#                                          text, in an English article (default
#                                          320 keys; the first eight apart)
#   scripts/measure-x11.sh memory [KEYS [GAP]]
#                                          memory by mapping (bench/smaps_report)
#                                          3 s after the map, then on the typing
#                                          screen after KEYS keys GAP ms apart
#                                          (default 320 and 160, about 6 keys a
#                                          second; the article takes some 1300
#                                          keys, so 1300 230 is 5 minutes)
#   scripts/measure-x11.sh timing [RUNS]   --startup-timing step by step (RUNS
#                                          interleaved launches, default 9,
#                                          medians) against the bare window's
#
# Every launch and timing run also starts bench/bare_qt_window, a white Qt
# window filling the screen, as the floor of the same run.
#
# Environment: BUILD (default build) holds bench/x11_probe and Quillmoor/;
# PEER=tipp10 adds the TIPP10 typing tutor from Debian (package tipp10 and its
# SQLite driver libqt6sql6-sqlite) to every measurement, with a home folder of
# its own under the temporary folder. The same probe launches and types into
# both programs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
probe=$build/bench/x11_probe
bare=$build/bench/bare_qt_window
smaps=$build/bench/smaps_report
program=$build/Quillmoor/quillmoor
peer=${PEER:-}
[ -x "$probe" ] || { echo "measure-x11: $probe is not built (libxtst-dev libxdamage-dev)" >&2; exit 2; }
[ -x "$program" ] || { echo "measure-x11: $program is not built" >&2; exit 2; }

work=$(mktemp -d /tmp/quillmoor-measure-XXXXXX)
# The program runs from a folder of its own whose database and settings are
# copies, so the runs leave no score or setting in the build's program folder.
folder=$work/folder
mkdir -p "$folder"
for entry in "$build"/Quillmoor/*; do
  case ${entry##*/} in quillmoor.db* | set.ini) ;; *) ln -s "$(realpath "$entry")" "$folder/" ;; esac
done
cp "$build/Quillmoor/quillmoor.db" "$build/Quillmoor/set.ini" "$folder/"
run=("$program" --folder "$folder")
display=:$((200 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# window NAME: the id of the mapped top-level window of that name.
window() { xwininfo -root -tree | awk -v n="\"$1\":" '$2 == n && $3 ~ /^\("/ {print $1; exit}'; }
# wait_window NAME: waits up to 20 s for that window.
wait_window() { for _ in $(seq 200); do [ -n "$(window "$1")" ] && return 0; sleep 0.1; done; return 1; }

# A first run of the peer makes its database and settings; its welcome window
# is told not to come back.
peer_home=$work/peer-home
if [ "$peer" = tipp10 ]; then
  mkdir -p "$peer_home"
  HOME=$peer_home tipp10 >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 300); do [ -n "$(window Introduction)" ] && break; sleep 0.1; done
  sleep 0.5
  xdotool mousemove 437 521 click 1 && sleep 0.2 && xdotool mousemove 727 521 click 1
  sleep 1
  kill "$pid"; wait "$pid" 2>/dev/null || true
fi

median() { sort -n | awk '{v[NR]=$1} END {if (NR) print (NR % 2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }

launch_runs() {
  local runs=${1:-9}
  : >"$work/quillmoor.txt"; : >"$work/peer.txt"; : >"$work/bare.txt"
  "${run[@]}" >/dev/null 2>&1 & local warm=$!; sleep 2; kill $warm; wait $warm 2>/dev/null || true
  for i in $(seq "$runs"); do
    "$probe" launch -- "${run[@]}" 2>/dev/null >>"$work/quillmoor.txt" || true
    if [ -n "$peer" ]; then HOME=$peer_home "$probe" launch -- "$peer" 2>/dev/null >>"$work/peer.txt" || true; fi
    if [ -x "$bare" ]; then "$probe" launch -- "$bare" 2>/dev/null >>"$work/bare.txt" || true; fi
  done
  for who in quillmoor peer bare; do
    [ -s "$work/$who.txt" ] || continue
    local name=$who; [ "$who" = peer ] && name=$peer; [ "$who" = bare ] && name=bare_qt
    printf '%-10s n=%d map_ms=%s first_painted_ms=%s painted_ms=%s rss_mib=%s pss_mib=%s\n' "$name" \
      "$(wc -l <"$work/$who.txt")" "$(field map_ms <"$work/$who.txt" | median)" \
      "$(field first_painted_ms <"$work/$who.txt" | median)" "$(field " painted_ms" <"$work/$who.txt" | median)" \
      "$(field rss_mib <"$work/$who.txt" | median)" "$(field pss_mib <"$work/$who.txt" | median)"
  done
}

# --startup-timing of the program and of the bare window, interleaved; the
# median of each step in the order the program prints them.
timing_runs() {
  local runs=${1:-9}
  : >"$work/steps.txt"; : >"$work/bare-steps.txt"
  for i in $(seq "$runs"); do
    "${run[@]}" --startup-timing 2>&1 >/dev/null | sed -n 's/^ *\([0-9.]*\) ms  \(.*\)$/\2\t\1/p' >>"$work/steps.txt" || true
    if [ -x "$bare" ]; then
      "$bare" --startup-timing 2>&1 >/dev/null | sed -n 's/^ *\([0-9.]*\) ms  \(.*\)$/\2\t\1/p' >>"$work/bare-steps.txt" || true
    fi
  done
  for file in steps bare-steps; do
    [ "$file" = steps ] && echo "quillmoor --startup-timing (median of $runs):" || echo "bare_qt_window --startup-timing (median of $runs):"
    cut -f1 "$work/$file.txt" | awk '!seen[$0]++' | while IFS= read -r step; do
      printf '%8.1f ms  %s\n' "$(awk -F'\t' -v s="$step" '$1 == s {print $2}' "$work/$file.txt" | median)" "$step"
    done
  done
}

# The opening of the article "Learning to Type", as the probe types it.
text="When I first sat down at a keyboard, I typed with two fingers and looked at the keys after every letter. It was slow and tiring, and I often lost my place in the text I was copying. A friend told me that the only cure was to learn touch typing, so I decided to try. The first lesson was the home row. I placed my left "

# Home page -> 英文打字 -> 英文文章 -> 英文文章练习 -> "Learning to Type".
# With MEMORY=1, memory by mapping 3 s after the map and after the keys.
quillmoor_keys() {
  local keys=$1 gap=${2:-40}
  "${run[@]}" >/dev/null 2>&1 &
  local pid=$!
  wait_window 登录 || true
  if [ "${MEMORY:-}" = 1 ]; then sleep 3; "$smaps" "$pid" "quillmoor home page, 3 s after the map"; fi
  sleep 0.5
  xdotool key Escape; sleep 0.5                     # the login dialog
  xdotool mousemove 336 436 click 1; sleep 0.7
  xdotool mousemove 227 268 click 1; sleep 0.7
  xdotool mousemove 243 228 click 1; sleep 1
  xdotool mousemove 380 259 click 1; sleep 0.3      # the list, then the article by name
  xdotool type --delay 30 "Learning"; sleep 0.3
  xdotool mousemove 594 520 click 1; sleep 1
  printf 'quillmoor  '
  wait_window Quillmoor || echo "measure-x11: the Quillmoor window is gone" >&2
  "$probe" keys --window "$(window Quillmoor)" --rect 167,87,725,524 --count "$keys" --gap "$gap" --text "$text" || true
  if [ "${MEMORY:-}" = 1 ]; then "$smaps" "$pid" "quillmoor typing screen after $keys keys"; fi
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

# The first lesson with typing errors not blocking, so that every key moves on
# as it does in Quillmoor; the ticker line is the typed text.
peer_keys() {
  local keys=$1 gap=${2:-40}
  HOME=$peer_home "$peer" >/dev/null 2>&1 &
  local pid=$!
  wait_window TIPP10 || true
  if [ "${MEMORY:-}" = 1 ]; then sleep 3; "$smaps" "$pid" "$peer home page, 3 s after the map"; fi
  sleep 1
  xdotool mousemove 446 373 click 1; sleep 0.3      # "Block Typing Errors" off
  xdotool mousemove 795 598 click 1; sleep 1        # "Start Training"
  xdotool key space; sleep 0.5
  printf '%-10s ' "$peer"
  # The training shows in the same window; a slow start may still be busy.
  wait_window TIPP10 || echo "measure-x11: the $peer window is gone" >&2
  "$probe" keys --window "$(window TIPP10)" --rect 79,69,592,36 --count "$keys" --gap "$gap" --text "$text" || true
  if [ "${MEMORY:-}" = 1 ]; then "$smaps" "$pid" "$peer typing screen after $keys keys"; fi
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

case ${1:-} in
  launch) launch_runs "${2:-9}" ;;
  timing) timing_runs "${2:-9}" ;;
  memory)
    # About 6 keys a second, as a learner types.
    MEMORY=1 quillmoor_keys "${2:-320}" "${3:-160}"
    if [ "$peer" = tipp10 ]; then MEMORY=1 peer_keys "${2:-320}" "${3:-160}"; fi
    ;;
  keys)
    quillmoor_keys "${2:-320}"
    [ "$peer" = tipp10 ] && peer_keys "${2:-320}"
    ;;
  *) echo "usage: scripts/measure-x11.sh launch [RUNS] | keys [KEYS] | memory [KEYS [GAP]] | timing [RUNS]" >&2; exit 2 ;;
esac
