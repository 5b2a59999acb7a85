#!/usr/bin/env bash
# Builds the libFuzzer target of the XML rowset reader with clang under
# ASan+UBSan into build-fuzz/rowset (apart from the normal build) and runs it.
#   scripts/fuzz_rowset.sh [seconds=60] [extra libFuzzer options...]
# The corpus grows in build-fuzz/rowset/corpus, seeded from the fixtures;
# crashing inputs land in tests/fixtures/rowset/crashers/, where the normal
# tests (test_rowset) replay them. Fix the reader, keep the file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz/rowset"
seconds="${1:-60}"
shift || true
mkdir -p "$out/corpus" "$root/tests/fixtures/rowset/crashers"

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC
       -I"$root" $(pkg-config --cflags Qt6Core))
clang++ "${flags[@]}" "$root"/platform/rowset/*.cpp "$root/fuzz/rowset/FuzzRowsetXml.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/fuzz_rowset"

cp -n "$root"/tests/fixtures/rowset/seed/* "$root"/tests/fixtures/rowset/hostile/* "$out/corpus/" 2>/dev/null || true
# Replay the kept crashers first: they must pass before new ground is searched.
crashers=("$root"/tests/fixtures/rowset/crashers/*)
if [ -e "${crashers[0]}" ]; then
  "$out/fuzz_rowset" "${crashers[@]}"
fi
exec "$out/fuzz_rowset" "$out/corpus" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$root/tests/fixtures/rowset/crashers/" -print_final_stats=1 -dict="$root/fuzz/rowset/rowset.dict" "$@"
