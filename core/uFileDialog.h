#pragma once

#include <QString>

class QWidget;

// The program's file dialogs. Where Qt draws the dialog itself, its file list
// shows sizes and dates in Chinese whatever the system's language, and its
// columns widen to their texts as folders load.
enum class FileDialogKind { Open, Save, Directory };

// A filter whose caption already names its patterns ("音频文件（*.mp3） (*.mp3)")
// is shown once, by its caption alone.
//
// `path` is the folder to start in, or a file name to propose. Returns the
// chosen path, or an empty string when the dialog was cancelled.
QString ExecFileDialog(FileDialogKind kind, QWidget* parent, const QString& caption, const QString& path,
    const QString& filter);

// Whether every filter of a dialog's filter text names its patterns in its
// caption, so the dialog shows the captions alone.
bool FilterCaptionsShowPatterns(const QString& filter);
