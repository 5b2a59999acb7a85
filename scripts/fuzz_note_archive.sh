#!/usr/bin/env bash
# Builds the libFuzzer target of the note exchange import (archive checks,
# unpacking and the four rowset documents) with clang under ASan+UBSan into
# build-fuzz/notes (apart from the normal build) and runs it.
#   scripts/fuzz_note_archive.sh [seconds=60] [extra libFuzzer options...]
# The corpus grows in build-fuzz/notes/corpus, seeded from the fixtures;
# crashing inputs land in tests/fixtures/notes/crashers/, where the normal
# tests (test_note_exchange) replay them. Fix the import, keep the file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz/notes"
seconds="${1:-60}"
shift || true
mkdir -p "$out/corpus" "$root/tests/fixtures/notes/crashers"

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC
       -DSQLITE_HAS_CODEC=1 -I"$root" $(pkg-config --cflags Qt6Core libzip sqlcipher))
clang++ "${flags[@]}" "$root/notes/uNoteDocument.cpp" "$root/core/uRowsetTable.cpp" \
  "$root"/platform/rowset/*.cpp "$root"/platform/zip/*.cpp "$root"/platform/db/{SqlConnection,SqlStatement,SqliteError}.cpp \
  "$root/fuzz/notes/FuzzNoteArchive.cpp" \
  $(pkg-config --libs Qt6Core libzip sqlcipher) -o "$out/fuzz_note_archive"

cp -n "$root"/tests/fixtures/notes/seed/* "$out/corpus/" 2>/dev/null || true
# Replay the kept crashers first: they must pass before new ground is searched.
crashers=("$root"/tests/fixtures/notes/crashers/*)
if [ -e "${crashers[0]}" ]; then
  "$out/fuzz_note_archive" "${crashers[@]}"
fi
exec "$out/fuzz_note_archive" "$out/corpus" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$root/tests/fixtures/notes/crashers/" -print_final_stats=1 \
  -dict="$root/fuzz/rowset/rowset.dict" "$@"
