#!/usr/bin/env python3
"""The layering check on small planted trees: each upward include fails it."""

import pathlib
import sys
import tempfile
import unittest

# The script under test, given on the command line (default: the tree's own).
SCRIPT = pathlib.Path(sys.argv.pop(1)) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_layers.py"
sys.path.insert(0, str(SCRIPT.resolve().parent))
import check_layers  # noqa: E402


class CheckLayers(unittest.TestCase):
    def tree(self, files):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        root = pathlib.Path(folder.name)
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return root

    def test_sound_tree_passes(self):
        root = self.tree({
            "platform/db/Dataset.h": '#include "platform/error/UserError.h"\n#include <QObject>\n',
            "platform/completion/WordCompleter.cpp": '#include "platform/richtext/RichEditor.h"\n',
            "core/uDMMain.cpp": '#include "core/uDMMain.h"\n#include "platform/db/Dataset.h"\n',
            "notes/uNote.cpp": '#include "docexport/uFraRTFDoc.h"\n#include "core/uDMMain.h"\n',
            "questionbank/uBank.cpp": '#include "listening/uJob.h"\n#include "notes/uNote.h"\n',
            "app/uTolvarnMain.cpp": '#include "questionbank/uBank.h"\n#include "ui_form.h"\n',
            "tests/core/x.cpp": '#include "app/uTolvarnMain.h"\n',
        })
        self.assertEqual(check_layers.violations(root), [])
        self.assertEqual(check_layers.main(["check", str(root)]), 0)

    def test_each_upward_include_fails(self):
        cases = [
            ("core/uDMMain.cpp", '#include "app/uTolvarnMain.h"', "core/ may not include app/"),
            ("core/uX.h", '  #  include "questionbank/uBank.h"', "core/ may not include questionbank/"),
            ("platform/db/Dataset.cpp", '#include "core/uDMMain.h"', "platform/ may not include core/"),
            ("platform/zip/ZipWriter.cpp", '#include "platform/db/Dataset.h"', "platform/zip/ may not include platform/db/"),
            ("docexport/uDoc.cpp", '#include "notes/uNote.h"', "docexport/ may not include notes/"),
            ("listening/uJob.cpp", '#include "questionbank/uBank.h"', "listening/ may not include questionbank/"),
            ("questionbank/uBank.cpp", '#include "app/uModules.h"', "questionbank/ may not include app/"),
        ]
        for source, line, message in cases:
            with self.subTest(source=source):
                root = self.tree({source: "// planted\n" + line + "\n"})
                found = check_layers.violations(root)
                self.assertEqual(len(found), 1, found)
                self.assertTrue(found[0].startswith(source + ":2: "), found[0])
                self.assertIn(message, found[0])
                self.assertEqual(check_layers.main(["check", str(root)]), 1)


if __name__ == "__main__":
    unittest.main()
