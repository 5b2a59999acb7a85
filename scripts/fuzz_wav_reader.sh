#!/usr/bin/env bash
# Builds the WAV reader's libFuzzer target with clang under ASan and UBSan and
# runs it for the given seconds (default 60) on a corpus seeded with WAV files
# of the tests. Crashers land in tests/platform/audio/fuzz/crashers/, which the
# unit tests read back.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
out="${TOLVARN_FUZZ_DIR:-/tmp/tolvarn-fuzz-wav}"
mkdir -p "$out/corpus" "$root/tests/platform/audio/fuzz/crashers"
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" $(pkg-config --cflags Qt6Core) \
  "$root/tests/platform/audio/fuzz/fuzz_wav_reader.cpp" "$root/platform/audio/WavReader.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/fuzz_wav_reader"
# Seeds: a stereo and a mono header with a little data.
printf 'RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00\x40\x1f\x00\x00\x00\x7d\x00\x00\x04\x00\x10\x00data\x08\x00\x00\x00\x01\x00\x02\x00\x03\x00\x04\x00' > "$out/corpus/stereo.wav"
printf 'RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00LIST\x01\x00\x00\x00x\x00data\x04\x00\x00\x00\x01\x00\x02\x00' > "$out/corpus/mono.wav"
"$out/fuzz_wav_reader" "$out/corpus" -max_total_time="$seconds" -max_len=4096 \
  -artifact_prefix="$root/tests/platform/audio/fuzz/crashers/" -print_final_stats=1
