#!/usr/bin/env python3
"""Fails on an #include that points up the stack.

The layers, from the bottom:

    platform/<layer>   our own layers over Qt and the system libraries
    core/              configuration, data module, shared procedures and dialogs
    docexport/ -> notes/ -> listening/ -> questionbank/   the feature folders
    app/               entry, main window, composition of the modules

Rules, for the folders above (tests/, bench/ and tools/ may include anything):

- A file includes only its own layer or layers below it: app anything;
  a feature folder core, platform and the feature folders before it in the
  order docexport, notes, listening, questionbank (notes may use the document
  frame, listening the notes, the question bank all three); core only platform;
  platform only Qt, the system and its own folder.
- A platform folder includes no other platform folder, except platform/error
  (header-only, the base of every layer's errors) and the pairs listed in
  PLATFORM_EXCEPTIONS, each with the reason it needs the other.
- Only quoted includes rooted at the source tree ("core/uDMMain.h") name a
  layer; an include of a top folder that does not exist yet still counts.

Usage: check_layers.py [source root]   (default: the folder above this script)
Prints one line per upward include and exits with 1 when there is any.
"""

import pathlib
import re
import sys

FEATURES = ["docexport", "notes", "listening", "questionbank"]
RANK = {"platform": 0, "core": 1, **{f: 2 + i for i, f in enumerate(FEATURES)}, "app": 2 + len(FEATURES)}

# (including platform folder, included platform folder): why.
PLATFORM_EXCEPTIONS = {
    ("completion", "richtext"): "word completion lists the words of the rich-text editor it is attached to",
    ("speech", "shell"): "the voice catalogue is found through the program folder's path resolver",
    ("richtext", "rtf"): "the RTF writer writes fallback bytes in the code page the RTF reader decodes",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = {".h", ".hpp", ".cpp", ".cc", ".c"}


def violations(root):
    root = pathlib.Path(root)
    found = []
    for top in RANK:
        folder = root / top
        if not folder.is_dir():
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            rel = path.relative_to(root)
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                problem = check(rel.parts, match.group(1).split("/"))
                if problem:
                    found.append(f"{rel}:{number}: {match.group(1)}: {problem}")
    return found


def check(source, target):
    if len(target) < 2 or target[0] not in RANK:
        return None
    here, there = source[0], target[0]
    if RANK[there] > RANK[here]:
        return f"{here}/ may not include {there}/ (up the stack)"
    if here == "platform" and there == "platform":
        own, other = source[1], target[1] if len(target) > 2 else None
        if other is None or other in (own, "error") or (own, other) in PLATFORM_EXCEPTIONS:
            return None
        return f"platform/{own}/ may not include platform/{other}/ (platform folders stand alone)"
    return None


def main(argv):
    root = argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    found = violations(root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
