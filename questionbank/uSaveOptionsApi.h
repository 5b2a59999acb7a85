#pragma once

#include <QString>

// The two dialog wrappers of the question bank. Each creates its dialog for
// one use, shows it modally and returns the choice when it was confirmed,
// else an empty text. They live here rather than with the shared constants
// because they need the question bank's dialogs.

// The chosen directory id (TfrmSaveOptions).
QString ShowSaveOptions();
class QWidget;

// The chosen test-paper id (TfrmJiHuaMgr), centred on the owner's window.
QString ShowJiHuaMgr(QWidget* owner = nullptr);
