#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Tests that need a
# display start their own Xvfb; tests that need a mail server start their own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build="${TOLVARN_BUILD_DIR:-$root/build}"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
