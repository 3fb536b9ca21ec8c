#!/usr/bin/env bash
# The classroom's fault test at length, on the program's own timing: robot
# learners (the real learner program, a robot typing) and simulated learners
# (the protocol on plain sockets) through a proxy that cuts connections
# mid-packet, stalls them for 40 s and stands in front of a server killed with
# SIGKILL and started again. Prints how long each return took and checks that
# every finished run reached the results exactly once.
#   scripts/classroom-chaos.sh [BUILD_DIR] [LEARNERS] [FAULTS] [SIMULATED]
# Defaults: build, 3 learners, 60 faults (about an hour), 30 simulated.
# It runs a copy of the built programs, so the build may go on meanwhile.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
build=$(cd "$build" && pwd)
cmake --build "$build" --target robot_learner quillmoor-classroom >/dev/null
copy=$(mktemp -d /tmp/quillmoor-chaos-programs-XXXXXX)
trap 'rm -rf "$copy"' EXIT
cp -a "$build/Quillmoor" "$copy/Quillmoor"
cp "$build/src/app/robot_learner" "$build/offscreen-1024x768.json" "$copy/"
export QUILLMOOR_FOLDER="$copy/Quillmoor" QUILLMOOR_SCREEN_FILE="$copy/offscreen-1024x768.json"
export QUILLMOOR_ROBOT_LEARNER="$copy/robot_learner"
/usr/bin/python3 src/classroom/classroom_chaos_test.py --learners "${2:-3}" --faults "${3:-60}" \
  --simulated "${4:-30}" --tick-ms 5000 --run-seconds 60
