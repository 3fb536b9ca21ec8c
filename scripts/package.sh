#!/usr/bin/env bash
# Builds the Debian package in a build folder of its own (build-package/, so
# that no score or setting of a development folder is shipped) and checks it
# with lintian. Prints the .deb's path.
#
#   scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
scripts/deps.sh
# Debian's hardening flags, as a Debian package of the archive gets them.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUILLMOOR_TESTS=OFF -DQUILLMOOR_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "${JOBS:-4}"
rm -f "$build"/quillmoor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quillmoor_*.deb)
lintian --fail-on error "$deb" >&2
appstreamcli validate --no-net "$build/packaging/org.quillmoor.Quillmoor.metainfo.xml" >&2
echo "$deb"
