#!/usr/bin/env bash
# Sets everything up and starts the application (under a virtual display when there is none).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/setup.sh"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$here/build/kestrelon-ielts" "$@"
fi
echo "No display: starting under xvfb-run."
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$here/build/kestrelon-ielts" "$@"
