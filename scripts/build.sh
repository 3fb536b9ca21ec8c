#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/, which also
# assembles the program folder build/Quillmoor/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Extra cache settings for cmake (scripts/test.sh passes -DQUILLMOOR_WERROR=ON).
if [ ! -f build/build.ninja ] || [ $# -gt 0 ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build build --parallel "$(nproc)"
