#!/usr/bin/env bash
# Installs what is missing, builds, installs the program folder for the person
# who uses it and starts the program as that person.
#   sudo bash scripts/run.sh   the program folder goes to the invoking user's
#                              ~/.local/share/tolvarn, owned by them
#   bash scripts/run.sh        as plain root: /opt/tolvarn
# $TOLVARN_PREFIX names another folder. A menu entry "托尔万" is added for the user.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

user=""
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  user="$SUDO_USER"
elif [ "$(id -u)" -ne 0 ]; then
  user="$(id -un)"
fi
if [ -n "$user" ]; then
  home="$(getent passwd "$user" | cut -d: -f6)"
  prefix="${TOLVARN_PREFIX:-$home/.local/share/tolvarn}"
else
  prefix="${TOLVARN_PREFIX:-/opt/tolvarn}"
fi
# Runs a command as the person the program is for.
as_user() {
  if [ -n "$user" ] && [ "$(id -u)" -eq 0 ]; then
    runuser -u "$user" -- "$@"
  else
    "$@"
  fi
}

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
if [ -n "$user" ] && [ "$(id -u)" -eq 0 ]; then
  # Made by the user (parents included), so that all of it is theirs; the
  # files root installs into it are handed over below.
  as_user mkdir -p "$prefix"
fi
TOLVARN_PREFIX="$prefix" bash "$root/scripts/install.sh"
if [ -n "$user" ] && [ "$(id -u)" -eq 0 ]; then
  case "$(realpath "$prefix")/" in
    "$(realpath "$home")"/?*)
      chown -R "$user:$(id -gn "$user")" "$prefix" ;;
    *)
      echo "$prefix 不在 $user 的主文件夹中，文件的所有者未改动。" >&2 ;;
  esac
fi
as_user env HOME="${home:-$HOME}" bash "$root/scripts/desktop-entry.sh" "$prefix"

# The program needs a graphical desktop; say so plainly rather than let Qt abort.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "已安装到 $prefix，但没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置），无法启动程序。" >&2
  echo "请从桌面的应用程序菜单启动“托尔万”，或在桌面会话的终端中运行 $prefix/tolvarn。" >&2
  exit 1
fi
exec_as_user=()
if [ -n "$user" ] && [ "$(id -u)" -eq 0 ]; then
  exec_as_user=(runuser -u "$user" --)
fi
exec "${exec_as_user[@]}" "$prefix/tolvarn"
