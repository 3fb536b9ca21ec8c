#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/, which also
# assembles the program folder build/Quillmoor/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Arguments are cache settings for cmake (scripts/test.sh passes
# -DQUILLMOOR_WERROR=ON); configuring runs only when one is not in place yet.
configure=0
[ -f build/build.ninja ] || configure=1
for setting in "$@"; do
  name=${setting#-D}
  grep -q "^${name%%=*}:[A-Z]*=${name#*=}\$" build/CMakeCache.txt 2>/dev/null || configure=1
done
if [ "$configure" -eq 1 ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build build --parallel "$(nproc)"
# The Firefox browser tests' packages, from their lock file (once per lock),
# so that the tests themselves reach no registry.
if [ -x /usr/bin/python3 ] && command -v npm >/dev/null 2>&1 && command -v firefox-esr >/dev/null 2>&1; then
  QUILLMOOR_NODE_DIR="$PWD/build/browser-node" /usr/bin/python3 src/classroom/firefox_driver.py
fi
