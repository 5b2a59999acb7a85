#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan + UBSan, CMake option
# TOLVARN_FUZZ) into build-fuzz/ and runs one of them:
#   scripts/fuzz.sh list
#   scripts/fuzz.sh <target> [seconds] [extra libFuzzer options...]
# The corpus grows in build-fuzz/corpus/<target>, seeded from the target's
# seed folders. The inputs kept in its crasher folder, which the normal tests
# replay, are run first: they must pass before new ground is searched.
# Findings are written where the table says: straight into the crasher folder
# (fix the parser, keep the file), or, for targets that go on after a finding,
# into build-fuzz/crashes/<target>/ to be copied into the crasher folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOLVARN_FUZZ_BUILD_DIR:-$root/build-fuzz}"

# One line a target, fields split by '|', '-' for none; folders are relative to
# the source tree. s is the default run time in seconds; findings is where
# libFuzzer writes (crashers: that folder; build: build-fuzz/crashes/<target>);
# leaks 0 turns off the leak check (Qt's GUI singletons); options are the
# target's own libFuzzer limits.
#target             | s   | seeds                                                    | crashers                           | findings | dictionary              | leaks | options
targets='
fuzz_rtblob         | 600 | tests/fixtures/richtext                                  | tests/fixtures/richtext/fuzz       | build    | -                       | 0     | -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -timeout=10 -rss_limit_mb=2048 -max_len=4096
fuzz_ini            | 600 | tests/fixtures/ini                                       | tests/fixtures/ini/crashers        | build    | -                       | 0     | -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -timeout=10 -rss_limit_mb=2048 -max_len=4096
fuzz_rowset         | 60  | tests/fixtures/rowset/seed tests/fixtures/rowset/hostile | tests/fixtures/rowset/crashers     | crashers | fuzz/rowset/rowset.dict | 1     | -timeout=10 -rss_limit_mb=2048 -max_len=65536
fuzz_note_archive   | 60  | tests/fixtures/notes/seed                                | tests/fixtures/notes/crashers      | crashers | fuzz/rowset/rowset.dict | 1     | -timeout=10 -rss_limit_mb=2048 -max_len=65536
fuzz_rtf_reader     | 600 | tests/fixtures/rtf                                       | tests/fixtures/rtf/crashers        | crashers | fuzz/rtf/rtf.dict       | 1     | -timeout=10 -rss_limit_mb=2048 -max_len=65536
fuzz_vector_objects | 60  | tests/questionbank/fuzz/corpus                           | tests/questionbank/fuzz/corpus     | build    | -                       | 1     | -max_len=4096
fuzz_wav_reader     | 60  | fuzz/audio/seed                                          | tests/platform/audio/fuzz/crashers | crashers | -                       | 1     | -max_len=4096
fuzz_restore_archive| 60  | tests/fixtures/backup/seed                               | tests/fixtures/backup/crashers     | crashers | -                       | 0     | -timeout=20 -rss_limit_mb=2048 -max_len=262144
fuzz_ibus_address   | 60  | tests/fixtures/ibus                                      | tests/fixtures/ibus/crashers       | crashers | -                       | 1     | -timeout=10 -max_len=4096
'

trim() { local s="${1#"${1%%[![:space:]]*}"}"; printf '%s' "${s%"${s##*[![:space:]]}"}"; }

usage() {
  echo "usage: $0 list | <target> [seconds] [extra libFuzzer options...]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
if [ "$1" = list ]; then
  while IFS='|' read -r name seconds _; do
    [ -n "$name" ] && printf '%-22s (default %s s)\n' "$(trim "$name")" "$(trim "$seconds")"
  done <<<"$targets"
  exit 0
fi

target="$1"
shift
row=""
while IFS= read -r line; do
  if [ "$(trim "${line%%|*}")" = "$target" ]; then row="$line"; fi
done <<<"$targets"
[ -n "$row" ] || { echo "unknown target '$target' (see: $0 list)" >&2; exit 2; }
IFS='|' read -r _ seconds seeds crashers findings dict leaks options <<<"$row"
seconds="$(trim "$seconds")" crashers="$(trim "$crashers")" findings="$(trim "$findings")"
dict="$(trim "$dict")" leaks="$(trim "$leaks")"
if [ $# -ge 1 ] && [[ "$1" != -* ]]; then
  seconds="$1"
  shift
fi

bash "$root/scripts/setup.sh" clang libclang-rt-14-dev
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOLVARN_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --target "$target"

corpus="$build/corpus/$target"
work="$build/work/$target"
mkdir -p "$corpus" "$work"
seed_dirs=()
for d in $seeds; do seed_dirs+=("$root/$d"); done
args=(-max_total_time="$seconds" $options -print_final_stats=1)
[ "$dict" = - ] || args+=(-dict="$root/$dict")
if [ "$findings" = crashers ]; then
  mkdir -p "$root/$crashers"
  args+=(-artifact_prefix="$root/$crashers/")
else
  mkdir -p "$build/crashes/$target"
  args+=(-artifact_prefix="$build/crashes/$target/")
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=$leaks:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$work"
if [ "$crashers" != - ] && [ -d "$root/$crashers" ]; then
  kept=()
  while IFS= read -r f; do kept+=("$f"); done < <(find "$root/$crashers" -type f | sort)
  if [ ${#kept[@]} -gt 0 ]; then
    "$build/fuzz/$target" "${kept[@]}"
  fi
fi
exec "$build/fuzz/$target" "${args[@]}" "$@" "$corpus" "${seed_dirs[@]}"
