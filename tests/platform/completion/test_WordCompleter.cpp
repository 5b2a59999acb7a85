/*
 * Runs WordCompleter attached to a RichEditor through real key clicks. Host builds a window with
 * one editor and a completer over a word list, and run replays Steps of typed text or single keys.
 * KeySequences checks, per case, the resulting text, the list's visibility, entries and selected
 * row, and the completer state. Further tests cover where the list opens, words added later,
 * detaching, shortcuts and Esc, and which word Enter may replace.
 */
#include "platform/richtext/RichEditor.h"
#include "platform/completion/WordCompleter.h"

#include <QAction>
#include <QListView>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <variant>

namespace {

// The list is not sorted, and Banana has a capital, to show that entries keep list order and their
// stored case.
const QStringList Bank = {"apple", "apply", "apricot", "bank", "Banana", "map"};

// One step of a key sequence: a text typed letter by letter, or one key.
struct Key {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
using Step = std::variant<QString, Key>;

// Each Host is a fresh window, so no list or state carries over from one case to the next.
struct Host {
    // When escAlwaysHides is false, Esc acts as an ordinary key outside the list.
    explicit Host(bool escAlwaysHides = true)
    {
        window.resize(600, 400);
        auto* layout = new QVBoxLayout(&window);
        editor = new RichEditor(&window);
        layout->addWidget(editor);
        WordCompleter::Options options;
        options.escAlwaysHides = escAlwaysHides;
        // The completer is given the address of words, so words appended after this are still
        // offered.
        completer = new WordCompleter(&words, &window, options);
        completer->attach(editor);
        window.show();
        editor->setFocus();
    }

    // Steps run in order, each as a full press and release sent to the editor.
    void run(const QList<Step>& steps)
    {
        for (const Step& step : steps) {
            if (const auto* text = std::get_if<QString>(&step)) {
                for (QChar c : *text) {
                    // Only ASCII text is typed here. Upper-case letters add Shift so the editor
                    // receives capitals.
                    const char ch = char(c.toLatin1());
                    QTest::keyClick(editor, ch, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
                }
            } else {
                const Key k = std::get<Key>(step);
                QTest::keyClick(editor, Qt::Key(k.key), k.modifiers);
            }
        }
    }

    QString text() const { return editor->toPlainText(); }

    QStringList words = Bank;
    QWidget window;
    RichEditor* editor;
    WordCompleter* completer;
};

Step type(const char* text)
{
    return QString::fromLatin1(text);
}

Step key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    return Key{k, m};
}

} // namespace

TEST(WordCompleterTest, KeySequences)
{
    struct Case {
        const char* name;
        QString initial; // text the editor starts with, caret at the end
        QList<Step> steps;
        QString text;
        bool listVisible;
        QStringList entries; // checked when the list is visible
        int selected;
        WordCompleter::State state;
    };
    using S = WordCompleter::State;
    const QStringList a = {"apple", "apply", "apricot"};
    // "BA" matches bank and Banana, and Enter takes the first entry, only capitalised to Bank.
    // "ban" with Down takes Banana exactly as stored. Up at the top and Down past apricot stay at
    // rows 0 and 2. A digit leaves the list from "ap" as it was, while a letter after Down refills
    // and selects row 0 again.
    const Case cases[] = {
        {"first letter opens", {}, {type("a")}, "a", true, a, 0, S::insSelect},
        {"second letter narrows", {}, {type("app")}, "app", true, {"apple", "apply"}, 0, S::insSelect},
        {"upper-case typing matches", {}, {type("APR")}, "APR", true, {"apricot"}, 0, S::insSelect},
        {"enter replaces word", {}, {type("ap"), key(Qt::Key_Return)}, "apple", false, {}, -1, S::insNormal},
        {"enter after other words", "I like ", {type("ap"), key(Qt::Key_Enter)}, "I like apple", false, {}, -1,
            S::insNormal},
        {"down then enter", {}, {type("ap"), key(Qt::Key_Down), key(Qt::Key_Return)}, "apply", false, {}, -1,
            S::insNormal},
        {"capital first letter", {}, {type("Ap"), key(Qt::Key_Return)}, "Apple", false, {}, -1, S::insNormal},
        {"entry kept as stored", {}, {type("ban"), key(Qt::Key_Down), key(Qt::Key_Return)}, "Banana", false, {}, -1,
            S::insNormal},
        {"capital of all-capital typing", {}, {type("BA"), key(Qt::Key_Return)}, "Bank", false, {}, -1,
            S::insNormal},
        {"top end of list", {}, {type("a"), key(Qt::Key_Up), key(Qt::Key_Up)}, "a", true, a, 0, S::insSelect},
        {"bottom end of list", {}, {type("a"), key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down),
            key(Qt::Key_Down)}, "a", true, a, 2, S::insSelect},
        {"last entry chosen", {}, {type("a"), key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down),
            key(Qt::Key_Return)}, "apricot", false, {}, -1, S::insNormal},
        {"letter refills at first entry", {}, {type("a"), key(Qt::Key_Down), type("p")}, "ap", true, a, 0,
            S::insSelect},
        {"space hides and is typed", {}, {type("a"), key(Qt::Key_Space)}, "a ", false, {}, -1, S::insNormal},
        {"comma hides", {}, {type("a"), key(Qt::Key_Comma)}, "a,", false, {}, -1, S::insNormal},
        {"full stop hides", {}, {type("a"), key(Qt::Key_Period)}, "a.", false, {}, -1, S::insNormal},
        {"esc hides", {}, {type("a"), key(Qt::Key_Escape)}, "a", false, {}, -1, S::insNormal},
        {"ctrl alone hides", {}, {type("a"), key(Qt::Key_B, Qt::ControlModifier)}, "a", false, {}, -1,
            S::insNormal},
        {"mid-word letter opens nothing", "map", {key(Qt::Key_Left), type("x")}, "maxp", false, {}, -1,
            S::insNormal},
        {"backspace shortens", {}, {type("app"), key(Qt::Key_Backspace)}, "ap", true, a, 0, S::insSelect},
        {"backspace to nothing hides", {}, {type("a"), key(Qt::Key_Backspace)}, "", false, {}, -1, S::insNormal},
        {"no match stays hidden", {}, {type("z")}, "z", false, {}, -1, S::insSelect},
        {"enter without entry is typed", {}, {type("z"), key(Qt::Key_Return)}, "z\n", false, {}, -1,
            S::insNormal},
        {"digit does not refill", {}, {type("ap"), key(Qt::Key_1)}, "ap1", true, a, 0, S::insSelect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        host.editor->setPlainText(c.initial);
        // The caret is put at the end so typing continues the initial text.
        host.editor->moveCursor(QTextCursor::End);
        host.run(c.steps);
        EXPECT_EQ(host.text(), c.text);
        EXPECT_EQ(host.completer->isListVisible(), c.listVisible);
        if (c.listVisible) {
            EXPECT_EQ(host.completer->entries(), c.entries);
            EXPECT_EQ(host.completer->selectedRow(), c.selected);
        }
        // The "no match stays hidden" case shows that a hidden list can still leave the state at
        // insSelect.
        EXPECT_EQ(host.completer->state(), c.state);
    }
}

TEST(WordCompleterTest, ListOpensUnderTheCaretAndTakesNoFocus)
{
    Host host;
    host.editor->setPlainText(QStringLiteral("one two "));
    host.editor->moveCursor(QTextCursor::End);
    // The list is placed as the key arrives, before the editor moves the caret.
    const QRect caret = host.editor->cursorRect();
    host.run({type("b")});
    QListView* list = host.completer->list();
    ASSERT_TRUE(host.completer->isListVisible());
    EXPECT_EQ(list->objectName(), QStringLiteral("lstWords"));
    EXPECT_EQ(list->size(), QSize(201, 188));
    const QPoint caretInHost = host.editor->viewport()->mapTo(&host.window, caret.topLeft());
    // The list's top is one pixel below the caret's bottom, in window coordinates.
    EXPECT_EQ(list->pos().y(), caretInHost.y() + caret.height() + 1);
    EXPECT_EQ(list->pos().x(), caretInHost.x());
    // With NoFocus the editor keeps receiving keys while the list is up.
    EXPECT_EQ(list->focusPolicy(), Qt::NoFocus);
}

TEST(WordCompleterTest, ListOpensAboveTheLineNearTheBottom)
{
    const QRect caret(30, 380, 1, 16);
    // Below would need 380 + 16 + 1 + 188 = 585 > 400, so the list goes above, at 380 - 188 - 2 =
    // 190. In the second call 500 + 201 passes 600, so x becomes 600 - 201 = 399, and y is 20 + 16
    // + 1 = 37.
    EXPECT_EQ(WordCompleter::belowCaret(caret, QSize(201, 188), QSize(600, 400)), QPoint(30, 380 - 188 - 2));
    EXPECT_EQ(WordCompleter::belowCaret(QRect(500, 20, 1, 16), QSize(201, 188), QSize(600, 400)), QPoint(399, 37));
}

TEST(WordCompleterTest, WordsAddedLaterAreOffered)
{
    Host host;
    host.words.append(QStringLiteral("zebra"));
    host.run({type("z")});
    EXPECT_EQ(host.completer->entries(), QStringList{"zebra"});
}

TEST(WordCompleterTest, DetachedEditorTypesPlainly)
{
    Host host;
    // After detach, keys in the editor no longer drive the completer at all.
    host.completer->detach(host.editor);
    EXPECT_FALSE(host.completer->isAttached(host.editor));
    host.run({type("a")});
    EXPECT_FALSE(host.completer->isListVisible());
    EXPECT_EQ(host.completer->state(), WordCompleter::insNormal);
}

TEST(WordCompleterTest, CtrlShortcutTakenBeforeTheEditorStillHides)
{
    Host host;
    auto* bold = new QAction(&host.window);
    bold->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    bold->setShortcutContext(Qt::WindowShortcut);
    host.window.addAction(bold);
    int triggered = 0;
    QObject::connect(bold, &QAction::triggered, [&] { ++triggered; });
    // A WindowShortcut only fires in the active window, so the test waits for activation before
    // sending Ctrl+B.
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    host.run({type("a")});
    ASSERT_TRUE(host.completer->isListVisible());
    host.run({key(Qt::Key_B, Qt::ControlModifier)});
    // The shortcut consumes Ctrl+B before the editor sees it, yet the list must still close.
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(host.completer->isListVisible());
    EXPECT_EQ(host.completer->state(), WordCompleter::insNormal);
}

TEST(WordCompleterTest, EscOnlyEndsSelectingWhenNotAHideKey)
{
    // The note editor's flavour: Esc is an ordinary key outside the list, so
    // touching a one-letter word it opens the list like any other key.
    Host host(false);
    host.editor->setPlainText(QStringLiteral("b"));
    host.editor->moveCursor(QTextCursor::End);
    // The caret touches the one-letter word b, so this first Esc opens the list like any key
    // would.
    host.run({key(Qt::Key_Escape)});
    EXPECT_TRUE(host.completer->isListVisible());
    EXPECT_EQ(host.completer->state(), WordCompleter::insSelect);
    host.run({key(Qt::Key_Escape)});
    EXPECT_FALSE(host.completer->isListVisible());
    EXPECT_EQ(host.completer->state(), WordCompleter::insNormal);
}

TEST(WordCompleterTest, EnterOnlyReplacesTheWordTheListWasMadeFor)
{
    // The list stays up when the caret leaves the word by a click; Enter then
    // starts a new line and leaves the words of the text alone.
    {
        Host host;
        host.editor->setPlainText(QStringLiteral("cat "));
        host.editor->moveCursor(QTextCursor::End);
        host.run({type("ap")});
        ASSERT_TRUE(host.completer->isListVisible());
        QTextCursor c = host.editor->textCursor();
        // Position 2 lies between "ca" and "t", outside the word "ap" the list was made for.
        c.setPosition(2);
        host.editor->setTextCursor(c);
        host.run({key(Qt::Key_Return)});
        // Enter adds a line break at the caret, and "ap" stays as typed.
        EXPECT_EQ(host.text(), QStringLiteral("ca\nt ap"));
        EXPECT_FALSE(host.completer->isListVisible());
        EXPECT_EQ(host.completer->state(), WordCompleter::insNormal);
    }
    // Nor does Enter in another document of the same completer.
    {
        Host host;
        auto* other = new RichEditor(&host.window);
        host.window.layout()->addWidget(other);
        host.completer->attach(other);
        other->setPlainText(QStringLiteral("cat"));
        other->moveCursor(QTextCursor::End);
        host.run({type("ap")});
        ASSERT_TRUE(host.completer->isListVisible());
        // The list belongs to the host editor, so Enter in the other editor must only add its own
        // line break.
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Return);
        EXPECT_EQ(other->toPlainText(), QStringLiteral("cat\n"));
        EXPECT_EQ(host.text(), QStringLiteral("ap"));
    }
    // A document that stops completing (its question closed) takes its list along.
    {
        Host host;
        host.run({type("ap")});
        ASSERT_TRUE(host.completer->isListVisible());
        // Detaching the editor whose word the list serves hides the list and resets the state.
        host.completer->detach(host.editor);
        EXPECT_FALSE(host.completer->isListVisible());
        EXPECT_EQ(host.completer->state(), WordCompleter::insNormal);
    }
}
