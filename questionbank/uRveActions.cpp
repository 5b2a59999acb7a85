/*
 * Creates a set of undo, find, colour, alignment, symbol and font actions in a TActionList and
 * binds them to one current RichEditor chosen by setEditor. Editor signals call updateStates,
 * which enables the actions and syncs their checked states with the caret's format and paragraph
 * alignment. Formatting goes through mergeFormat and setAlignment, and both refresh the states
 * afterwards. One find dialog is created on first use, follows every later setEditor call and is
 * deleted with this object. Every action handler does nothing while no editor is set.
 */
#include "questionbank/uRveActions.h"

#include "platform/richtext/RichEditor.h"
#include "core/uGuard.h"
#include "core/uActionList.h"
#include "questionbank/uInsertSymbol.h"
#include "questionbank/uRveFindDialog.h"

#include <QAction>
#include <QColorDialog>
#include <QTextBlock>
#include <QTextCursor>

TRveActions::TRveActions(TActionList* list, QWidget* dialogParent)
    : QObject(dialogParent)
    , m_dialogParent(dialogParent)
{
    // A shortcut is set only when a key sequence is given.
    const auto add = [&](const char* name, const char* caption, const QKeySequence& key = {}) {
        QAction* a = list->addAction(QLatin1String(name), QString::fromUtf8(caption));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    rvActUndo1 = add("rvActUndo1", "撤消", QKeySequence(Qt::CTRL | Qt::Key_Z));
    rvActRedo1 = add("rvActRedo1", "重做", QKeySequence(Qt::CTRL | Qt::Key_Y));
    rvActFind1 = add("rvActFind1", "查找", QKeySequence(Qt::CTRL | Qt::Key_F));
    rvActReplace1 = add("rvActReplace1", "替换", QKeySequence(Qt::CTRL | Qt::Key_H));
    rvActFontColor1 = add("rvActFontColor1", "文字颜色");
    rvactFontBackColor1 = add("rvactFontBackColor1", "文字背景颜色");
    rvActAlignLeft1 = add("rvActAlignLeft1", "左对齐");
    rvactAlignRight1 = add("rvactAlignRight1", "右对齐");
    rvActAlignCenter1 = add("rvActAlignCenter1", "居中对齐");
    rvActAlignJustify1 = add("rvActAlignJustify1", "两端对齐");
    rvactInsertSymbol1 = add("rvactInsertSymbol1", "插入符号");
    rvActFontBold1 = add("rvActFontBold1", "粗体", QKeySequence(Qt::CTRL | Qt::Key_B));
    rvActFontItalic1 = add("rvActFontItalic1", "斜体", QKeySequence(Qt::CTRL | Qt::Key_I));
    rvActFontUnderline1 = add("rvActFontUnderline1", "下划线", QKeySequence(Qt::CTRL | Qt::Key_U));
    rvActFontStrikeout1 = add("rvActFontStrikeout1", "删除线");

    for (QAction* a : {rvActAlignLeft1, rvactAlignRight1, rvActAlignCenter1, rvActAlignJustify1})
        a->setToolTip(a->text());
    // Because these actions are checkable, triggered passes the new checked state, and the bold,
    // italic, underline and strikeout handlers apply that state.
    for (QAction* a : {rvActAlignLeft1, rvactAlignRight1, rvActAlignCenter1, rvActAlignJustify1, rvActFontBold1,
             rvActFontItalic1, rvActFontUnderline1, rvActFontStrikeout1})
        a->setCheckable(true);

    // Colour and symbol choices go through these two callables. By default each opens a modal
    // dialog over the dialog parent and returns an invalid colour or an empty string when
    // cancelled.
    chooseColour = [this](const QColor& initial, const QString& title) {
        return QColorDialog::getColor(initial, m_dialogParent, title);
    };
    chooseSymbol = [this]() {
        TfrmInsertSymbol frmInsertSymbol(m_dialogParent);
        return frmInsertSymbol.exec() == QDialog::Accepted ? frmInsertSymbol.symbol() : QString();
    };

    ConnectGuarded(rvActUndo1, &QAction::triggered, this, [this] {
        if (m_editor)
            m_editor->undo();
    });
    ConnectGuarded(rvActRedo1, &QAction::triggered, this, [this] {
        if (m_editor)
            m_editor->redo();
    });
    ConnectGuarded(rvActFind1, &QAction::triggered, this, [this] { showFind(false); });
    ConnectGuarded(rvActReplace1, &QAction::triggered, this, [this] { showFind(true); });
    ConnectGuarded(rvActFontColor1, &QAction::triggered, this, [this] {
        if (!m_editor)
            return;
        const QColor c = chooseColour(m_editor->currentCharFormat().foreground().color(), QStringLiteral("文字颜色"));
        if (c.isValid())
            mergeFormat([&](QTextCharFormat& f) { f.setForeground(c); });
    });
    ConnectGuarded(rvactFontBackColor1, &QAction::triggered, this, [this] {
        if (!m_editor)
            return;
        const QColor c = chooseColour(m_editor->currentCharFormat().background().color(), QStringLiteral("背景颜色"));
        if (c.isValid())
            mergeFormat([&](QTextCharFormat& f) { f.setBackground(c); });
    });
    // With AlignAbsolute, left and right are not mirrored in right-to-left text.
    ConnectGuarded(rvActAlignLeft1, &QAction::triggered, this, [this] { setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
    ConnectGuarded(rvactAlignRight1, &QAction::triggered, this, [this] { setAlignment(Qt::AlignRight | Qt::AlignAbsolute); });
    ConnectGuarded(rvActAlignCenter1, &QAction::triggered, this, [this] { setAlignment(Qt::AlignHCenter); });
    ConnectGuarded(rvActAlignJustify1, &QAction::triggered, this, [this] { setAlignment(Qt::AlignJustify); });
    ConnectGuarded(rvactInsertSymbol1, &QAction::triggered, this, [this] {
        if (!m_editor)
            return;
        const QString symbol = chooseSymbol();
        // The editor is checked again because it may have been cleared while the modal symbol
        // dialog was open.
        if (!symbol.isEmpty() && m_editor)
            m_editor->textCursor().insertText(symbol);
    });
    ConnectGuarded(rvActFontBold1, &QAction::triggered, this, [this](bool on) {
        mergeFormat([on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    });
    ConnectGuarded(rvActFontItalic1, &QAction::triggered, this, [this](bool on) {
        mergeFormat([on](QTextCharFormat& f) { f.setFontItalic(on); });
    });
    ConnectGuarded(rvActFontUnderline1, &QAction::triggered, this, [this](bool on) {
        mergeFormat([on](QTextCharFormat& f) { f.setFontUnderline(on); });
    });
    ConnectGuarded(rvActFontStrikeout1, &QAction::triggered, this, [this](bool on) {
        mergeFormat([on](QTextCharFormat& f) { f.setFontStrikeOut(on); });
    });
    updateStates();
}

TRveActions::~TRveActions()
{
    delete m_find;
}

// Connections to the previous editor are dropped first, so that an old editor no longer updates
// the states. Passing null disables and unchecks every action.
void TRveActions::setEditor(RichEditor* editor)
{
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_editor = editor;
    if (m_editor) {
        m_connections << connect(m_editor, &QTextEdit::undoAvailable, this, &TRveActions::updateStates)
                      << connect(m_editor, &QTextEdit::redoAvailable, this, &TRveActions::updateStates)
                      << connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &TRveActions::updateStates)
                      << connect(m_editor, &QTextEdit::cursorPositionChanged, this, &TRveActions::updateStates);
    }
    if (m_find)
        m_find->setEditor(m_editor);
    updateStates();
}

void TRveActions::updateStates()
{
    const bool has = m_editor != nullptr;
    const auto actions = {rvActUndo1, rvActRedo1, rvActFind1, rvActReplace1, rvActFontColor1, rvactFontBackColor1,
        rvActAlignLeft1, rvactAlignRight1, rvActAlignCenter1, rvActAlignJustify1, rvactInsertSymbol1, rvActFontBold1,
        rvActFontItalic1, rvActFontUnderline1, rvActFontStrikeout1};
    for (QAction* a : actions)
        a->setEnabled(has);
    if (!has) {
        for (QAction* a : actions)
            a->setChecked(false);
        return;
    }
    // The undo and redo availability override the blanket enable above.
    rvActUndo1->setEnabled(m_editor->document()->isUndoAvailable());
    rvActRedo1->setEnabled(m_editor->document()->isRedoAvailable());
    const QTextCharFormat f = m_editor->currentCharFormat();
    // Any weight from Bold up checks the action, so a weight such as Black also counts as bold.
    rvActFontBold1->setChecked(f.fontWeight() >= QFont::Bold);
    rvActFontItalic1->setChecked(f.fontItalic());
    rvActFontUnderline1->setChecked(f.fontUnderline());
    rvActFontStrikeout1->setChecked(f.fontStrikeOut());
    const Qt::Alignment a = m_editor->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    rvActAlignCenter1->setChecked(a & Qt::AlignHCenter);
    rvActAlignJustify1->setChecked(a & Qt::AlignJustify);
    rvactAlignRight1->setChecked(a & Qt::AlignRight);
    // Left is checked when none of the other three flags is set. This covers an unset alignment of
    // 0 as well as AlignLeft, with or without AlignAbsolute.
    rvActAlignLeft1->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignJustify | Qt::AlignRight)));
}

void TRveActions::mergeFormat(const std::function<void(QTextCharFormat&)>& change)
{
    if (!m_editor)
        return;
    // The format starts empty, so only the property that the change sets is merged, and every
    // other property of the selection is kept.
    QTextCharFormat f;
    change(f);
    // The selection, or what is typed next.
    m_editor->mergeCurrentCharFormat(f);
    updateStates();
}

// The alignment applies to the paragraphs under the cursor or selection, and the checked states
// are refreshed at once.
void TRveActions::setAlignment(Qt::Alignment alignment)
{
    if (!m_editor)
        return;
    m_editor->setAlignment(alignment);
    updateStates();
}

void TRveActions::showFind(bool replace)
{
    if (!m_editor)
        return;
    if (!m_find)
        m_find = new TfrmRveFind(m_dialogParent);
    m_find->setEditor(m_editor);
    m_find->setReplaceMode(replace);
    const QString selected = m_editor->textCursor().selectedText();
    // The selection is used as the search text only when it lies within one paragraph, because
    // selectedText marks paragraph breaks with U+2029.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        m_find->setFindText(selected);
    // Calling show, raise and activate brings an already open dialog back to the front as well as
    // opening a new one.
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}
