#!/usr/bin/env bash
# Installs the built program into its program folder, outside the build tree,
# so cleaning the build never touches a pupil's data. The database is created
# only when none exists; an existing one is never touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOLVARN_BUILD_DIR:-$root/build}"
prefix="${TOLVARN_PREFIX:-/opt/tolvarn}"

cmake --install "$build" --prefix "$prefix" >/dev/null
mkdir -p "$prefix/tmp" "$prefix/custom" "$prefix/ocrlangs"

# Dictionaries and the recognition language come from Debian's packages.
for f in en_US.dic en_US.aff; do
  [ -f "$prefix/custom/$f" ] || cp "/usr/share/hunspell/$f" "$prefix/custom/$f"
done
[ -f "$prefix/custom/User.dic" ] || : > "$prefix/custom/User.dic"
tess=$(ls /usr/share/tesseract-ocr/*/tessdata/eng.traineddata 2>/dev/null | head -n 1 || true)
if [ -n "$tess" ] && [ ! -f "$prefix/ocrlangs/eng.traineddata" ]; then
  cp "$tess" "$prefix/ocrlangs/eng.traineddata"
fi

if [ ! -e "$prefix/Tolvarn_3.db" ]; then
  "$prefix/tolvarn-mkdb" "$prefix/Tolvarn_3.db" "$prefix/schema.sql"
fi

echo "Installed in $prefix"
