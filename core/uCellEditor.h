#pragma once

#include <QObject>

class QAbstractItemView;

// A cell whose editor is still open holds what the pupil typed only in the
// editor: hands that text to the model and closes the editor, so a post that
// follows (a save, a window closing) writes it. False when no editor was open.
bool CommitCellEditor(QAbstractItemView* view);

// Installed on the application: a window that is asked to close first hands
// every cell still being edited in it to its model, so that whatever the
// window posts on closing includes it (its editor would otherwise commit only
// after the window is gone, with its focus).
class TCommitEditorsOnClose : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
