#!/usr/bin/env bash
# Sets everything up and runs every test: the host's unit tests (CTest), the interface's gate
# (types, lint, format, unit tests), the browser-preview tests in Debian's chromium, and the
# real program in a real window under Xvfb, with the Debian package (tools/package.sh) built, read
# back and extracted into a throw-away root. Ends with one line: "N passed, N failed".
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

bash tools/setup.sh || { echo "setup failed"; exit 1; }

reports="$(mktemp -d)"
trap 'rm -rf "$reports"' EXIT
failed_steps=()
step() {
  local name="$1"; shift
  echo "=== $name"
  if ! "$@"; then failed_steps+=("$name"); fi
}

step "host unit tests" ctest --test-dir build --output-on-failure -j 2 --output-junit "$reports/ctest.xml"
step "host style" bash tools/host-style.sh build
step "interface checks" bash -c 'cd ui && npm run --silent typecheck && npm run --silent lint && npm run --silent format:check'
step "interface unit tests" bash -c "cd ui && npx vitest run --reporter=default --reporter=json --outputFile.json='$reports/unit.json'"
step "reference centre tests" bash -c "cd tools/centre && npx tsc -p . && npx vitest run --reporter=default --reporter=json --outputFile.json='$reports/centre.json'"
step "browser preview tests" bash -c "cd ui && npx vitest run -c vitest.e2e.config.ts --reporter=default --reporter=json --outputFile.json='$reports/preview.json'"
step "real window tests" xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
  bash -c "cd ui && npx vitest run -c vitest.app.config.ts --reporter=default --reporter=json --outputFile.json='$reports/app.json'"

node tools/count-results.mjs "$reports"
if [ "${#failed_steps[@]}" -gt 0 ]; then
  echo "failed: ${failed_steps[*]}"
  exit 1
fi
