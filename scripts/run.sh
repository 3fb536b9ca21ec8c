#!/usr/bin/env bash
# Builds Quillmoor and starts it from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/Quillmoor/quillmoor "$@"
