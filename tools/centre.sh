#!/usr/bin/env bash
# Starts the reference centre with demo rooms and prints the connection links to paste into the
# app's settings. Usage: bash tools/centre.sh [PORT]   (default 8765)
# The data lives under ${XDG_DATA_HOME:-~/.local/share}/kestrelon-centre/ and survives restarts.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
centre="$here/tools/centre"
port="${1:-8765}"
case "$port" in
  ''|*[!0-9]*) echo "usage: bash tools/centre.sh [PORT]" >&2; exit 2 ;;
esac

# Install the centre's own packages when the lock file changed since the last install.
stamp="$centre/node_modules/.lock-stamp"
if [ ! -f "$stamp" ] || ! cmp -s "$centre/package-lock.json" "$stamp"; then
  (cd "$centre" && npm ci --no-audit --no-fund)
  cp "$centre/package-lock.json" "$stamp"
fi

cd "$centre"
exec node --import tsx src/main.ts --demo --port "$port"
