/*
 * Shows one note's words, phrases and sentences on three tabs (index 0, 1 and 2). Each tab has an
 * entry area on top and, under a splitter, a grid with a read-only detail view. Entries are
 * written through m_store, a TNoteEditStore built over the data module's three note queries. The
 * grids (TGridView) read the same queries, so the grids and the store share the query's current
 * record. The grids are built on the first LoadData call. The dialog must be built, loaded and
 * then run modally, as Execute does. done() then saves, stores the layout and closes the store
 * once, guarded by m_closed, and Execute returns m_changed.
 */
#include "notes/uEditNote.h"
#include "notes/uRvePaper.h"

#include "core/uCellEditor.h"
#include "core/uDMMain.h"
#include "core/uDevPublic.h"
#include "core/uDialogs.h"
#include "core/uEditKey.h"
#include "core/uGridView.h"
#include "core/uGuard.h"
#include "core/uKeyPreview.h"
#include "core/uPropertyStore.h"
#include "core/uRvePublic.h"
#include "core/uSpinDelegate.h"
#include "core/uTabOrder.h"
#include "core/uWinPublic.h"
#include "core/uWorkArea.h"
#include "notes/uCLS_Note.h"
#include "notes/uCLS_Phrase.h"
#include "notes/uCLS_Sentence.h"
#include "notes/uCLS_Word.h"
#include "notes/uInputLanguage.h"
#include "notes/uNoteDisplay.h"
#include "notes/uRowActionsDelegate.h"
#include "notes/uSelNote.h"
#include "platform/completion/ComboWordCompleter.h"
#include "platform/completion/WordCompleter.h"
#include "platform/db/Dataset.h"
#include "platform/richtext/RichEditor.h"
#include "platform/speech/SpVoice.h"
#include "platform/speech/SpeechFlags.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace {

// Warnings shown when the store refuses an entry; storePhrase also uses the word warning.
const QString IncompleteWord = QStringLiteral("请将单词信息补充完整！");
const QString IncompleteSentence = QStringLiteral("请将句子信息补充完整！");

// Counts both the main Return key and the keypad Enter key.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Keeps Return (and Shift+Return) out of an input that holds one paragraph.
class ReturnFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true eats the key. Plain Return and Shift+Return are eaten, while Ctrl+Return and
    // Ctrl+Enter (the add keys that SetShortCut sets) go on to the editor.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only key presses are checked; every other event passes on unchanged.
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        return isEnter(key) && !(key->modifiers() & Qt::ControlModifier);
    }
};

// Used for the oText columns: with no editor, a double click or a typed key cannot start editing
// the cell in place.
class ReadOnlyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A null editor is how a QStyledItemDelegate refuses to edit a cell.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// A cell being edited shows its whole text as the editor's hint (the cell
// itself may be too narrow for it), whatever edits it.
template <class Delegate>
class Hinted : public Delegate {
public:
    using Delegate::Delegate;
    // The base delegate fills the editor first, then the tooltip repeats the cell's EditRole text.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        Delegate::setEditorData(editor, index);
        editor->setToolTip(index.data(Qt::EditRole).toString());
    }
};
using HintedDelegate = Hinted<QStyledItemDelegate>;

// The sentence translation is edited on several lines, wrapped to the cell.
// The text goes in and out through the editor's user property (plainText).
class MultiLineDelegate : public HintedDelegate {
public:
    using HintedDelegate::HintedDelegate;
    // The editor is a QPlainTextEdit that wraps at the widget width and has no frame, so it fits
    // inside the grid cell.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QPlainTextEdit(parent);
        editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        editor->setFrameShape(QFrame::NoFrame);
        return editor;
    }
};

// An editable combo, so any text can be typed. The constructor then attaches a ComboWordCompleter
// to each combo built here.
QComboBox* completionCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setMinimumWidth(160);
    return combo;
}

// A named QLineEdit; the object name is also the key under which the field appears in the object
// tree.
QLineEdit* textEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The 12-point Arial font is set on the widget and as the document default, and the height is
// fixed by the caller: 34 for the phrase and 64 for the sentence.
RichEditor* inputEditor(QWidget* parent, const char* name, int height)
{
    auto* editor = new RichEditor(parent);
    editor->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    editor->setFont(font);
    editor->document()->setDefaultFont(font);
    editor->setFixedHeight(height);
    editor->setFrameShape(QFrame::Box);
    // The entry holds one line (Return is refused): Tab moves on to the
    // next field.
    editor->setTabChangesFocus(true);
    return editor;
}

// The caption and icon are copied from the action once; the click triggers the action, so the
// button runs the same connected handler as the action.
QPushButton* actionButton(QWidget* parent, QAction* action)
{
    auto* button = new QPushButton(action->text(), parent);
    button->setIcon(action->icon());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

// "清除(Esc)": clears without asking; never takes the focus from the entry.
template <class Clear>
QPushButton* clearButton(QWidget* parent, const char* name, Clear clear)
{
    // Has no shortcut of its own: the Esc key is handled by the window's key preview, which asks
    // first.
    auto* button = new QPushButton(QStringLiteral("清除(Esc)"), parent);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    // The slot's context is the parent entry widget, so the connection ends when that widget is
    // destroyed.
    QObject::connect(button, &QPushButton::clicked, parent, clear);
    return button;
}

// A right click puts the caret on the clicked word first, so the menu's
// commands take that word (a click inside the selection keeps it).
class CaretToRightClick : public QObject {
public:
    // Parented to the input, so it is deleted with the input. Mouse presses on a scroll area
    // arrive at its viewport, so the filter watches the viewport.
    explicit CaretToRightClick(RichEditor* input)
        : QObject(input)
        , m_input(input)
    {
        input->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        const QTextCursor at = m_input->cursorForPosition(mouse->position().toPoint());
        const QTextCursor current = m_input->textCursor();
        // The caret moves unless the click falls inside a selection. With a selection from 10 to
        // 15, a click at 12 keeps it and a click at 20 moves the caret to 20.
        if (!current.hasSelection() || at.position() < current.selectionStart() || at.position() > current.selectionEnd())
            m_input->setTextCursor(at);
        // Always returns false, so the press still reaches the editor after the caret has moved.
        return false;
    }

private:
    RichEditor* m_input;
};

// The input's own menu: its entries with divider lines between them.
void popupMenu(RichEditor* input, const char* name, const QList<QAction*>& actions)
{
    // The caret filter is installed here, so every input given this menu also moves the caret on a
    // right click.
    new CaretToRightClick(input);
    auto* menu = new QMenu(input);
    menu->setObjectName(QLatin1String(name));
    for (QAction* action : actions) {
        // Separators go only between entries: two actions give action, separator, action.
        if (!menu->isEmpty())
            menu->addSeparator();
        menu->addAction(action);
    }
    // CustomContextMenu replaces the editor's standard menu. The widget-relative point is mapped
    // to screen coordinates for popup.
    input->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(input, &QWidget::customContextMenuRequested, menu,
        [input, menu](const QPoint& at) { menu->popup(input->mapToGlobal(at)); });
}

QLabel* captionOf(QWidget* field, const QString& caption)
{
    // The label lives in the same parent as its field, and setBuddy ties the label to that field.
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    return label;
}

// The caption takes the given column and the field the next one: column 0 gives caption 0 and
// field 1.
void addField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field)
{
    grid->addWidget(captionOf(field, caption), row, column);
    grid->addWidget(field, row, column + 1);
}

// A page: its entry area on top, the grid, and the detail view under a
// splitter that cannot close either part.
QWidget* page(QWidget* entry, QTableView* grid, RichEditor* detail, const char* splitterName)
{
    // The entry's parent becomes the page and gets the column layout, so the caller must create
    // the entry inside the body widget it wants returned.
    auto* body = entry->parentWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(entry);
    auto* splitter = new QSplitter(Qt::Vertical, body);
    splitter->setObjectName(QLatin1String(splitterName));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(grid);
    splitter->addWidget(detail);
    // Equal stretch factors share any extra height evenly between the grid and the detail view.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    column->addWidget(splitter, 1);
    return body;
}

} // namespace

// The order matters here. The actions come before the pages that show them as buttons, and the
// pages come before the completers and filters that attach to their inputs. The layout store comes
// last and holds the grids' headers.
TfrmEditNote::TfrmEditNote(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditNote"));
    setWindowTitle(QStringLiteral("编辑笔记"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(960, 640);
    // The dialog is centred on the parent window first, and FillWorkArea then works on the
    // parent's screen, or with nullptr when there is no parent.
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    FillWorkArea(this, parent ? parent->screen() : nullptr);

    SetSpeechVoice(1);
    // The store works on the same three queries that LoadData later gives to the grids, so a store
    // call and a grid share the current record.
    m_store = std::make_unique<TNoteEditStore>(*dmMain->qryNoteWord, *dmMain->qryNotePhrase, *dmMain->qryNoteSentence);

    createActions();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setMovable(false);
    tbMain->setFloatable(false);
    tbMain->setContextMenuPolicy(Qt::PreventContextMenu);
    tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The batch actions have no keys of their own, which is why the loop below puts their buttons
    // on the Tab ring.
    tbMain->addActions({actSaveAll, actBatchAdd, actBatchIncreaseLvl, actBatchDecreaseLvl});
    // The bar's buttons are on the Tab ring, so the keyboard reaches the
    // commands that have no key of their own.
    for (QAction* action : tbMain->actions())
        tbMain->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(tbMain);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // The tab order 0 = words, 1 = phrases, 2 = sentences is relied on by SetShortCut, askClear
    // and editWord.
    pcMain->addTab(createWordPage(), QStringLiteral("录入单词"));
    pcMain->addTab(createPhrasePage(), QStringLiteral("录入短语"));
    pcMain->addTab(createSentencePage(), QStringLiteral("录入句子"));
    layout->addWidget(pcMain, 1);

    // The caret-following list of the phrase and sentence inputs.
    WordCompleter::Options options;
    options.escAlwaysHides = false;
    options.rowHeight = 19;
    options.listSize = QSize(201, 188);
    // One caret completer serves both rich inputs; lstWords is its list widget, hidden at the end
    // of the constructor.
    rveCompleter = new WordCompleter(&BasicWordList, this, options);
    lstWords = rveCompleter->list();
    rveCompleter->attach(rveInputPhrase);
    rveCompleter->attach(rveInputSentence);

    // Each combo gets its own completer. These members are what SetTextQuietly receives in the
    // edit handlers and in the popup actions.
    cbbWordOTextCompletion = new ComboWordCompleter(&BasicWordList, cbbWordOText);
    cbbWordGLTextCompletion = new ComboWordCompleter(&BasicWordList, cbbWordGLText);
    cbbPhraseGLTextCompletion = new ComboWordCompleter(&BasicWordList, cbbPhraseGLText);
    cbbPhraseGLText1Completion = new ComboWordCompleter(&BasicWordList, cbbPhraseGLText1);

    // The window watches these three inputs for FocusIn and FocusOut in its eventFilter, which
    // fills fields when an input is left.
    for (QWidget* w : {static_cast<QWidget*>(cbbWordOText), static_cast<QWidget*>(rveInputPhrase),
             static_cast<QWidget*>(rveInputSentence)})
        w->installEventFilter(this);
    // The window sees Esc before its controls, on every page and also in a
    // cell editor or an open list: it asks, then the key goes on.
    m_keyPreview = new TKeyPreview(this, [this](QKeyEvent* key) {
        if (key->key() != Qt::Key_Escape)
            return false;
        RunGuarded([this] { askClear(); });
        m_keyPreview->passOn(key);
        return true;
    });
    // A click into the caret list takes the focus from the input, which
    // hides the list.
    lstWords->setFocusPolicy(Qt::ClickFocus);

    // A tab change moves the Ctrl+Enter keys to the new tab's add action and closes the caret
    // list, which belongs to the tab that was left.
    connect(pcMain, &QTabWidget::currentChanged, this, [this] {
        SetShortCut();
        rveCompleter->close();
    });
    // The store is registered before the grids have models; the saved widths are applied later by
    // the restore call in LoadData.
    layoutStore();
    SetShortCut();
    lstWords->hide();
}

// If done() never ran, the store is still closed here, once, through RunGuarded.
TfrmEditNote::~TfrmEditNote()
{
    if (!m_closed)
        RunGuarded([this] { m_store->Close(); });
}

// Each action is added to the dialog itself, so its shortcut works anywhere in the window.
void TfrmEditNote::createActions()
{
    QStyle* s = style();
    // The icon defaults to empty; the five popup actions below are made without one.
    const auto make = [this](QAction*& action, const char* name, const QString& text, const QIcon& icon = {}) {
        action = new QAction(icon, text, this);
        action->setObjectName(QLatin1String(name));
        addAction(action);
    };
    make(actSaveAll, "actSaveAll", QStringLiteral("保存全部(Ctrl+S)"), s->standardIcon(QStyle::SP_DialogSaveButton));
    // Ctrl+S is fixed, unlike the add keys, which SetShortCut gives only to the current tab's add
    // action.
    actSaveAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    make(actBatchAdd, "actBatchAdd", QStringLiteral("将所选内容添加到笔记"), s->standardIcon(QStyle::SP_FileDialogNewFolder));
    make(actBatchIncreaseLvl, "actBatchIncreaseLvl", QStringLiteral("提高所选内容层级"), s->standardIcon(QStyle::SP_ArrowUp));
    make(actBatchDecreaseLvl, "actBatchDecreaseLvl", QStringLiteral("降低所选内容层级"), s->standardIcon(QStyle::SP_ArrowDown));
    make(actWordRead, "actWordRead", QStringLiteral("朗读（Ctrl+R）"), s->standardIcon(QStyle::SP_MediaVolume));
    actWordRead->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    make(actWordAdd, "actWordAdd", QStringLiteral("添加/更新（Ctrl+Enter）"), s->standardIcon(QStyle::SP_DialogApplyButton));
    make(actWordEdit, "actWordEdit", QStringLiteral("单词编辑"), s->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The grid's picture buttons show no caption; the grid's menu does.
    make(actWordR, "actWordR", QStringLiteral("朗读"), s->standardIcon(QStyle::SP_MediaVolume));
    make(actWordDel, "actWordDel", QStringLiteral("删除"), s->standardIcon(QStyle::SP_TrashIcon));
    make(actPhraseAdd, "actPhraseAdd", QStringLiteral("添加/更新（Ctrl+Enter）"), s->standardIcon(QStyle::SP_DialogApplyButton));
    make(actPhraseEdit, "actPhraseEdit", QStringLiteral("编辑短语"), s->standardIcon(QStyle::SP_FileDialogDetailedView));
    make(actPhraseDel, "actPhraseDel", QStringLiteral("删除"), s->standardIcon(QStyle::SP_TrashIcon));
    make(actSentenceAdd, "actSentenceAdd", QStringLiteral("添加/更新（Ctrl+Enter）"), s->standardIcon(QStyle::SP_DialogApplyButton));
    make(actSentenceEdit, "actSentenceEdit", QStringLiteral("编辑句子"), s->standardIcon(QStyle::SP_FileDialogDetailedView));
    make(actSentenceDel, "actSentenceDel", QStringLiteral("删除句子"), s->standardIcon(QStyle::SP_TrashIcon));
    make(actPopup_P_AddGLText, "actPopup_P_AddGLText", QStringLiteral("添加到关联1"));
    make(actPopup_P_AddGLText1, "actPopup_P_AddGLText1", QStringLiteral("添加到关联2"));
    make(actPopup_S_AddGLText1, "actPopup_S_AddGLText1", QStringLiteral("添加到考点1"));
    make(actPopup_S_AddGLText2, "actPopup_S_AddGLText2", QStringLiteral("添加到考点2"));
    make(actPopup_S_AddGLText3, "actPopup_S_AddGLText3", QStringLiteral("添加到考点3"));

    // The variadic lambdas accept triggered(bool) and ignore the checked flag.
    ConnectGuarded(actSaveAll, &QAction::triggered, this, [this](auto&&...) { SaveAll(); });
    ConnectGuarded(actBatchAdd, &QAction::triggered, this, [this](auto&&...) { batchAdd(); });
    ConnectGuarded(actBatchIncreaseLvl, &QAction::triggered, this, [this](auto&&...) { changeLevels(1); });
    ConnectGuarded(actBatchDecreaseLvl, &QAction::triggered, this, [this](auto&&...) { changeLevels(-1); });
    ConnectGuarded(actWordRead, &QAction::triggered, this, [this](auto&&...) {
        // An empty word (after trimming) is not spoken.
        if (!InputWord().isEmpty())
            speak(InputWord());
    });
    ConnectGuarded(actWordAdd, &QAction::triggered, this, [this](auto&&...) { storeWord(); });
    ConnectGuarded(actWordEdit, &QAction::triggered, this, [this](auto&&...) { editWord(); });
    ConnectGuarded(actWordR, &QAction::triggered, this, [this](auto&&...) {
        // focusedRow also moves the word query to the focused row, so otext is read from the row
        // the user sees.
        if (focusedRow(tbViewWord))
            speak(dmMain->qryNoteWord->text(QStringLiteral("otext")));
    });
    ConnectGuarded(actWordDel, &QAction::triggered, this, [this](auto&&...) { deleteRow(tbViewWord); });
    ConnectGuarded(actPhraseAdd, &QAction::triggered, this, [this](auto&&...) { storePhrase(); });
    ConnectGuarded(actPhraseEdit, &QAction::triggered, this, [this](auto&&...) { editPhrase(); });
    ConnectGuarded(actPhraseDel, &QAction::triggered, this, [this](auto&&...) { deleteRow(tbViewPhrase); });
    ConnectGuarded(actSentenceAdd, &QAction::triggered, this, [this](auto&&...) { storeSentence(); });
    ConnectGuarded(actSentenceEdit, &QAction::triggered, this, [this](auto&&...) { editSentence(); });
    ConnectGuarded(actSentenceDel, &QAction::triggered, this, [this](auto&&...) { deleteRow(tbViewSentence); });
    // The popup actions copy the word under the caret, which CaretToRightClick placed at the
    // clicked word, into a link or point field.
    connect(actPopup_P_AddGLText, &QAction::triggered, this,
        [this] { SetTextQuietly(cbbPhraseGLTextCompletion, rveInputPhrase->wordAtCaret()); });
    connect(actPopup_P_AddGLText1, &QAction::triggered, this,
        [this] { SetTextQuietly(cbbPhraseGLText1Completion, rveInputPhrase->wordAtCaret()); });
    connect(actPopup_S_AddGLText1, &QAction::triggered, this,
        [this] { txtEdtSentenceGLText1->setText(rveInputSentence->wordAtCaret()); });
    connect(actPopup_S_AddGLText2, &QAction::triggered, this,
        [this] { txtEdtSentenceGLText2->setText(rveInputSentence->wordAtCaret()); });
    connect(actPopup_S_AddGLText3, &QAction::triggered, this,
        [this] { txtEdtSentenceGLText3->setText(rveInputSentence->wordAtCaret()); });
}

// Whole rows are selected, one at a time, so the focused row is always the one the handlers act
// on.
QTableView* TfrmEditNote::createGrid(QWidget* parent, const char* name)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click loads the row into the entry; a click on the focused
    // cell or typing edits in place.
    new TEditKeyTriggers(grid, QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Fixed header and row heights; the sentence grid later overrides the row height.
    grid->horizontalHeader()->setFixedHeight(32);
    grid->verticalHeader()->setDefaultSectionSize(26);
    grid->setMinimumHeight(80);
    // One row at a time: nothing for the corner button to select.
    grid->setCornerButtonEnabled(false);
    return grid;
}

// A read-only view in 14-point Arial with DetailViewStyles; the Show*Content methods fill it.
RichEditor* TfrmEditNote::createDetailView(QWidget* parent, const char* name)
{
    auto* view = new RichEditor(parent);
    view->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14);
    view->setFont(font);
    view->document()->setDefaultFont(font);
    view->rtDocument()->setStyles(DetailViewStyles());
    view->setReadOnly(true);
    view->setFrameShape(QFrame::Box);
    view->setMinimumHeight(60);
    UseActiveBorderPaper(view);
    return view;
}

// Row 0 holds word, link and read; row 1 holds translation, part of speech and add. Field columns
// 1 and 3 take the extra width.
QWidget* TfrmEditNote::createWordPage()
{
    auto* body = new QWidget(this);
    auto* entry = new QWidget(body);
    auto* grid = new QGridLayout(entry);
    grid->setContentsMargins(0, 0, 0, 0);
    cbbWordOText = completionCombo(entry, "cbbWordOText");
    cbbWordGLText = completionCombo(entry, "cbbWordGLText");
    txtEdtWordTText = textEdit(entry, "txtEdtWordTText");
    txtEdtWordCiXing = textEdit(entry, "txtEdtWordCiXing");
    addField(grid, 0, 0, QStringLiteral("单词"), cbbWordOText);
    addField(grid, 0, 2, QStringLiteral("关联"), cbbWordGLText);
    addField(grid, 1, 0, QStringLiteral("翻译"), txtEdtWordTText);
    addField(grid, 1, 2, QStringLiteral("词性"), txtEdtWordCiXing);
    grid->addWidget(actionButton(entry, actWordRead), 0, 4);
    grid->addWidget(actionButton(entry, actWordAdd), 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grdWord = createGrid(body, "grdWord");
    grdWord->setAccessibleName(QStringLiteral("单词列表"));
    rveWord = createDetailView(body, "rveWord");
    rveWord->setAccessibleName(QStringLiteral("单词详细内容"));
    // Tab runs word, link, translation, part of speech, leaving out the buttons.
    SetTabOrder({cbbWordOText, cbbWordGLText, txtEdtWordTText, txtEdtWordCiXing});
    return page(entry, grdWord, rveWord, "splWord");
}

QWidget* TfrmEditNote::createPhrasePage()
{
    auto* body = new QWidget(this);
    auto* entry = new QWidget(body);
    auto* grid = new QGridLayout(entry);
    grid->setContentsMargins(0, 0, 0, 0);
    // A single line: no wrap and no vertical scroll bar, so a long phrase scrolls sideways.
    rveInputPhrase = inputEditor(entry, "rveInputPhrase", 34);
    UseActiveBorderPaper(rveInputPhrase);
    rveInputPhrase->setLineWrapMode(QTextEdit::NoWrap);
    rveInputPhrase->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With Return eaten, the phrase stays one paragraph, so GetText returns one line.
    rveInputPhrase->installEventFilter(new ReturnFilter(rveInputPhrase));
    cbbPhraseGLText = completionCombo(entry, "cbbPhraseGLText");
    cbbPhraseGLText1 = completionCombo(entry, "cbbPhraseGLText1");
    txtEdtPhraseTText = textEdit(entry, "txtEdtPhraseTText");
    addField(grid, 0, 0, QStringLiteral("短语"), rveInputPhrase);
    grid->addWidget(captionOf(cbbPhraseGLText, QStringLiteral("关联1")), 1, 0);
    auto* links = new QHBoxLayout;
    links->addWidget(cbbPhraseGLText, 1);
    links->addWidget(captionOf(cbbPhraseGLText1, QStringLiteral("关联2")));
    links->addWidget(cbbPhraseGLText1, 1);
    grid->addLayout(links, 1, 1);
    addField(grid, 2, 0, QStringLiteral("翻译"), txtEdtPhraseTText);
    // Clearing also resets curid to "-1" and puts the focus back in the phrase input.
    grid->addWidget(clearButton(entry, "btnClearPhrase", [this] { ClearPhrase(); }), 0, 2);
    grid->addWidget(actionButton(entry, actPhraseAdd), 2, 2);
    grid->setColumnStretch(1, 1);

    popupMenu(rveInputPhrase, "pmInputPhrase", {actPopup_P_AddGLText, actPopup_P_AddGLText1});

    grdPhrase = createGrid(body, "grdPhrase");
    grdPhrase->setAccessibleName(QStringLiteral("短语列表"));
    rvePhrase = createDetailView(body, "rvePhrase");
    rvePhrase->setAccessibleName(QStringLiteral("短语详细内容"));
    SetTabOrder({rveInputPhrase, cbbPhraseGLText, cbbPhraseGLText1, txtEdtPhraseTText});
    return page(entry, grdPhrase, rvePhrase, "splPhrase");
}

QWidget* TfrmEditNote::createSentencePage()
{
    auto* body = new QWidget(this);
    auto* entry = new QWidget(body);
    auto* grid = new QGridLayout(entry);
    grid->setContentsMargins(0, 0, 0, 0);
    // The sentence input keeps word wrap and is 64 high, but Return is still eaten, so a sentence
    // stays one paragraph.
    rveInputSentence = inputEditor(entry, "rveInputSentence", 64);
    UseActiveBorderPaper(rveInputSentence);
    rveInputSentence->installEventFilter(new ReturnFilter(rveInputSentence));
    // The keyboard follows the text under the caret.
    connect(rveInputSentence, &QTextEdit::cursorPositionChanged, this, [this] { followSentenceLanguage(); });
    txtEdtSentenceTText = textEdit(entry, "txtEdtSentenceTText");
    txtEdtSentenceGLText1 = textEdit(entry, "txtEdtSentenceGLText1");
    txtEdtSentenceGLText2 = textEdit(entry, "txtEdtSentenceGLText2");
    txtEdtSentenceGLText3 = textEdit(entry, "txtEdtSentenceGLText3");
    addField(grid, 0, 0, QStringLiteral("句子"), rveInputSentence);
    addField(grid, 1, 0, QStringLiteral("翻译"), txtEdtSentenceTText);
    grid->addWidget(captionOf(txtEdtSentenceGLText1, QStringLiteral("考点1")), 2, 0);
    auto* points = new QHBoxLayout;
    points->addWidget(txtEdtSentenceGLText1, 1);
    points->addWidget(captionOf(txtEdtSentenceGLText2, QStringLiteral("考点2")));
    points->addWidget(txtEdtSentenceGLText2, 1);
    points->addWidget(captionOf(txtEdtSentenceGLText3, QStringLiteral("考点3")));
    points->addWidget(txtEdtSentenceGLText3, 1);
    grid->addLayout(points, 2, 1);
    grid->addWidget(clearButton(entry, "btnResetSentence", [this] { ClearSentence(); }), 0, 2);
    grid->addWidget(actionButton(entry, actSentenceAdd), 2, 2);
    grid->setColumnStretch(1, 1);

    popupMenu(rveInputSentence, "pmInputSentence", {actPopup_S_AddGLText1, actPopup_S_AddGLText2, actPopup_S_AddGLText3});

    grdSentence = createGrid(body, "grdSentence");
    grdSentence->setAccessibleName(QStringLiteral("句子列表"));
    // Sentence rows are at least 48 high and grow to fit their wrapped text.
    grdSentence->verticalHeader()->setDefaultSectionSize(48);
    grdSentence->verticalHeader()->setMinimumSectionSize(48);
    grdSentence->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdSentence->setWordWrap(true);
    rveSentence = createDetailView(body, "rveSentence");
    rveSentence->setAccessibleName(QStringLiteral("句子详细内容"));
    SetTabOrder(
        {rveInputSentence, txtEdtSentenceTText, txtEdtSentenceGLText1, txtEdtSentenceGLText2, txtEdtSentenceGLText3});
    return page(entry, grdSentence, rveSentence, "splSentence");
}

// Saves each grid's height and header columns under AppPath + "LayoutEditNote". restore runs in
// LoadData once the columns exist, and store runs in done().
void TfrmEditNote::layoutStore()
{
    propertiesStoreEditNote = new TPropertyStore(QStringLiteral("propertiesStoreEditNote"), this);
    propertiesStoreEditNote->setStorageName(AppPath + QStringLiteral("LayoutEditNote"));
    propertiesStoreEditNote->setActive(true);
    propertiesStoreEditNote->addHeight(QStringLiteral("grdWord"), grdWord);
    propertiesStoreEditNote->addColumns(QStringLiteral("tbViewWord"), grdWord->horizontalHeader());
    propertiesStoreEditNote->addHeight(QStringLiteral("grdPhrase"), grdPhrase);
    propertiesStoreEditNote->addColumns(QStringLiteral("tbViewPhrase"), grdPhrase->horizontalHeader());
    propertiesStoreEditNote->addHeight(QStringLiteral("grdSentence"), grdSentence);
    propertiesStoreEditNote->addColumns(QStringLiteral("tbViewSentence"), grdSentence->horizontalHeader());
}

// All columns but the tick column are hidden. Each listed field is shown with its caption, in list
// order, and the noteId column becomes the row-button column placed last.
void TfrmEditNote::setUpGrid(TGridView* grid, const QList<QPair<QString, QString>>& captions, const QList<QAction*>& rowActions)
{
    QTableView* view = static_cast<QTableView*>(grid->view());
    QHeaderView* header = view->horizontalHeader();
    for (int column = 0; column < header->count(); ++column)
        view->setColumnHidden(column, column != grid->tickColumn());
    header->resizeSection(grid->tickColumn(), 30);
    // The shown fields in their order, the "*" buttons last (drawn over the
    // hidden note id column).
    int visual = 1;
    for (const auto& [field, caption] : captions) {
        const int column = grid->columnOfField(field);
        // Every listed field must exist in the grid's dataset; a missing one gives -1 and trips
        // the assert in debug builds.
        Q_ASSERT(column >= 0);
        grid->setCaption(field, caption);
        view->setColumnHidden(column, false);
        header->moveSection(header->visualIndex(column), visual++);
    }
    const int buttons = grid->columnOfField(QStringLiteral("noteId"));
    grid->setCaption(QStringLiteral("noteId"), QStringLiteral("*"));
    view->setColumnHidden(buttons, false);
    header->moveSection(header->visualIndex(buttons), visual);
    // The noteId column draws the row actions as buttons; its width is the delegate's size hint
    // plus 4 pixels.
    auto* rowButtons = new TRowActionsDelegate(rowActions, view);
    view->setItemDelegateForColumn(buttons, rowButtons);
    // A screen reader names the buttons, not the note id under them.
    grid->proxy()->setAccessibleText(buttons, rowButtons->buttonsText());
    // The row buttons also stand in the grid's menu, which the Menu key opens
    // on the focused row: the keyboard reaches them there.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    view->addActions(rowActions);
    header->resizeSection(buttons, rowButtons->sizeHint({}, {}).width() + 4);
    // Every column is Interactive except tText, which is set to Stretch and takes the width that
    // is left.
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The columns fill the width: the translation takes what is left.
    header->setSectionResizeMode(grid->columnOfField(QStringLiteral("tText")), QHeaderView::Stretch);
    // The oText column is 420 wide for sentences and 200 for words and phrases, until restore
    // applies saved widths.
    header->resizeSection(grid->columnOfField(QStringLiteral("oText")), grid == tbViewSentence ? 420 : 200);
}

// The store loads the note's rows first. The grids are built only on the first call (tbViewWord is
// still null then); every call then refocuses the first rows and redraws the detail views.
void TfrmEditNote::LoadData(const QString& noteId)
{
    m_store->LoadData(noteId);
    if (!tbViewWord) {
        tbViewWord = new TGridView(grdWord, dmMain->qryNoteWord, true, this);
        tbViewPhrase = new TGridView(grdPhrase, dmMain->qryNotePhrase, true, this);
        tbViewSentence = new TGridView(grdSentence, dmMain->qryNoteSentence, true, this);
        setUpGrid(tbViewWord,
            {{QStringLiteral("oText"), QStringLiteral("单词")}, {QStringLiteral("tText"), QStringLiteral("翻译")},
                {QStringLiteral("ciXing"), QStringLiteral("词性")}, {QStringLiteral("glText"), QStringLiteral("关联")},
                {QStringLiteral("level"), QStringLiteral("层级")}},
            {actWordEdit, actWordR, actWordDel});
        setUpGrid(tbViewPhrase,
            {{QStringLiteral("oText"), QStringLiteral("短语")}, {QStringLiteral("tText"), QStringLiteral("翻译")},
                {QStringLiteral("glText"), QStringLiteral("关联1")}, {QStringLiteral("glText1"), QStringLiteral("关联2")},
                {QStringLiteral("level"), QStringLiteral("层级")}},
            {actPhraseEdit, actPhraseDel});
        setUpGrid(tbViewSentence,
            {{QStringLiteral("oText"), QStringLiteral("句子")}, {QStringLiteral("tText"), QStringLiteral("翻译")},
                {QStringLiteral("glText1"), QStringLiteral("考点1")}, {QStringLiteral("glText2"), QStringLiteral("考点2")},
                {QStringLiteral("glText3"), QStringLiteral("考点3")}, {QStringLiteral("level"), QStringLiteral("层级")}},
            {actSentenceEdit, actSentenceDel});
        // Pairs each grid with its detail method; edits[] lines up with the same order, word,
        // phrase, sentence.
        const std::pair<TGridView*, void (TfrmEditNote::*)()> grids[] = {{tbViewWord, &TfrmEditNote::ShowWordContent},
            {tbViewPhrase, &TfrmEditNote::ShowPhraseContent}, {tbViewSentence, &TfrmEditNote::ShowSentenceContent}};
        QAction* edits[] = {actWordEdit, actPhraseEdit, actSentenceEdit};
        int kind = 0;
        for (const auto& [grid, show] : grids) {
            QAction* edit = edits[kind++];
            // A click on the tick column's header flips the ticks in that column.
            connect(grid, &TGridView::tickHeaderClicked, this, [grid] { ToggleCheckColumn(grid, grid->tickColumn()); });
            // A row change moves the dataset to that record and redraws the detail view. A record
            // below 0, where no row is focused, changes nothing.
            ConnectGuarded(grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, grid, show](const QModelIndex& current, const QModelIndex&) {
                    const int record = grid->recordOfIndex(current);
                    if (record < 0)
                        return;
                    grid->dataset()->setRecNo(record);
                    (this->*show)();
                });
            // A double click runs the grid's edit action, except on the tick and button cells.
            connect(grid->view(), &QAbstractItemView::doubleClicked, edit, [edit, grid](const QModelIndex& index) {
                // The tick and button cells keep their own clicks.
                if (index.column() != grid->tickColumn() && index.column() != grid->columnOfField(QStringLiteral("noteId")))
                    edit->trigger();
            });
            Dataset* data = grid->dataset();
            // Grid edits that post or delete mark the note changed, as store calls do.
            connect(data, &Dataset::afterPost, this, [this] { m_changed = true; });
            connect(data, &Dataset::afterDelete, this, [this] { m_changed = true; });
            connect(data, &Dataset::errorOccurred, this, [](const QString& message) { ShowError(message); });
        }
        // The English texts are not edited in the grid; a level is a whole
        // number (the export and the level search read it as one), and
        // nothing bounds it.
        for (TGridView* grid : {tbViewWord, tbViewPhrase, tbViewSentence}) {
            // Every cell gets the hint delegate. oText is then made read-only, and level gets a
            // spin editor over the whole int range.
            grid->view()->setItemDelegate(new HintedDelegate(grid->view()));
            grid->view()->setItemDelegateForColumn(grid->columnOfField(QStringLiteral("oText")), new ReadOnlyDelegate(grid->view()));
            grid->view()->setItemDelegateForColumn(grid->columnOfField(QStringLiteral("level")),
                new Hinted<TSpinDelegate>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), grid->view()));
        }
        // Only the sentence translation gets the multi-line editor.
        tbViewSentence->view()->setItemDelegateForColumn(
            tbViewSentence->columnOfField(QStringLiteral("tText")), new MultiLineDelegate(tbViewSentence->view()));
        // Restored after setUpGrid, so saved column widths and heights replace the defaults set
        // there.
        propertiesStoreEditNote->restore();
    }
    // The first row of each grid is focused and shows its detail view, once
    // (a word missing from the bank says so once).
    for (TGridView* grid : {tbViewWord, tbViewPhrase, tbViewSentence}) {
        // Empty grids are skipped; their detail views keep whatever they showed.
        if (grid->visibleRowCount() == 0)
            continue;
        // The blocker stops currentRowChanged, so each detail view is drawn once, by the three
        // calls below, and not also by the row handler.
        const QSignalBlocker quiet(grid->view()->selectionModel());
        // The focus goes to row 0 in the tText column, the column that stretches.
        grid->view()->setCurrentIndex(grid->view()->model()->index(0, grid->columnOfField(QStringLiteral("tText"))));
        grid->view()->viewport()->update();
    }
    // Each Show* method calls focusedRow, which moves its query to the focused row before reading
    // it.
    ShowWordContent();
    ShowPhraseContent();
    ShowSentenceContent();
}

// Used after a store call. If a row is focused it is left alone; otherwise the visible row holding
// the query's current record is focused and its detail is shown.
void TfrmEditNote::focusStored(TGridView* grid, void (TfrmEditNote::*show)())
{
    // A focused row keeps the focus and its detail; with none, the row the
    // store appended or updated (the query's current one) takes it.
    if (grid->recordOfIndex(grid->view()->currentIndex()) >= 0)
        return;
    const int record = grid->dataset()->recNo();
    // A linear scan over the visible rows; if no row holds that record, nothing is focused.
    for (int row = 0; row < grid->visibleRowCount(); ++row) {
        if (grid->recordOfVisibleRow(row) == record) {
            const QSignalBlocker quiet(grid->view()->selectionModel());
            grid->view()->setCurrentIndex(grid->view()->model()->index(row, grid->columnOfField(QStringLiteral("tText"))));
            (this->*show)();
            return;
        }
    }
}

// If the note cannot be loaded, a warning is shown and false is returned without opening the
// window. Otherwise the window runs modally and the result is whether anything was changed.
bool TfrmEditNote::Execute(const QString& noteId, QWidget* parent)
{
    TMyNote note;
    if (!note.LoadData(noteId)) {
        ShowWarning(QStringLiteral("请首先创建笔记！"));
        return false;
    }
    TfrmEditNote form(parent);
    form.setWindowTitle(QStringLiteral("当前笔记：%1").arg(note.Title));
    form.LoadData(noteId);
    form.exec();
    return form.changed();
}

// Concatenates only the items of kind Text; any other kind of item adds nothing to the result.
QString TfrmEditNote::GetText(const RichEditor* editor)
{
    QString text;
    for (const RtItem& item : editor->items())
        if (item.kind == RtItemKind::Text)
            text += item.text;
    return text;
}

QString TfrmEditNote::InputWord() const
{
    return cbbWordOText->currentText().trimmed();
}

QString TfrmEditNote::InputPhrase() const
{
    return GetText(rveInputPhrase).trimmed();
}

QString TfrmEditNote::InputSentence() const
{
    return GetText(rveInputSentence).trimmed();
}

// Maps the completer's state to this window's two states: select while the list is choosing,
// normal otherwise.
TSInputState TfrmEditNote::mystateP() const
{
    return rveCompleter->state() == WordCompleter::insSelect ? insSelect : insNormal;
}

// Only the current tab's add action gets Ctrl+Return and Ctrl+Enter; the other two get empty
// lists. On tab 1, for example, only actPhraseAdd answers.
void TfrmEditNote::SetShortCut()
{
    QAction* adds[] = {actWordAdd, actPhraseAdd, actSentenceAdd};
    for (int i = 0; i < 3; ++i)
        adds[i]->setShortcuts(i == pcMain->currentIndex()
                ? QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Return")), QKeySequence(QStringLiteral("Ctrl+Enter"))}
                : QList<QKeySequence>{});
}

// Returns true only when the query is open and not empty, the focused index maps to a record, and
// the query landed on that record. As a side effect it moves the query there.
bool TfrmEditNote::focusedRow(TGridView* grid) const
{
    Dataset* data = grid ? grid->dataset() : nullptr;
    if (!data || !data->isOpen() || data->isEmpty())
        return false;
    // The row the pupil sees focused: a store may have moved the query to
    // the row it appended meanwhile.
    const int record = grid->recordOfIndex(grid->view()->currentIndex());
    if (record < 0)
        return false;
    if (record != data->recNo())
        data->setRecNo(record);
    // Checked again after setRecNo, so a move that did not land returns false.
    return data->recNo() == record;
}

// Without a focused row, or when the load from the query fails, the detail view is left as it was.
void TfrmEditNote::ShowWordContent()
{
    TMyWord word;
    if (!focusedRow(tbViewWord) || !word.Load4DT(*dmMain->qryNoteWord))
        return;
    word.ShowAllContent(rveWord);
    HighlightTexts({word.GLText}, rveWord);
}

void TfrmEditNote::ShowPhraseContent()
{
    TMyPhrase phrase;
    if (!focusedRow(tbViewPhrase) || !phrase.Load4DT(*dmMain->qryNotePhrase))
        return;
    phrase.ShowAllContent(rvePhrase);
    QStringList links;
    // Empty links are left out, so only links that are set get highlighted.
    for (const QString& link : {phrase.GLText, phrase.GLText1})
        if (!link.isEmpty())
            links.append(link);
    HighlightTexts(links, rvePhrase);
}

void TfrmEditNote::ShowSentenceContent()
{
    TMySentence sentence;
    if (!focusedRow(tbViewSentence) || !sentence.Load4DT(*dmMain->qryNoteSentence))
        return;
    sentence.ShowAllContent(rveSentence);
    QStringList points;
    for (const QString& point : {sentence.GLText1, sentence.GLText2, sentence.GLText3})
        if (!point.isEmpty())
            points.append(point);
    HighlightTexts(points, rveSentence);
}

// The raw field texts go to the store. If it refuses, a warning is shown and the fields stay. If
// it accepts, the stored row is focused, the fields are cleared and the focus goes back to the
// word.
void TfrmEditNote::storeWord()
{
    const TWordInput input{cbbWordOText->currentText(), txtEdtWordTText->text(), cbbWordGLText->currentText(),
        txtEdtWordCiXing->text()};
    if (!m_store->StoreWord(input)) {
        ShowWarning(IncompleteWord);
        return;
    }
    m_changed = true;
    focusStored(tbViewWord, &TfrmEditNote::ShowWordContent);
    cbbWordGLText->setEditText(QString());
    cbbWordOText->setEditText(QString());
    txtEdtWordTText->clear();
    txtEdtWordCiXing->clear();
    cbbWordOText->setFocus();
}

void TfrmEditNote::storePhrase()
{
    const TPhraseInput input{GetText(rveInputPhrase), txtEdtPhraseTText->text(), cbbPhraseGLText->currentText(),
        cbbPhraseGLText1->currentText()};
    // curid is the id loaded by editPhrase, or "-1" after ClearPhrase.
    if (!m_store->StorePhrase(curid, input)) {
        ShowWarning(IncompleteWord);
        return;
    }
    m_changed = true;
    focusStored(tbViewPhrase, &TfrmEditNote::ShowPhraseContent);
    ClearPhrase();
}

void TfrmEditNote::storeSentence()
{
    const TSentenceInput input{GetText(rveInputSentence), txtEdtSentenceTText->text(), txtEdtSentenceGLText1->text(),
        txtEdtSentenceGLText2->text(), txtEdtSentenceGLText3->text()};
    // cursid plays the same part for sentences as curid does for phrases.
    if (!m_store->StoreSentence(cursid, input)) {
        ShowWarning(IncompleteSentence);
        return;
    }
    m_changed = true;
    focusStored(tbViewSentence, &TfrmEditNote::ShowSentenceContent);
    ClearSentence();
}

// The reset to "-1" makes the next store of the phrase page start from no loaded row.
void TfrmEditNote::ClearPhrase()
{
    curid = QStringLiteral("-1");
    rveInputPhrase->newDocument();
    cbbPhraseGLText->setEditText(QString());
    cbbPhraseGLText1->setEditText(QString());
    txtEdtPhraseTText->clear();
    // A list for a word that is gone would stay up.
    rveCompleter->close();
    rveInputPhrase->setFocus();
}

void TfrmEditNote::ClearSentence()
{
    cursid = QStringLiteral("-1");
    rveInputSentence->newDocument();
    txtEdtSentenceTText->clear();
    txtEdtSentenceGLText1->clear();
    txtEdtSentenceGLText2->clear();
    txtEdtSentenceGLText3->clear();
    rveCompleter->close();
    rveInputSentence->setFocus();
}

// With no focused row the fields are cleared. The word tab is then shown and the focus goes to the
// link combo.
void TfrmEditNote::editWord()
{
    Dataset& q = *dmMain->qryNoteWord;
    const bool row = focusedRow(tbViewWord);
    // The combos are filled through their completers with SetTextQuietly, unlike the line edits,
    // which use setText.
    SetTextQuietly(cbbWordOTextCompletion, row ? q.text(QStringLiteral("oText")) : QString());
    SetTextQuietly(cbbWordGLTextCompletion, row ? q.text(QStringLiteral("glText")) : QString());
    txtEdtWordTText->setText(row ? q.text(QStringLiteral("tText")) : QString());
    txtEdtWordCiXing->setText(row ? q.text(QStringLiteral("ciXing")) : QString());
    pcMain->setCurrentIndex(0);
    cbbWordGLText->setFocus();
}

// Does nothing without a focused row. Otherwise the row's id goes into curid and its texts refill
// the entry, starting from a fresh document.
void TfrmEditNote::editPhrase()
{
    if (!focusedRow(tbViewPhrase))
        return;
    Dataset& q = *dmMain->qryNotePhrase;
    curid = q.text(QStringLiteral("id"));
    rveInputPhrase->newDocument();
    rveInputPhrase->insertPlainText(q.text(QStringLiteral("oText")));
    SetTextQuietly(cbbPhraseGLTextCompletion, q.text(QStringLiteral("glText")));
    SetTextQuietly(cbbPhraseGLText1Completion, q.text(QStringLiteral("glText1")));
    txtEdtPhraseTText->setText(q.text(QStringLiteral("tText")));
    cbbPhraseGLText->setFocus();
}

void TfrmEditNote::editSentence()
{
    if (!focusedRow(tbViewSentence))
        return;
    Dataset& q = *dmMain->qryNoteSentence;
    // The id is kept, so the next storeSentence call gets this row's id.
    cursid = q.text(QStringLiteral("id"));
    rveInputSentence->newDocument();
    rveInputSentence->insertPlainText(q.text(QStringLiteral("oText")));
    txtEdtSentenceGLText1->setText(q.text(QStringLiteral("glText1")));
    txtEdtSentenceGLText2->setText(q.text(QStringLiteral("glText2")));
    txtEdtSentenceGLText3->setText(q.text(QStringLiteral("glText3")));
    txtEdtSentenceTText->setText(q.text(QStringLiteral("tText")));
    txtEdtSentenceTText->setFocus();
}

// Needs a focused row and a Yes to the question, then deletes that record; afterDelete also sets
// m_changed.
void TfrmEditNote::deleteRow(TGridView* grid)
{
    if (!focusedRow(grid))
        return;
    if (ShowConfirm(QStringLiteral("确定要删除当前记录吗？")) != DialogService::mrYes)
        return;
    grid->dataset()->deleteRecord();
    m_changed = true;
}

// For each grid, reads the id column of the rows ticked in its tick column.
TItemIds TfrmEditNote::tickedIds() const
{
    const auto ids = [](TGridView* grid) {
        return GetCheckedValues(grid, grid->tickColumn(), grid->columnOfField(QStringLiteral("id")), 1);
    };
    return {ids(tbViewWord), ids(tbViewPhrase), ids(tbViewSentence)};
}

// Pending edits are posted first. When nothing is ticked nothing happens; otherwise the store
// raises or lowers each ticked item by delta (+1 or -1).
void TfrmEditNote::changeLevels(int delta)
{
    SaveAll();
    const TItemIds ids = tickedIds();
    if (ids.isEmpty())
        return;
    m_store->BatchChangeLvl(ids, delta);
    m_changed = true;
}

// The copy is a static store call. When the target is the open note, the store is refreshed so the
// copies appear in its grids.
bool TfrmEditNote::AddSels2Note(const QString& inoteid)
{
    SaveAll();
    const bool copied = TNoteEditStore::AddSels2Note(inoteid, tickedIds());
    // Copies into the open note itself show up in its grids.
    if (copied && inoteid == m_store->noteId())
        m_store->Refresh();
    return copied;
}

// If note selection is cancelled, nothing happens. A false result from AddSels2Note is shown as
// the hint to tick items.
void TfrmEditNote::batchAdd()
{
    QString target;
    if (!TfrmSelNote::Execute(target, this))
        return;
    if (AddSels2Note(target)) {
        m_changed = true;
        ShowInfo(QStringLiteral("已成功添加！"));
    } else {
        ShowWarning(QStringLiteral("请勾选要添加的内容！"));
    }
}

// Speaks asynchronously; with no shared voice nothing is spoken.
void TfrmEditNote::speak(const QString& text)
{
    if (SharedVoice)
        SharedVoice->Speak(text, SVSFlagsAsync);
}

// Each grid's open cell editor is committed before PostAll, so text still being typed reaches its
// query.
void TfrmEditNote::SaveAll()
{
    // A cell still being edited counts as typed: hand it to the query first.
    for (QTableView* grid : {grdWord, grdPhrase, grdSentence})
        CommitCellEditor(grid);
    m_store->PostAll();
}

// Runs when the word combo loses the focus. It overwrites the link, translation and part-of-speech
// fields with WordDefaults for the trimmed word.
void TfrmEditNote::wordLeft()
{
    const TWordInput defaults = WordDefaults(InputWord());
    cbbWordGLText->setEditText(defaults.GLText);
    txtEdtWordTText->setText(defaults.TText);
    txtEdtWordCiXing->setText(defaults.CiXing);
}

// Closes the caret list. If a phrase matching the input is found, it fills link 1 and the
// translation; link 2 is not touched.
void TfrmEditNote::phraseLeft()
{
    rveCompleter->close();
    TMyPhrase phrase;
    if (!phrase.Load4Phrase(InputPhrase()))
        return;
    cbbPhraseGLText->setEditText(phrase.GLText);
    txtEdtPhraseTText->setText(phrase.TText);
}

// Closes the caret list. If a sentence matching the input is found, it overwrites the three points
// and the translation.
void TfrmEditNote::sentenceLeft()
{
    rveCompleter->close();
    TMySentence sentence;
    if (!sentence.Load4Sentence(InputSentence()))
        return;
    txtEdtSentenceGLText1->setText(sentence.GLText1);
    txtEdtSentenceGLText2->setText(sentence.GLText2);
    txtEdtSentenceGLText3->setText(sentence.GLText3);
    txtEdtSentenceTText->setText(sentence.TText);
}

void TfrmEditNote::followSentenceLanguage()
{
    const QTextCursor caret = rveInputSentence->textCursor();
    const QTextBlock block = caret.block();
    // The offset is counted within the caret's block: a block starting at 40 with the caret at 47
    // gives offset 7.
    FollowCaretLanguage(rveInputSentence, LanguageAtCaret(block.text(), caret.position() - block.position()));
}

// FocusIn on the sentence input sets the keyboard language. FocusOut runs the left-input fill for
// the input that lost the focus. The event always goes on to QDialog's filter afterwards.
bool TfrmEditNote::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == rveInputSentence)
        followSentenceLanguage();
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu, a message box or another window takes the focus only for a while.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        // Each fill runs in its own RunGuarded call.
        if (watched == cbbWordOText)
            RunGuarded([this] { wordLeft(); });
        else if (watched == rveInputPhrase)
            RunGuarded([this] { phraseLeft(); });
        else if (watched == rveInputSentence)
            RunGuarded([this] { sentenceLeft(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Index 0, the word tab, has no clear here: a Yes there clears nothing.
void TfrmEditNote::askClear()
{
    // An open caret list closes afterwards, on the same key.
    if (ShowConfirm(QStringLiteral("确定要清除当前内容吗？")) != DialogService::mrYes)
        return;
    if (pcMain->currentIndex() == 1)
        ClearPhrase();
    else if (pcMain->currentIndex() == 2)
        ClearSentence();
}

// Without this, QDialog would treat Esc as reject and close the window.
void TfrmEditNote::keyPressEvent(QKeyEvent* event)
{
    // Esc asks (the key preview) and never closes the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Every resize, including the first showing, brings the word tab back to the front.
void TfrmEditNote::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    pcMain->setCurrentIndex(0);
}

// The first call saves, stores the layout and closes the store, each step in its own RunGuarded
// call. m_closed then makes later calls and the destructor skip these steps.
void TfrmEditNote::done(int result)
{
    if (!m_closed) {
        // Edits still open in a grid are the pupil's: keep them.
        RunGuarded([this] { SaveAll(); });
        RunGuarded([this] { propertiesStoreEditNote->store(); });
        RunGuarded([this] { m_store->Close(); });
        m_closed = true;
    }
    QDialog::done(result);
}
