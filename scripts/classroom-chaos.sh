#!/usr/bin/env bash
# The classroom's fault test at length, on the program's own timing: robot
# learners (the real learner program, a robot typing) through a proxy that cuts
# connections mid-packet, stalls them for 40 s and stands in front of a server
# killed with SIGKILL and started again. Prints how long each return took and
# checks that every finished run reached the results exactly once.
#   scripts/classroom-chaos.sh [BUILD_DIR] [LEARNERS] [FAULTS]
# Defaults: build, 10 learners, 60 faults (about an hour).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
build=$(cd "$build" && pwd)
export QUILLMOOR_FOLDER="$build/Quillmoor" QUILLMOOR_SCREEN_FILE="$build/offscreen-1024x768.json"
export QUILLMOOR_ROBOT_LEARNER="$build/src/app/robot_learner"
cmake --build "$build" --target robot_learner quillmoor-classroom >/dev/null
exec /usr/bin/python3 src/classroom/classroom_chaos_test.py --learners "${2:-10}" --faults "${3:-60}" \
  --tick-ms 5000 --run-seconds 60
