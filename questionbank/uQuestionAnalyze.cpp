/*
 * Runs a modal tool dialog that steps through a list of question ids. Each question row's
 * Question, Answer and Annex blobs are read from qryAnalyze into three tabbed editors, with an
 * analysis editor beside them. Word actions take the word at the caret of the active tab's editor
 * (curRve), reduce it to a base form through the database, mark that word's stored forms in the
 * editor and stack its detail in the analysis pane. Lines selected in that pane can be appended to
 * the answer or the annex and written to the row at once, while Save writes all three documents.
 * ids and curid must be set before LoadQuestion runs, because both the navigation state and the
 * row come from them.
 */
#include "questionbank/uQuestionAnalyze.h"

#include "core/uActionList.h"
#include "core/uDMMain.h"
#include "core/uFlowToolBar.h"
#include "core/uGuard.h"
#include "core/uMyInputBox.h"
#include "core/uPropertyStore.h"
#include "core/uRvePublic.h"
#include "core/uWinPublic.h"
#include "core/uWorkArea.h"
#include "notes/uAddWord.h"
#include "notes/uCLS_Word.h"
#include "notes/uRvePaper.h"
#include "platform/db/Dataset.h"
#include "platform/error/UserError.h"
#include "platform/richtext/RichEditor.h"
#include "questionbank/uClickTargets.h"
#include "questionbank/uWordOriginal.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Starts from the default style sheet and overrides only text styles 0 and 3, giving both Arial.
// Style 0 gets 10 points, and style 3 gets 12 points on the palette's tooltip background colour.
RtTextStyles analyzeStyles()
{
    RtTextStyles styles = RtTextStyles::defaults();
    RtTextStyle normal = styles.textStyle(0);
    normal.look.setFontFamilies({QStringLiteral("Arial")});
    normal.look.setFontPointSize(10);
    styles.setTextStyle(0, normal);
    // Keywords stand out on the tooltip paper until marking redefines them.
    RtTextStyle keywords = styles.textStyle(3);
    keywords.look.setFontFamilies({QStringLiteral("Arial")});
    keywords.look.setFontPointSize(12);
    keywords.look.setBackground(QApplication::palette().color(QPalette::ToolTipBase));
    styles.setTextStyle(3, keywords);
    return styles;
}

// Indexed in the same order as the editor arrays, 0 question, 1 answer, 2 annex.
// actAnalyze_Add2Execute reaches the answer and annex columns as tag + 1.
const char* const BlobColumns[3] = {"Question", "Answer", "Annex"};

} // namespace

// The widgets must be built in this order: the actions first, because the buttons and menus take
// them, then the editors, then the tabs. The layout store comes last, so that a saved width
// overrides the default split.
TfrmQuestionAnalyze::TfrmQuestionAnalyze(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmQuestionAnalyze"));
    setWindowTitle(QStringLiteral("题目辨析"));

    actNav_Prior = makeAction("actNav_Prior", QStringLiteral("前一题"));
    actNav_Next = makeAction("actNav_Next", QStringLiteral("后一题"));
    actAnalyze_Mark = makeAction("actAnalyze_Mark", QStringLiteral("检索并标记"));
    actAnalyze_ClearMark = makeAction("actAnalyze_ClearMark", QStringLiteral("清除标记"));
    actWord_Add = makeAction("actWord_Add", QStringLiteral("添加到词库"));
    actWordChange_Add = makeAction("actWordChange_Add", QStringLiteral("标注单词原形"));
    // The tags 0 and 1 here match the tag argument of actAnalyze_Add2Execute and the tab offset it
    // uses.
    actAnalyze_Add2Answer = makeAction("actAnalyze_Add2Answer", QStringLiteral("添加到答案与解析"), 0);
    actAnalyze_Add2Annex = makeAction("actAnalyze_Add2Annex", QStringLiteral("添加到附加内容"), 1);
    actAnalyze_Save = makeAction("actAnalyze_Save", QStringLiteral("保存（ctrl+s）"));
    actAnalyze_Save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actFind_Do = makeAction("actFind_Do", QStringLiteral("查找（ctrl+Enter）"), 0);
    actFind_Do->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    actFindClear = makeAction("actFindClear", QStringLiteral("清除（Esc）"), 1);
    actFindClear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    // Esc clears the search box; it never closes the window and its edits.
    actFindClear->setShortcut(QKeySequence(Qt::Key_Escape));

    // Toolbar: navigation, word analysis, results, word search; it wraps onto
    // a second line when the screen is too narrow for it.
    barAnalyze = new QWidget(this);
    barAnalyze->setObjectName(QStringLiteral("barAnalyze"));
    auto* bar = new TFlowLayout(barAnalyze, 2);
    bar->setContentsMargins(4, 3, 4, 3);
    // The bar lies on the skin's face, so its texts take the skin's colours.
    barAnalyze->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    // Each group caption is indented 8 pixels from the button before it and is at least 26 pixels
    // tall, so that it lines up with the buttons.
    const auto label = [this, bar](const QString& text) {
        auto* l = new QLabel(text, barAnalyze);
        l->setContentsMargins(8, 0, 0, 0);
        l->setMinimumHeight(26);
        bar->addWidget(l);
    };
    const auto button = [this, bar](QAction* action) {
        auto* b = new QToolButton(barAnalyze);
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        bar->addWidget(b);
    };
    label(QStringLiteral("题目导航："));
    button(actNav_Prior);
    button(actNav_Next);
    label(QStringLiteral("词汇辨析："));
    button(actAnalyze_Mark);
    button(actAnalyze_ClearMark);
    button(actWord_Add);
    button(actWordChange_Add);
    label(QStringLiteral("辨析结果："));
    button(actAnalyze_Add2Answer);
    button(actAnalyze_Add2Annex);
    button(actAnalyze_Save);
    // The word search stays together when the bar wraps.
    auto* search = new QWidget(barAnalyze);
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(2);
    auto* searchLabel = new QLabel(QStringLiteral("查单词："), search);
    searchLabel->setContentsMargins(8, 0, 0, 0);
    searchLayout->addWidget(searchLabel);
    txtFind = new QLineEdit(search);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    searchLabel->setBuddy(txtFind);
    txtFind->setFixedWidth(300);
    txtFind->addAction(actFindClear, QLineEdit::TrailingPosition);
    searchLayout->addWidget(txtFind);
    btnFind = new QToolButton(search);
    btnFind->setDefaultAction(actFind_Do);
    btnFind->setToolButtonStyle(Qt::ToolButtonTextOnly);
    searchLayout->addWidget(btnFind);
    bar->addWidget(search);
    // Enter in the search box triggers the same action as the button and the Ctrl+Enter shortcut.
    connect(txtFind, &QLineEdit::returnPressed, actFind_Do, &QAction::trigger);

    pcQuestion = new QTabWidget(this);
    pcQuestion->setObjectName(QStringLiteral("pcQuestion"));
    // The pages are created without a parent; addTab reparents them to the tab widget.
    tsQuestion = new QWidget;
    tsAnswer = new QWidget;
    tsAnnex = new QWidget;
    rveQuestion = makeEditor("rveQuestion", tsQuestion);
    rveAnswer = makeEditor("rveAnswer", tsAnswer);
    rveAnnex = makeEditor("rveAnnex", tsAnnex);
    pcQuestion->addTab(tsQuestion, QStringLiteral("题目"));
    pcQuestion->addTab(tsAnswer, QStringLiteral("答案"));
    pcQuestion->addTab(tsAnnex, QStringLiteral("扩展"));
    // Each document is named by its page.
    for (RichEditor* rve : {rveQuestion, rveAnswer, rveAnnex})
        rve->setAccessibleName(pcQuestion->tabText(pcQuestion->indexOf(rve->parentWidget())));
    pnlAnalyze = new QWidget(this);
    pnlAnalyze->setObjectName(QStringLiteral("pnlAnalyze"));
    rveAnalyze = makeEditor("rveAnalyze", pnlAnalyze);
    rveAnalyze->setAccessibleName(QStringLiteral("辨析结果"));
    split1 = new QSplitter(Qt::Horizontal, this);
    split1->setObjectName(QStringLiteral("split1"));
    split1->addWidget(pcQuestion);
    split1->addWidget(pnlAnalyze);
    // Extra width from resizing goes to the analysis pane. Neither side can be collapsed to zero.
    split1->setStretchFactor(1, 1);
    split1->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barAnalyze);
    layout->addWidget(split1, 1);

    pm1 = new QMenu(this);
    pm1->addAction(actAnalyze_Mark);
    pm1->addSeparator();
    pm1->addAction(actAnalyze_ClearMark);
    pm1->addSeparator();
    pm1->addAction(actWord_Add);
    pm1->addSeparator();
    pm1->addAction(actWordChange_Add);
    pm2 = new QMenu(this);
    pm2->addAction(actAnalyze_Add2Answer);
    pm2->addSeparator();
    pm2->addAction(actAnalyze_Add2Annex);
    // The three question documents get the word menu and the analysis pane gets the result menu.
    // The request position is relative to the editor's viewport, so it is mapped from there to
    // screen coordinates.
    for (RichEditor* rve : {rveQuestion, rveAnswer, rveAnnex, rveAnalyze}) {
        QMenu* menu = rve == rveAnalyze ? pm2 : pm1;
        rve->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(rve, &QWidget::customContextMenuRequested, this,
            [rve, menu](const QPoint& pos) { menu->exec(rve->viewport()->mapToGlobal(pos)); });
    }

    // curRve has to be valid before any tab change, because every word action reads the caret from
    // it. Tab index 1 selects the answer, 2 the annex, and anything else the question.
    curRve = rveQuestion;
    pcQuestion->setCurrentWidget(tsQuestion);
    connect(pcQuestion, &QTabWidget::currentChanged, this, [this](int index) {
        curRve = index == 1 ? rveAnswer : index == 2 ? rveAnnex : rveQuestion;
    });

    ConnectGuarded(actNav_Prior, &QAction::triggered, this, [this](bool) { actNav_PriorExecute(); });
    ConnectGuarded(actNav_Next, &QAction::triggered, this, [this](bool) { actNav_NextExecute(); });
    ConnectGuarded(actAnalyze_Mark, &QAction::triggered, this, [this](bool) { actAnalyze_MarkExecute(); });
    // Clearing marks is a reload of the current row from the database, so unsaved edits in the
    // three documents are also lost.
    ConnectGuarded(actAnalyze_ClearMark, &QAction::triggered, this, [this](bool) { LoadQuestion(curid); });
    ConnectGuarded(actWord_Add, &QAction::triggered, this, [this](bool) { actWord_AddExecute(); });
    ConnectGuarded(actWordChange_Add, &QAction::triggered, this, [this](bool) { actWordChange_AddExecute(); });
    ConnectGuarded(actAnalyze_Add2Answer, &QAction::triggered, this, [this](bool) { actAnalyze_Add2Execute(0); });
    ConnectGuarded(actAnalyze_Add2Annex, &QAction::triggered, this, [this](bool) { actAnalyze_Add2Execute(1); });
    ConnectGuarded(actAnalyze_Save, &QAction::triggered, this, [this](bool) { actAnalyze_SaveExecute(); });
    ConnectGuarded(actFind_Do, &QAction::triggered, this, [this](bool) { actFind_DoExecute(); });
    connect(actFindClear, &QAction::triggered, txtFind, &QLineEdit::clear);

    // The split is computed after the final size is known. For example, a width of 1024 gives 512
    // and 512, and 1025 gives 512 and 513.
    resize(1024, 700);
    FillWorkArea(this);
    pcQuestion->resize(width() / 2, pcQuestion->height());
    split1->setSizes({width() / 2, width() - width() / 2});

    propertiesStoreAnalyze = new TPropertyStore(QStringLiteral("propertiesStoreAnalyze"), this);
    propertiesStoreAnalyze->setStorageName(AppPath + QStringLiteral("LayoutQuestionAnalyze"));
    propertiesStoreAnalyze->setActive(true);
    propertiesStoreAnalyze->addWidth(QStringLiteral("pcQuestion"), pcQuestion);
    // restore runs after the default split, so a stored pcQuestion width replaces the
    // half-and-half layout.
    propertiesStoreAnalyze->restore();
    GrowClickTargets(this);
}

TfrmQuestionAnalyze::~TfrmQuestionAnalyze()
{
    // The layout is stored first, and the shared query is closed afterwards, so the next opening
    // of the dialog starts from a closed query.
    RunGuarded([this] { propertiesStoreAnalyze->store(); });
    RunInDestructor([] { dmMain->qryAnalyze->close(); });
}

// Each action is added to the dialog with a window shortcut context, so its shortcut fires from
// any child widget, including the editors. The tag defaults to 0.
QAction* TfrmQuestionAnalyze::makeAction(const char* name, const QString& caption, int tag)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    TActionList::setTag(action, tag);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

// The editor fills its page through a zero-margin layout, so the parent must not have a layout
// yet.
RichEditor* TfrmQuestionAnalyze::makeEditor(const char* name, QWidget* parent)
{
    auto* rve = new RichEditor(parent);
    rve->setObjectName(QString::fromLatin1(name));
    rve->rtDocument()->setStyles(analyzeStyles());
    UseActiveBorderPaper(rve);
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rve);
    return rve;
}

// The enabled state follows the position of iid in ids. With three ids, index 0 disables Prior
// only, and index 2 disables Next only. An id that is absent (-1) disables Prior and leaves Next
// enabled whenever ids is non-empty.
void TfrmQuestionAnalyze::LoadQuestion(const QString& iid)
{
    // Nothing before the first question, nothing after the last.
    const int index = int(ids.indexOf(iid));
    actNav_Prior->setEnabled(index > 0);
    actNav_Next->setEnabled(index < ids.size() - 1);
    Dataset* query = dmMain->qryAnalyze;
    ReOpenQuery(*query, QStringLiteral("select * from tb_question where id=?"), {iid});
    RichEditor* editors[3] = {rveQuestion, rveAnswer, rveAnnex};
    for (int i = 0; i < 3; ++i) {
        // If no row matches, or a column is null or empty, that editor gets a new blank document.
        const QByteArray blob = query->isEmpty() ? QByteArray() : query->value(QString::fromLatin1(BlobColumns[i])).toByteArray();
        if (blob.isEmpty())
            editors[i]->newDocument();
        else
            editors[i]->loadBlob(blob);
        // The four editors share one style sheet; the runs keep their looks.
        editors[i]->rtDocument()->setStyles(analyzeStyles());
    }
}

int TfrmQuestionAnalyze::GetCurIndex() const
{
    return int(ids.indexOf(curid));
}

// The scope operator calls the free lookup function; without it the name would resolve to this
// member.
QString TfrmQuestionAnalyze::GetWordOriginal(const QString& word)
{
    const QString w = word.isEmpty() ? curRve->wordAtCaret() : word;
    return ::GetWordOriginal(dmMain->conMain, w);
}

// At the first question (0) or one that is not in the list (-1), nothing is loaded.
void TfrmQuestionAnalyze::actNav_PriorExecute()
{
    const int index = GetCurIndex();
    if (index > 0) {
        curid = ids.at(index - 1);
        LoadQuestion(curid);
    }
}

void TfrmQuestionAnalyze::actNav_NextExecute()
{
    const int index = GetCurIndex();
    // From a question not in the list (-1) this goes to the first.
    if (index < ids.size() - 1) {
        curid = ids.at(index + 1);
        LoadQuestion(curid);
    }
}

// The detail view is built from a word object that holds only the base text and is shown into the
// analysis pane.
void TfrmQuestionAnalyze::stackDetail(const QString& base)
{
    TMyWord word;
    word.OText = base;
    word.ShowAllContent(rveAnalyze, false);
}

void TfrmQuestionAnalyze::actAnalyze_MarkExecute()
{
    // The word is read before LoadQuestion, because the reload replaces the document and with it
    // the caret position.
    const QString base = GetWordOriginal();
    QStringList forms;
    if (!base.isEmpty()) {
        TMyWord word;
        word.OText = base;
        forms = word.GetChangedItems();
        // Empty forms are dropped so that highlighting never searches for an empty string.
        forms.removeAll(QString());
    }
    // Reloading first clears the marks left by an earlier search, so that only this word's forms
    // are marked.
    LoadQuestion(curid);
    HighlightTexts(forms, curRve);
    curRve->setReadOnly(true);
    // The detail is stacked even when no base form was found, with an empty base.
    stackDetail(base);
}

void TfrmQuestionAnalyze::actWord_AddExecute()
{
    // The add-word dialog is modal and starts with the word at the caret of the active editor,
    // which may be empty.
    TfrmAddWord dialog(this, curRve->wordAtCaret());
    dialog.exec();
}

void TfrmQuestionAnalyze::actWordChange_AddExecute()
{
    const QString w = curRve->wordAtCaret();
    // With no word at the caret, or an empty or cancelled input, nothing is recorded.
    if (w.isEmpty())
        return;
    const QString base = MyInputBox(QStringLiteral("输入窗"), QStringLiteral("请指定当前单词的原形"), w);
    if (base.isEmpty())
        return;
    RecordWordChange(dmMain->conMain, base, w);
}

// Tag 0 gives rveAnswer and column "Answer"; tag 1 gives rveAnnex and column "Annex". Only that
// column is written. The whole target document is saved, including any unsaved edits in it, while
// edits in the other two editors stay unsaved.
void TfrmQuestionAnalyze::actAnalyze_Add2Execute(int tag)
{
    RichEditor* target = tag == 0 ? rveAnswer : rveAnnex;
    const QString column = QString::fromLatin1(BlobColumns[tag + 1]);
    const QString selected = rveAnalyze->textCursor().selectedText();
    Dataset* query = dmMain->qryAnalyze;
    // Text is appended only when the selection is not blank and a row is loaded. In every case the
    // matching tab is shown afterwards.
    if (!selected.trimmed().isEmpty() && query->isOpen() && !query->isEmpty()) {
        // selectedText marks paragraph breaks with U+2029, so each selected paragraph or line
        // becomes a separate addText call.
        static const QRegularExpression lineBreaks(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
        RtDocument* doc = target->rtDocument();
        for (const QString& line : selected.split(lineBreaks))
            doc->addText(line, 0, 0);
        QByteArray blob;
        QString error;
        // If serialising fails, the exception is thrown before the row is put into edit mode, so
        // the row is left untouched.
        if (!target->saveBlob(&blob, &error))
            throw UserError(error);
        const TControlsDisabled quiet(*query);
        query->edit();
        query->setValue(column, blob);
        PostOrCancel(*query);
    }
    pcQuestion->setCurrentIndex(tag + 1);
}

// Nothing is saved when no row is loaded. All three documents are serialised before editing
// starts, so a failure in any of them throws before the row is touched and the row is never
// half-written.
void TfrmQuestionAnalyze::actAnalyze_SaveExecute()
{
    Dataset* query = dmMain->qryAnalyze;
    if (!query->isOpen() || query->isEmpty())
        return;
    RichEditor* editors[3] = {rveQuestion, rveAnswer, rveAnnex};
    QByteArray blobs[3];
    for (int i = 0; i < 3; ++i) {
        QString error;
        if (!editors[i]->saveBlob(&blobs[i], &error))
            throw UserError(error);
    }
    query->edit();
    for (int i = 0; i < 3; ++i)
        query->setValue(QString::fromLatin1(BlobColumns[i]), blobs[i]);
    PostOrCancel(*query);
}

// The typed word, not the caret, is reduced to its base form. Only the analysis pane changes; the
// question documents are left as they are.
void TfrmQuestionAnalyze::actFind_DoExecute()
{
    const QString text = txtFind->text();
    if (text.isEmpty())
        return;
    stackDetail(GetWordOriginal(text));
}

// The dialog lives on the stack, so it is freed when exec returns. ids and curid are set before
// LoadQuestion because that call derives the navigation state from them.
void ShowQuestionAnalyze(QWidget* owner, const QStringList& ids, const QString& curid)
{
    // Owned by the top-level window, so that the module's own look does not
    // reach into the dialog.
    TfrmQuestionAnalyze window(owner ? owner->window() : nullptr);
    window.ids = ids;
    window.curid = curid;
    window.LoadQuestion(curid);
    window.exec();
}
