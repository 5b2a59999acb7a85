/*
 * Each attached editor's key presses reach keyDown through eventFilter before the editor handles
 * them. keyDown works out the typed word, including the pending key. When a word is just begun, it
 * places the list at the caret, fills it and enters insSelect. Further letters or Backspace refill
 * it, Up and Down move the highlight, and Enter puts the highlighted entry in place of the word.
 * The list is a focusless QListView child of the host, showing a QStringListModel. m_listEditor
 * and m_wordStart record which word the list was filled for. Word-ending keys and Ctrl chords
 * close it, and Esc does so as the options set.
 */
#include "platform/completion/WordCompleter.h"

#include "platform/richtext/RichEditor.h"
#include "platform/completion/WordMatch.h"

#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTextCursor>

namespace {

// Gives every row the fixed height from Options.rowHeight and keeps the style's width. With
// uniform item sizes set on the view, all rows are the same size.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    RowHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_height);
    }

private:
    int m_height;
};

// Qt reports the same Key_A to Key_Z code whether or not Shift is held, so this tests the key and
// not the character it produces.
bool isLetterKey(int key)
{
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The mask ignores keypad and other modifier bits. Ctrl+C counts; Ctrl+Shift+C and Ctrl+Alt+C do
// not.
bool onlyCtrl(Qt::KeyboardModifiers modifiers)
{
    const auto held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == Qt::ControlModifier;
}

// Keys that end a word. The comma and full-stop keys count with Shift too
// (they then report < and >), as the keys themselves are what matters.
bool endsWord(int key)
{
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Comma:
    case Qt::Key_Period:
    case Qt::Key_Less:
    case Qt::Key_Greater:
        return true;
    default:
        return false;
    }
}

} // namespace

WordCompleter::WordCompleter(const QStringList* words, QWidget* host, const Options& options)
    : QObject(host)
    , m_words(words)
    , m_host(host)
    , m_options(options)
{
    // The list is a hidden child of the host, so placeList moves it in the host's coordinates.
    m_list = new QListView(host);
    m_list->setObjectName(QStringLiteral("lstWords"));
    // The caret stays in the editor while the list is open.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(new RowHeightDelegate(options.rowHeight, m_list));
    m_list->setFixedSize(options.listSize);
    m_model = new QStringListModel(m_list);
    m_list->setModel(m_model);
    m_list->hide();
}

WordCompleter::~WordCompleter()
{
    // Entries are QPointers: an editor destroyed without a detach reads as null here and is
    // skipped.
    for (const auto& editor : std::as_const(m_editors))
        if (editor)
            editor->removeEventFilter(this);
}

void WordCompleter::attach(RichEditor* editor)
{
    if (!editor || isAttached(editor))
        return;
    m_editors.append(editor);
    editor->installEventFilter(this);
}

void WordCompleter::detach(RichEditor* editor)
{
    if (!editor)
        return;
    editor->removeEventFilter(this);
    m_editors.removeAll(editor);
    // Also prunes the null entries left by editors destroyed while attached.
    m_editors.removeAll(nullptr);
    // A list left up for a document that no longer completes (its question
    // closed) would only hang over the frame.
    if (editor == m_listEditor)
        close();
}

bool WordCompleter::isAttached(const RichEditor* editor) const
{
    for (const auto& e : m_editors)
        if (e == editor)
            return true;
    return false;
}

bool WordCompleter::eventFilter(QObject* watched, QEvent* event)
{
    // Only RichEditor objects are handled; events of any other watched object pass on untouched.
    auto* editor = qobject_cast<RichEditor*>(watched);
    if (!editor)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // A Ctrl key may be taken by a shortcut and never arrive as a key press.
        if (onlyCtrl(static_cast<QKeyEvent*>(event)->modifiers()))
            close();
        // Returning false lets the shortcut run; only the list closes.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        return keyDown(editor, key->key(), key->modifiers());
    }
    return false;
}

bool WordCompleter::keyDown(RichEditor* editor, int key, Qt::KeyboardModifiers modifiers)
{
    // These keys close the list and still reach the editor: a space or comma ends the word as
    // typed.
    if (endsWord(key) || (m_options.escAlwaysHides && key == Qt::Key_Escape) || onlyCtrl(modifiers)) {
        close();
        return false;
    }

    // Read before the editor sees the key, so the span holds the word without it; typed adds or
    // removes the key's effect by hand below.
    const RtWords::Span word = editor->wordSpanAtCaret();
    QString typed = word.text;
    // The list belongs to this word of this document: Enter replaces no
    // other word the caret has since been put on by a click or in another tab.
    const auto fill = [&](const QString& prefix) {
        m_listEditor = editor;
        m_wordStart = word.start;
        FillWordList(prefix);
    };
    // Backspace takes the last character off the typed word ("cat" becomes "ca") and refills with
    // that. When nothing is left, the list closes.
    if (key == Qt::Key_Backspace) {
        typed.chop(1);
        if (typed.isEmpty()) {
            close();
            return false;
        }
        fill(typed);
    }
    // Key codes always give the capital, so a key adds 'A' to 'Z'. Case does not affect matching.
    // The capital test only matters on Enter, where typed is the word as it stands.
    if (isLetterKey(key))
        typed += QChar(u'A' + (key - Qt::Key_A));
    // With no word at the caret and no letter pressed, no list can apply.
    if (typed.isEmpty())
        m_state = insNormal;
    const bool capital = WordMatch::startsCapital(typed);

    if (m_state == insNormal) {
        // Only a word just begun opens the list; typing inside a longer word does not.
        if (typed.size() == 1) {
            placeList(editor);
            fill(typed);
            m_state = insSelect;
        }
        return false;
    }

    if (isEnterKey(key)) {
        bool consumed = false;
        const int row = selectedRow();
        // Enter acts only with a highlighted row, and only while the caret is in the same editor
        // at the same word start the list was filled for. Otherwise it just closes the list and
        // reaches the editor as a plain Enter.
        if (row >= 0 && editor == m_listEditor && word.start == m_wordStart) {
            consumed = true;
            const QString entry = m_model->index(row).data().toString();
            // Selecting the word and inserting over it replaces it in one edit block, so one undo
            // brings the typed word back. Typed "Ca" with entry "cat" inserts "Cat".
            editor->selectWordAtCaret();
            QTextCursor cursor = editor->textCursor();
            cursor.beginEditBlock();
            cursor.insertText(capital ? WordMatch::capitalised(entry) : entry);
            cursor.endEditBlock();
            editor->setTextCursor(cursor);
        }
        close();
        // True keeps Enter from the editor, so no new line follows the chosen word.
        return consumed;
    }
    if (key == Qt::Key_Escape) {
        close();
        return false;
    }
    if (key == Qt::Key_Up) {
        moveSelection(-1);
        // Consumed, so the caret stays put while the highlight moves.
        return true;
    }
    if (key == Qt::Key_Down) {
        moveSelection(1);
        return true;
    }
    // A further letter refills with the longer prefix; the list keeps the place it got when it
    // opened.
    if (isLetterKey(key))
        fill(typed);
    return false;
}

void WordCompleter::close()
{
    hideList();
    m_state = insNormal;
}

QStringList WordCompleter::entries() const
{
    return m_model->stringList();
}

int WordCompleter::selectedRow() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool WordCompleter::isListVisible() const
{
    return !m_list->isHidden();
}

QPoint WordCompleter::belowCaret(const QRect& caret, const QSize& list, const QSize& host)
{
    // Example: with caret bottom 300, list height 188 and host height 400, 302 + 188 passes 400,
    // so the list goes 190 above the caret's top. Left is clamped to 0 through host width minus
    // list width, and top is floored at 0.
    int top = caret.bottom() + 2;
    if (top + list.height() > host.height())
        top = caret.top() - list.height() - 2;
    const int left = std::max(0, std::min(caret.left(), host.width() - list.width()));
    return QPoint(left, std::max(0, top));
}

void WordCompleter::hideList()
{
    m_list->hide();
}

void WordCompleter::FillWordList(const QString& typed)
{
    // Hidden first, so a word with no matches leaves the list hidden.
    hideList();
    m_model->setStringList(m_words ? WordMatch::matching(*m_words, typed) : QStringList());
    if (m_model->rowCount() == 0)
        return;
    m_list->setCurrentIndex(m_model->index(0));
    m_list->scrollToTop();
    m_list->show();
    m_list->raise();
}

void WordCompleter::placeList(RichEditor* editor)
{
    if (!m_host)
        return;
    const QRect inViewport = editor->cursorRect();
    // cursorRect is in viewport coordinates; going through global coordinates lands it in the
    // host's, wherever the editor sits inside it.
    const QRect caret(m_host->mapFromGlobal(editor->viewport()->mapToGlobal(inViewport.topLeft())), inViewport.size());
    // m_placement is belowCaret unless setPlacement replaced it.
    m_list->move(m_placement(caret, m_list->size(), m_host->size()));
}

void WordCompleter::moveSelection(int delta)
{
    const int row = selectedRow();
    const int target = row + delta;
    // No move without a highlight or past either end: Up on row 0 and Down on the last row do
    // nothing.
    if (row < 0 || target < 0 || target >= m_model->rowCount())
        return;
    m_list->setCurrentIndex(m_model->index(target));
}
