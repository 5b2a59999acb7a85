#!/usr/bin/env bash
# Builds and runs the libFuzzer target of the vector-object clipboard format
# with clang under ASan and UBSan.
#   scripts/fuzz_picture.sh [seconds]   (default 60)
# Crashers are written to build-fuzz-picture/crashes; copy each into
# tests/questionbank/fuzz/corpus so the normal tests replay it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz-picture"
secs="${1:-60}"
mkdir -p "$out/crashes" "$out/corpus"
cp -n "$root"/tests/questionbank/fuzz/corpus/* "$out/corpus/" 2>/dev/null || true
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC \
  -I"$root" $(pkg-config --cflags Qt6Gui) \
  "$root/tests/questionbank/fuzz/fuzz_vector_objects.cpp" "$root/questionbank/uVectorObjects.cpp" \
  $(pkg-config --libs Qt6Gui) -o "$out/fuzz_vector_objects"
"$out/fuzz_vector_objects" -max_total_time="$secs" -max_len=4096 -artifact_prefix="$out/crashes/" "$out/corpus"
