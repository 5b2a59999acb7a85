#!/usr/bin/env bash
# Adds the menu entry "托尔万" for the user running this, so that the program
# installed in PREFIX starts without a terminal:  desktop-entry.sh PREFIX
set -euo pipefail
prefix="$1"
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$applications"
cat > "$applications/tolvarn.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Tolvarn
Name[zh_CN]=托尔万
Comment=Wrong-answer bank, vocabulary notes and listening practice for learners of English
Comment[zh_CN]=错题本、单词笔记和英语听力练习
Exec="$prefix/tolvarn"
Path=$prefix
Icon=$prefix/tolvarn.svg
Terminal=false
Categories=Education;Languages;
ENTRY
echo "Menu entry: $applications/tolvarn.desktop"
