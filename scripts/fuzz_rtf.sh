#!/usr/bin/env bash
# Fuzzes the RTF reader with libFuzzer under ASan and UBSan.
#   scripts/fuzz_rtf.sh [seconds]   (default 600)
# Builds into build-fuzz-rtf/ with clang, seeds from the reader's test
# fixtures, keeps the growing corpus in build-fuzz-rtf/corpus and writes any
# crasher to tests/fixtures/rtf/crashers/, where the unit tests replay it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
out="$root/build-fuzz-rtf"
mkdir -p "$out/corpus" "$root/tests/fixtures/rtf/crashers"

flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fPIC
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root" $(pkg-config --cflags Qt6Core))
clang++ "${flags[@]}" -o "$out/fuzz_rtf_reader" \
  "$root/tests/platform/rtf/RtfReaderFuzz.cpp" \
  "$root/platform/rtf/RtfReader.cpp" "$root/platform/rtf/CodePage.cpp" \
  $(pkg-config --libs Qt6Core)

cp -n "$root"/tests/fixtures/rtf/*.rtf "$out/corpus/" 2>/dev/null || true
cd "$out"
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ./fuzz_rtf_reader -max_total_time="$seconds" -max_len=65536 -timeout=10 -dict="$root/tests/platform/rtf/rtf.dict" -rss_limit_mb=2048 \
    -artifact_prefix="$root/tests/fixtures/rtf/crashers/" -print_final_stats=1 corpus
