#!/usr/bin/env bash
# Installs everything the project needs on Debian 12 and builds it. Safe to run again:
# packages already present are skipped, npm ci is skipped when the lock file is unchanged.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

debian_packages=(
  # host build
  build-essential cmake pkg-config ninja-build
  libgtk-3-dev libwebkit2gtk-4.1-dev libcurl4-openssl-dev libbrotli-dev libssl-dev
  libsimdjson-dev libgtest-dev libgmock-dev googletest libbenchmark-dev ca-certificates
  libsecret-1-dev libglib2.0-bin
  # fuzzing (libFuzzer)
  clang libclang-rt-14-dev clang-format clang-tidy
  # interface build
  nodejs
  # real-window tests and running without a display
  xvfb xauth dbus dbus-x11 webkit2gtk-driver openbox xdotool x11-utils imagemagick
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-dejavu-core
  # browser tests
  chromium
  # reading reports and recordings back, making the built-in recordings
  poppler-utils sox libsox-fmt-all opus-tools flite festival festvox-us-slt-hts festvox-kallpc16k
  # the application icon (tools/make-icons.sh)
  librsvg2-bin
  # network tests, and a secret service for the token store's tests
  python3 gnome-keyring
  # the Debian package (tools/package.sh) and its checks
  dpkg-dev desktop-file-utils appstream man-db
)

missing=()
for p in "${debian_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm dependencies, pinned by package-lock.json
stamp="$here/ui/node_modules/.lock-stamp"
if [ ! -f "$stamp" ] || ! cmp -s "$here/ui/package-lock.json" "$stamp"; then
  (cd "$here/ui" && npm ci --no-audit --no-fund)
  cp "$here/ui/package-lock.json" "$stamp"
fi

# the reference centre's own packages (better-sqlite3 builds against the installed Node's headers)
centre_stamp="$here/tools/centre/node_modules/.lock-stamp"
if [ -f "$here/tools/centre/package-lock.json" ] && { [ ! -f "$centre_stamp" ] || ! cmp -s "$here/tools/centre/package-lock.json" "$centre_stamp"; }; then
  (cd "$here/tools/centre" && npm ci --no-audit --no-fund)
  cp "$here/tools/centre/package-lock.json" "$centre_stamp"
fi

# interface, then the host (which embeds the built interface)
(cd "$here/ui" && npm run build)
cmake -S "$here/host" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j "$(nproc)"
