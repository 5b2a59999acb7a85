#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz/ and
# runs one of them on one core for a given time, going on after a finding:
#   scripts/fuzz.sh [target] [seconds]      (default: fuzz_rtblob, 600 s)
# Targets: fuzz_rtblob (document blobs), fuzz_ini (configuration files).
# The corpus grows in build-fuzz/corpus/<target>, seeded from the target's
# fixtures; crashes land in build-fuzz/crashes/<target>/. Copy each crasher
# into tests/fixtures/<area>/hostile/ so the normal tests keep it refused.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:-fuzz_rtblob}"
seconds="${2:-600}"
build="${TOLVARN_FUZZ_BUILD_DIR:-$root/build-fuzz}"

declare -A seeds=([fuzz_rtblob]="tests/fixtures/richtext" [fuzz_ini]="tests/fixtures/ini")

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOLVARN_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --target "$target"

corpus="$build/corpus/$target"
crashes="$build/crashes/$target"
mkdir -p "$corpus" "$crashes"
seed_dirs=()
if [ -n "${seeds[$target]:-}" ]; then
  while IFS= read -r d; do seed_dirs+=("$d"); done < <(find "$root/${seeds[$target]}" -type d)
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$crashes"
exec "$build/fuzz/$target" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -artifact_prefix="$crashes/" "$corpus" "${seed_dirs[@]}"
