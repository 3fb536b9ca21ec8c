#!/usr/bin/env bash
# Builds Quillmoor with warnings as errors and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh -DQUILLMOOR_WERROR=ON
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
