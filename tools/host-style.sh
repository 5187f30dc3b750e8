#!/usr/bin/env bash
# The host's style gate: formatting (.clang-format), the platform seam's include rule, and
# clang-tidy (.clang-tidy) on our own sources. Exits non-zero on any finding.
#   bash tools/host-style.sh [BUILD_DIR]
# BUILD_DIR is a configured host build holding compile_commands.json (default: build/).
# Fix the formatting with:  clang-format -i $(git ls-files 'host/*.cpp' 'host/*.h')
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-${KESTRELON_BUILD:-$root/build}}" 2>/dev/null && pwd)" || {
  echo "host-style: no build folder ${1:-${KESTRELON_BUILD:-$root/build}}: configure the host first" >&2
  exit 2
}
cd "$root"

for tool in clang-format clang-tidy; do
  command -v "$tool" >/dev/null || { echo "host-style: $tool is missing (Debian package $tool)" >&2; exit 2; }
done
if [ ! -f "$build/compile_commands.json" ]; then
  echo "host-style: $build/compile_commands.json is missing: configure the host with cmake first" >&2
  exit 2
fi

mapfile -t sources < <(find host/src host/tests host/bench host/fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
status=0

echo "host-style: clang-format on ${#sources[@]} files"
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "host-style: formatting differs (clang-format -i fixes it)"
  status=1
fi

# The platform seam includes only its own headers and base/; base/ is below both: its headers
# include nothing of ours, and its sources only base/ headers.
seam=$(grep -HnE '^#include "' host/src/lib/platform/* | grep -vE '#include "(platform|base)/[a-z_]+\.h"' || true)
base_headers=$(grep -HnE '^#include "' host/src/lib/base/*.h || true)
base_sources=$(grep -HnE '^#include "' host/src/lib/base/*.cpp | grep -vE '#include "base/[a-z_]+\.h"' || true)
if [ -n "$seam$base_headers$base_sources" ]; then
  echo "host-style: platform/ may include only platform/ and base/ headers, and base/ nothing of ours:"
  printf '%s\n' "$seam" "$base_headers" "$base_sources" | sed '/^$/d'
  status=1
fi

# clang-tidy on every translation unit of ours that the build compiles (the fuzz targets are
# built by their own project and are only formatted); headers are checked through them.
units=()
for file in "${sources[@]}"; do
  case "$file" in host/fuzz/* | *.h) continue ;; esac
  if ! grep -qF "\"file\": \"$root/$file\"" "$build/compile_commands.json"; then
    echo "host-style: $file is not in $build/compile_commands.json (reconfigure the build)"
    status=1
    continue
  fi
  units+=("$file")
done
echo "host-style: clang-tidy on ${#units[@]} files"
tidy_log="$(mktemp)"
trap 'rm -f "$tidy_log"' EXIT
tidy_status=0
printf '%s\0' "${units[@]}" | xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$build" --quiet >"$tidy_log" 2>&1 ||
  tidy_status=$?
# Drop the counts of the warnings clang-tidy suppressed in system headers; keep everything else.
grep -vE '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' "$tidy_log" || true
if [ "$tidy_status" -ne 0 ]; then
  echo "host-style: clang-tidy found problems"
  status=1
fi

[ "$status" -eq 0 ] && echo "host-style: clean"
exit "$status"
