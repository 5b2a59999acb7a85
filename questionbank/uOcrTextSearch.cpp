/*
 * Finds and replaces text in a plain-text editor using QTextDocument::find, starting from the end
 * of the current selection. The replace flag decides whether the replacement field and the replace
 * buttons are added. FindNext selects a match and moves the dialog away from it. ReplaceOne
 * replaces the selection when selectionMatches agrees, then searches on. ReplaceAll repeats those
 * two steps quietly from the selection's start inside one edit block and reports the count.
 */
#include "questionbank/uOcrTextSearch.h"

#include "core/uDialogs.h"
#include "questionbank/uClickTargets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
void info(const QString& text)
{
    dialogs().messageBox(QStringLiteral("信息"), text, DialogService::Icon::Information, false);
}
} // namespace

TfrmOcrTextSearch::TfrmOcrTextSearch(QPlainTextEdit* editor, bool replace, QWidget* parent)
    : QDialog(parent)
    , m_editor(editor)
{
    // The two modes get different object names and titles.
    setObjectName(replace ? QStringLiteral("dlgReplaceImage") : QStringLiteral("dlgFindImage"));
    setWindowTitle(replace ? QStringLiteral("替换") : QStringLiteral("查找"));
    edtFind = new QLineEdit(this);
    edtReplace = new QLineEdit(this);
    chkCase = new QCheckBox(QStringLiteral("区分大小写"), this);
    chkWholeWord = new QCheckBox(QStringLiteral("全字匹配"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("查找内容："), edtFind);
    if (replace)
        form->addRow(QStringLiteral("替换为："), edtReplace);
    else
        edtReplace->hide();
    auto* buttons = new QHBoxLayout;
    auto* btnFind = new QPushButton(QStringLiteral("查找下一个"), this);
    btnFind->setDefault(true);
    buttons->addWidget(btnFind);
    connect(btnFind, &QPushButton::clicked, this, [this] { FindNext(); });
    if (replace) {
        auto* btnReplace = new QPushButton(QStringLiteral("替换"), this);
        auto* btnAll = new QPushButton(QStringLiteral("全部替换"), this);
        buttons->addWidget(btnReplace);
        buttons->addWidget(btnAll);
        connect(btnReplace, &QPushButton::clicked, this, &TfrmOcrTextSearch::ReplaceOne);
        connect(btnAll, &QPushButton::clicked, this, &TfrmOcrTextSearch::ReplaceAll);
    }
    auto* btnClose = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addWidget(btnClose);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(chkCase);
    layout->addWidget(chkWholeWord);
    layout->addLayout(buttons);
    GrowClickTargets(this);
}

bool TfrmOcrTextSearch::FindNext(bool quiet)
{
    const QString needle = edtFind->text();
    if (needle.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (chkCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (chkWholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    QTextCursor from = m_editor->textCursor();
    // Starting at selectionEnd skips the match that is already selected, so repeated calls walk
    // forward. The search does not wrap, so at the end of the text it reports not found.
    from.setPosition(from.selectionEnd());
    const QTextCursor found = m_editor->document()->find(needle, from, flags);
    if (found.isNull()) {
        if (!quiet)
            info(QStringLiteral("没有发现要查找的内容！"));
        return false;
    }
    m_editor->setTextCursor(found);
    // Quiet calls, which ReplaceAll uses, skip the focus change and the window move.
    if (quiet)
        return true;
    m_editor->setFocus();
    // Keep the match in sight: move the window off the caret.
    const QRect caret(m_editor->viewport()->mapToGlobal(m_editor->cursorRect().topLeft()), QSize(2, 20));
    if (frameGeometry().intersects(caret)) {
        const QScreen* screen = m_editor->screen();
        const int mid = screen ? screen->geometry().center().y() : 0;
        // If the caret is in the screen's upper half, the dialog moves 40 pixels below it;
        // otherwise it moves fully above it with a 20-pixel gap. With no screen, mid is 0, so the
        // dialog always goes above.
        if (caret.top() < mid)
            move(x(), caret.top() + 40);
        else
            move(x(), caret.top() - 20 - frameGeometry().height());
    }
    return true;
}

bool TfrmOcrTextSearch::selectionMatches() const
{
    const QString sel = m_editor->textCursor().selectedText();
    if (sel.isEmpty())
        return false;
    // A case-insensitive compare uppercases both sides.
    return chkCase->isChecked() ? sel == edtFind->text() : sel.toUpper() == edtFind->text().toUpper();
}

void TfrmOcrTextSearch::ReplaceOne()
{
    if (edtFind->text().isEmpty())
        return;
    // If the selection is not the find text, nothing is replaced and this only finds the next
    // match.
    if (selectionMatches())
        m_editor->textCursor().insertText(edtReplace->text());
    FindNext();
}

int TfrmOcrTextSearch::ReplaceAll()
{
    if (edtFind->text().isEmpty())
        return 0;
    const int start = m_editor->textCursor().selectionStart();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int count = 0;
    QTextCursor c = m_editor->textCursor();
    // Collapses the cursor to the selection's start, so an already selected match is checked
    // first.
    c.setPosition(c.selectionStart());
    m_editor->setTextCursor(c);
    // The edit block is opened on the document, so replacements made through other cursors join it
    // and a single undo reverses them all.
    c.beginEditBlock();
    while (true) {
        if (selectionMatches()) {
            QTextCursor sel = m_editor->textCursor();
            // After insertText the cursor sits after the new text, so the next search starts past
            // it. A replacement that contains the find text is therefore not matched again.
            sel.insertText(edtReplace->text());
            m_editor->setTextCursor(sel);
            ++count;
        }
        if (!FindNext(true))
            break;
    }
    c.endEditBlock();
    QApplication::restoreOverrideCursor();
    if (count == 0) {
        info(QStringLiteral("没有发现要查找的内容！"));
    } else {
        QTextCursor back = m_editor->textCursor();
        // Puts the caret back where the run began. It is clamped because the text may now be
        // shorter, and characterCount counts the final paragraph separator, hence the -1.
        back.setPosition(std::min(start, int(m_editor->document()->characterCount()) - 1));
        m_editor->setTextCursor(back);
        info(QStringLiteral("替换 %1 个内容。").arg(count));
    }
    return count;
}
