#!/usr/bin/env bash
# Screenshots of the home page, the course menu page and the practice screen
# at 1024x768 under Xvfb.
#
#   scripts/screenshots.sh [BUILD_DIR] [PROGRAM_FOLDER] [OUT_DIR]
#
# BUILD_DIR holds src/app/page_preview and src/app/practice_shots
# (default build), PROGRAM_FOLDER is a
# program folder with skin and database (default BUILD_DIR/Quillmoor), OUT_DIR
# receives the PNG files (default BUILD_DIR/screenshots). Ends with five timed
# launches: process start to the first painted home page.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
folder=${2:-$build/Quillmoor}
out=${3:-$build/screenshots}
preview=$build/src/app/page_preview
[ -x "$preview" ] || { echo "screenshots: $preview is not built" >&2; exit 2; }
[ -d "$folder/Image" ] || { echo "screenshots: $folder is not a program folder" >&2; exit 2; }
mkdir -p "$out"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# shot NAME ARGS...: runs the preview with ARGS, photographs the screen, ends it.
shot() {
  local name=$1
  shift
  DISPLAY=$display QT_QPA_PLATFORM=xcb "$preview" --folder "$folder" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 1.5
  DISPLAY=$display import -window root "$out/$name.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$out/$name.png"
}

shot home
shot menu-english --menu 1
shot menu-chinese --menu 2 --hover 1
shot menu-folder --menu 1 --open 10 --hover 2
shot menu-chinese-folder --menu 2 --open 22

# The practice screen: English article in four layouts, Chinese through the
# input method, paused and the result dialog.
shots=$build/src/app/practice_shots
if [ -x "$shots" ]; then
  DISPLAY=$display QT_QPA_PLATFORM=xcb QUILLMOOR_FOLDER=$(realpath "$folder") QUILLMOOR_SHOT_DIR=$(realpath "$out") \
    "$shots" --gtest_filter='ShotTest.*' >/dev/null 2>&1 || echo "screenshots: practice pictures failed" >&2
  ls "$out"/english_layout_*.png "$out"/chinese_input_method.png "$out"/paused.png "$out"/result.png 2>/dev/null || true
fi

# Launch to the first painted home page (whole skin loaded), five runs.
for _ in 1 2 3 4 5; do
  t0=$(date +%s%6N)
  line=$(DISPLAY=$display QT_QPA_PLATFORM=xcb "$preview" --folder "$folder" --timing 2>/dev/null | tail -1)
  t1=$(echo "$line" | sed -n 's/.*wall clock \([0-9]*\) us.*/\1/p')
  [ -n "$t1" ] && echo "launch to home page painted: $(( (t1 - t0) / 1000 )) ms"
done
