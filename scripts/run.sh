#!/usr/bin/env bash
# Installs what is missing, builds, installs into the program folder and starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
bash "$root/scripts/install.sh"
prefix="${TOLVARN_PREFIX:-/opt/tolvarn}"
# The program needs a graphical desktop; say so plainly rather than let Qt abort.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "已安装到 $prefix，但没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置），无法启动程序。" >&2
  echo "请在桌面会话的终端中运行 $prefix/tolvarn，或先设置 DISPLAY。" >&2
  exit 1
fi
exec "$prefix/tolvarn"
