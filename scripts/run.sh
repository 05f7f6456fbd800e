#!/usr/bin/env bash
# Installs what is missing, builds and starts Mirvane, optionally with a program file.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Mirvane is a desktop program and needs a graphical display (no DISPLAY or WAYLAND_DISPLAY is set)." >&2
  echo "Start it from a desktop session, or under a virtual display: xvfb-run $0 $*" >&2
  exit 1
fi
args=()
[ $# -gt 0 ] && args+=("$(realpath "$1")")
exec "$here/build/mirvane" "${args[@]}"
