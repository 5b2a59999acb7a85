#pragma once

#include <QObject>

class QTextEdit;

// Keeps every paragraph of an input editor at the input line spacing (double).
// It gives the editor's paragraphs the spacing once, and afterwards only the
// paragraphs a change brings in without it (pasted lines, loaded text, a
// cleared editor): typing in spaced lines touches no format, and the spacing
// of new paragraphs goes into the editing step that brought them, so that an
// undo takes back what the user did, never a spacing step of its own.
class TInputLineSpacing : public QObject {
public:
    // Lives as long as the editor.
    explicit TInputLineSpacing(QTextEdit* editor);

private:
    void noteChange(int position, int added);
    void applyToChange();

    QTextEdit* m_editor;
    int m_from = -1;
    int m_to = -1;
    bool m_applying = false;
};
