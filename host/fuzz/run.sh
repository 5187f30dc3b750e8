#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
#   bash host/fuzz/run.sh          20 seconds each (part of the host's tests)
#   bash host/fuzz/run.sh 600      a longer run: ten minutes each
# Findings are written to build-fuzz/findings/<target>/; the corpus grows in build-fuzz/corpus/.
set -euo pipefail
seconds="${1:-20}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${KESTRELON_FUZZ_BUILD:-$root/build-fuzz}"

if ! command -v clang++ >/dev/null; then
  echo "clang++ is missing (Debian package clang): the fuzz targets are not built" >&2
  exit 77
fi
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

status=0
for target in url_rules report_header report_name answer_decoding json_text; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  if [ -d "$here/seeds/$target" ]; then cp -n "$here/seeds/$target"/* "$corpus"/ 2>/dev/null || true; fi
  echo "fuzzing $target for ${seconds}s"
  if ! "$build/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=0 "$corpus" 2>"$build/$target.log"; then
    echo "fuzz_$target found a failing input: see $findings/ and $build/$target.log"
    tail -n 30 "$build/$target.log"
    status=1
  fi
done
exit "$status"
