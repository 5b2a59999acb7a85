#!/usr/bin/env bash
# Installs what is missing, builds, installs into the program folder and starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
bash "$root/scripts/install.sh"
prefix="${TOLVARN_PREFIX:-/opt/tolvarn}"
exec "$prefix/tolvarn"
