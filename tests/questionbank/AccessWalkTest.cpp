/*
 * Checks each question bank window for accessibility in every skin. A factory in the `Windows`
 * table builds each window from the fixture's picture editor and plain text edit. The window is
 * shown active and audited by `AccessAudit` plus two local checks, one for buttons Tab never
 * reaches and one for controls below `TProgramStyle::MinimumTarget`, and this audit is repeated
 * for each page of every visible tab widget. `SetUp` seeds two questions and a paper, and points
 * `IniOptions` at the fixture's default category and directory. Two more tests follow the Tab
 * order through the question input module and compare grabs taken before and after focus to find a
 * focus frame.
 */
#include "tests/questionbank/QuestionBankFixture.h"
#include "tests/support/AccessAudit.h"
#include "tests/support/PngBytes.h"
#include "tests/support/WindowWalk.h"

#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "core/uSkin.h"
#include "platform/capture/CaptureView.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtTextStyles.h"
#include "platform/spell/SpellChecker.h"
#include "questionbank/uBarOptionGroup.h"
#include "questionbank/uBatch_ChangeProperties.h"
#include "questionbank/uCapture.h"
#include "questionbank/uEditImages.h"
#include "questionbank/uFraModuleQuestionBank.h"
#include "questionbank/uFraModuleQuestionInput.h"
#include "questionbank/uFraQuestionItem.h"
#include "questionbank/uInsertSymbol.h"
#include "questionbank/uJiHuaMgr.h"
#include "questionbank/uOcrTextSearch.h"
#include "questionbank/uQuestionAnalyze.h"
#include "questionbank/uQuestionSpell.h"
#include "questionbank/uRotateOptions.h"
#include "questionbank/uRveFindDialog.h"
#include "questionbank/uSaveOptions.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Gives fixed-colour PNG bytes of the requested size, used as the pictures placed in the fixture's
// editor.
QByteArray png(int width, int height)
{
    return pngBytes(width, height, QColor(120, 140, 160));
}

// Produces the value stored in `tb_question.question` by letting a `RichEditor` hold the text and
// write its own blob, so windows that load the question read that editor's format.
QByteArray blobOf(const QString& text)
{
    RichEditor editor;
    editor.setPlainText(text);
    QByteArray blob;
    editor.saveBlob(&blob);
    return blob;
}

// Every window of the question bank, with a little data in it so that its
// lists and pages have something to show.
class AccessWalk : public QuestionBankFixture {
protected:
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        // Inserts questions q1 and q2 in the default directory, with posId "1" and "2" and levels
        // 1 and 2, each carrying a rich-text blob and a description.
        for (int i = 1; i <= 2; ++i)
            exec("insert into tb_question (id, packId, posId, lvl, description, question) values (?,?,?,?,?,?)",
                {QStringLiteral("q%1").arg(i), DefaultDirectoryId, QString::number(i), i,
                    QStringLiteral("描述%1").arg(i), blobOf(QStringLiteral("He goes to school %1.").arg(i))});
        // One paper with an empty id list, so the papers window has a row to show.
        exec("insert into tb_plan (Id, MingCheng, RiQi, IDS) values ('p1', '期中试卷', '2024-01-01', '')");
        // Points the current category and directory at the fixture's defaults, where the two
        // questions were just inserted.
        IniOptions->ConstCurFenLeiID = DefaultCategoryId;
        IniOptions->ConstCurMuLuID = DefaultDirectoryId;
        // Fills the shared editor with picture A, a text run and picture B, so the picture editor
        // and find dialogs that receive it have two images with text between them.
        pictures.rtDocument()->setStyles(RtTextStyles::defaults());
        pictures.rtDocument()->addPicture(png(60, 30), QStringLiteral("A"), QString(), 0);
        pictures.rtDocument()->addText(QStringLiteral("between"), 0, 0);
        pictures.rtDocument()->addPicture(png(40, 20), QStringLiteral("B"), QString(), 0);
        // Text searched by the picture-text find and replace dialogs, which receive this edit.
        ocrText.setPlainText(QStringLiteral("She has lived here for years."));
    }
    void TearDown() override
    {
        // Waits for the shared spell checker to finish loading before the base teardown, so a load
        // started during the test does not run past it.
        SharedSpellChecker()->waitForLoaded();
        QuestionBankFixture::TearDown();
    }

    // Buttons Tab never stops at, but for Qt's own in line edits, whose
    // commands have keys of their own, and for the unticked choices of a
    // group, which the arrow keys reach.
    static QStringList buttonsOutOfReach(QWidget* window)
    {
        QStringList problems;
        for (QWidget* w : AccessAudit::Controls(window)) {
            // Skips the buttons Qt places inside line edits, since their commands have keys of
            // their own.
            if (qobject_cast<QLineEdit*>(w->parentWidget()))
                continue;
            auto* button = qobject_cast<QAbstractButton*>(w);
            // A choice is a checkable button that is auto-exclusive or in an exclusive group. For
            // three radio buttons with one ticked, only the ticked one must be a Tab stop and the
            // other two are skipped.
            const bool choice = button && button->isCheckable()
                && (button->autoExclusive() || (button->group() && button->group()->exclusive()));
            if (choice && !button->isChecked())
                continue;
            // The bitwise test passes `Qt::TabFocus` and `Qt::StrongFocus` and fails
            // `Qt::ClickFocus` and `Qt::NoFocus`.
            if (!(w->focusPolicy() & Qt::TabFocus))
                problems << QStringLiteral("a button Tab never stops at: ") + AccessAudit::Describe(w);
        }
        return problems;
    }

    // Controls smaller than a click target, but for Qt's own small buttons in
    // line edits and on tabs (whose thickness the windows fix, 22 pixels for
    // the pictures) and the print options in the bank's toolbar, whose
    // two-line layout the bar keeps.
    static QStringList smallTargets(QWidget* window)
    {
        QStringList problems;
        for (QWidget* w : AccessAudit::Controls(window)) {
            QWidget* parent = w->parentWidget();
            // Skips children of line edits, of tab bars and of `TBarOptionGroup`, whose sizes are
            // set by their parents.
            if (qobject_cast<QLineEdit*>(parent) || qobject_cast<QTabBar*>(parent) || qobject_cast<TBarOptionGroup*>(parent))
                continue;
            // Either dimension alone fails, so a control that is wide enough but too short is
            // still reported, with its actual size in the message.
            if (w->width() < TProgramStyle::MinimumTarget || w->height() < TProgramStyle::MinimumTarget)
                problems << QStringLiteral("smaller than %1×%1 (%2×%3): ")
                                .arg(TProgramStyle::MinimumTarget)
                                .arg(w->width())
                                .arg(w->height())
                    + AccessAudit::Describe(w);
        }
        return problems;
    }

    static QStringList audit(QWidget* window)
    {
        // Joins the three checks; one control can appear in more than one list with different
        // messages.
        return AccessAudit::Problems(window) + buttonsOutOfReach(window) + smallTargets(window);
    }

    // Shows the window active and audits it, then each page of each of its
    // tab widgets in turn.
    static QStringList walk(QWidget* window)
    {
        // If the window cannot be made active, only that problem is returned and nothing is
        // audited.
        if (!ShowActive(window))
            return {QStringLiteral("the window never became active")};
        QStringList problems = audit(window);
        // Visibility is tested when the loop reaches each tab widget, after earlier ones were set
        // back to their first page, so a tab widget that sits on a page not shown at start is
        // skipped.
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible())
                continue;
            // The starting page was already audited along with the window, so it is skipped here
            // and restored afterwards, leaving the window as the caller showed it.
            const int first = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == first)
                    continue;
                tabs->setCurrentIndex(i);
                // The whole window is audited again and each line is prefixed with the tab
                // widget's object name and page text, so a problem outside the tab widget appears
                // once bare and again under each page's prefix.
                for (const QString& p : audit(window))
                    problems << QStringLiteral("[%1 page %2] ").arg(tabs->objectName(), tabs->tabText(i)) + p;
            }
            tabs->setCurrentIndex(first);
        }
        // Only identical lines are dropped, and lines that carry different page prefixes all stay.
        problems.removeDuplicates();
        return problems;
    }

    // Installs the skin into the application's custom folder from the source resources if it is
    // missing, then applies it. A failed copy's `ASSERT_TRUE` returns from this helper only, not
    // from the calling test.
    void useSkin(const char* skin)
    {
        const QString name = QString::fromLatin1(skin);
        const QString installed = appPath.file(QStringLiteral("custom/") + name);
        if (!QFile::exists(installed)) {
            ASSERT_TRUE(QFile::copy(sourceDir() + QStringLiteral("/resources/custom/") + name, installed));
        }
        ApplySkin(name);
    }

    // Shared by reference with the window factories; as fixture members they outlive every window
    // a test builds.
    RichEditor pictures;
    QPlainTextEdit ocrText;
};

// Pairs a name for `SCOPED_TRACE` with a factory. The factory returns the window as a
// `unique_ptr`, so each window is destroyed at the end of its loop turn.
struct Window {
    const char* name;
    std::function<std::unique_ptr<QWidget>(RichEditor&, QPlainTextEdit&)> make;
};

const Window Windows[] = {
    {"question input",
        [](RichEditor&, QPlainTextEdit&) -> std::unique_ptr<QWidget> {
            auto module = std::make_unique<TfraModuleQuestionInput>();
            // Gives the module the same 1200×800 room in every skin before its layout is built.
            module->resize(1200, 800);
            module->InitModuleLayout();
            // Adds one question page so the input module has its question fields to audit.
            module->CreateQuestion();
            return module;
        }},
    {"question bank",
        [](RichEditor&, QPlainTextEdit&) -> std::unique_ptr<QWidget> {
            auto module = std::make_unique<TfraModuleQuestionBank>();
            module->resize(1200, 800);
            module->InitModuleLayout();
            // Loads the bank's data after the layout is in place.
            module->GetData();
            return module;
        }},
    {"papers",
        [](RichEditor&, QPlainTextEdit&) -> std::unique_ptr<QWidget> { return std::make_unique<TfrmJiHuaMgr>(); }},
    {"picture editor",
        [](RichEditor& rve, QPlainTextEdit&) -> std::unique_ptr<QWidget> {
            auto dialog = std::make_unique<TfrmEditImages>();
            dialog->LoadImages4Rve(&rve);
            return dialog;
        }},
    {"capture",
        [](RichEditor&, QPlainTextEdit&) -> std::unique_ptr<QWidget> {
            auto form = std::make_unique<TfrmCapture>();
            form->Init();
            // A selection brings up the buttons.
            form->img1->setSelection(QRect(20, 20, 200, 100));
            // Calls the handler directly with the rectangle and its bottom-right corner: x is
            // 20+200=220 and y is 20+100=120.
            form->img1SelectionChanged(QRect(20, 20, 200, 100), QPoint(220, 120));
            return form;
        }},
    {"insert symbol",
        [](RichEditor&, QPlainTextEdit&) -> std::unique_ptr<QWidget> { return std::make_unique<TfrmInsertSymbol>(); }},
    {"batch properties",
        [](RichEditor&, QPlainTextEdit&) -> std::unique_ptr<QWidget> {
            return std::make_unique<TfrmBatch_ChangeProperties>();
        }},
    {"picture text find",
        [](RichEditor&, QPlainTextEdit& text) -> std::unique_ptr<QWidget> {
            // The second argument selects find (false) or replace (true); both dialogs work on the
            // fixture's plain text edit.
            return std::make_unique<TfrmOcrTextSearch>(&text, false);
        }},
    {"picture text replace",
        [](RichEditor&, QPlainTextEdit& text) -> std::unique_ptr<QWidget> {
            return std::make_unique<TfrmOcrTextSearch>(&text, true);
        }},
    {"rotate",
        [](RichEditor&, QPlainTextEdit&) -> std::unique_ptr<QWidget> { return std::make_unique<TfrmRotateOptions>(); }},
    {"find",
        [](RichEditor& rve, QPlainTextEdit&) -> std::unique_ptr<QWidget> {
            auto dialog = std::make_unique<TfrmRveFind>();
            dialog->setEditor(&rve);
            return dialog;
        }},
    {"replace",
        [](RichEditor& rve, QPlainTextEdit&) -> std::unique_ptr<QWidget> {
            auto dialog = std::make_unique<TfrmRveFind>();
            dialog->setEditor(&rve);
            // The same dialog as "find", switched to replace mode so its replace controls are
            // audited too.
            dialog->setReplaceMode(true);
            return dialog;
        }},
    {"save options",
        [](RichEditor&, QPlainTextEdit&) -> std::unique_ptr<QWidget> { return std::make_unique<TfrmSaveOptions>(); }},
    {"question analysis",
        [](RichEditor&, QPlainTextEdit&) -> std::unique_ptr<QWidget> {
            auto dialog = std::make_unique<TfrmQuestionAnalyze>();
            // The id list and current id are set before `LoadQuestion`, and q1 exists from
            // `SetUp`.
            dialog->ids = {QStringLiteral("q1"), QStringLiteral("q2")};
            dialog->curid = QStringLiteral("q1");
            dialog->LoadQuestion(QStringLiteral("q1"));
            return dialog;
        }},
};

} // namespace

TEST_F(AccessWalk, EveryControlIsNamedReachedByTabAndBigEnoughInEverySkin)
{
    // Covers every skin and every window; the two `SCOPED_TRACE`s name both in any failure.
    for (const char* skin : SkinFiles) {
        SCOPED_TRACE(skin);
        useSkin(skin);
        for (const Window& w : Windows) {
            SCOPED_TRACE(w.name);
            // Each window is built after its skin is applied, so it is created under that skin's
            // style sheet.
            std::unique_ptr<QWidget> window = w.make(pictures, ocrText);
            const QStringList problems = walk(window.get());
            // Prints all problems one per line, so one failure shows every fault of the window.
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        }
    }
    // Clears the last skin's style sheet so later tests start with no application style sheet.
    qApp->setStyleSheet(QString());
}

TEST_F(AccessWalk, QuestionInputTabsFromTheQuestionsToTheFieldsTheDocumentThenTheTools)
{
    // Creates two questions; `item` is the second, and the rest of the test moves through its
    // controls.
    TfraModuleQuestionInput module;
    module.resize(1200, 800);
    module.InitModuleLayout();
    module.CreateQuestion();
    // A question added later takes the same place in the order.
    TfraQuestionItem* item = module.CreateQuestion();
    ASSERT_TRUE(ShowActive(&module));
    // Presses Tab, or Ctrl+Tab when given the modifier, on whatever has focus and returns the
    // newly focused widget.
    const auto next = [](Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        return QApplication::focusWidget();
    };

    // From the question tab bar, one Tab must reach the second question's close button and the
    // next must reach that question's level spin box.
    module.pcItems->tabBar()->setFocus(Qt::TabFocusReason);
    QWidget* close = next();
    EXPECT_EQ(close->accessibleName().toStdString(), "关闭题目2") << AccessAudit::Describe(close).toStdString();
    QWidget* field = next();
    EXPECT_EQ(field, item->spinEdtLevel) << AccessAudit::Describe(field).toStdString();
    // Ctrl+Tab from the question document must land on a tool button, and the following lines
    // check that its text is the picture-editing tool.
    item->rveQuestion->setFocus(Qt::TabFocusReason);
    QWidget* tool = next(Qt::ControlModifier);
    ASSERT_NE(qobject_cast<QToolButton*>(tool), nullptr) << AccessAudit::Describe(tool).toStdString();
    EXPECT_EQ(static_cast<QToolButton*>(tool)->text().toStdString(), "编辑图片");

    // Space on the close button asks, as a click does.
    close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(close, Qt::Key_Space);
    // The message is recorded and the count drops from two to one, so the key press removed a
    // question just as a click would.
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text.toStdString(), "确定要清除当前题目吗？");
    EXPECT_EQ(module.ItemCount(), 1);
}

TEST_F(AccessWalk, TheFocusedButtonOrTabShowsAFrameInEverySkin)
{
    for (const char* skin : SkinFiles) {
        SCOPED_TRACE(skin);
        useSkin(skin);
        TfraModuleQuestionInput module;
        module.resize(1200, 800);
        module.InitModuleLayout();
        TfraQuestionItem* item = module.CreateQuestion();
        ASSERT_TRUE(ShowActive(&module));

        // The close button is looked up on the right side first, then on the left, because the
        // style decides which side holds it.
        QTabBar* pages = item->pcQuestionItem->tabBar();
        QTabBar* questions = module.pcItems->tabBar();
        QWidget* close = questions->tabButton(0, QTabBar::RightSide);
        if (!close)
            close = questions->tabButton(0, QTabBar::LeftSide);
        ASSERT_NE(close, nullptr);
        // A null rectangle stands for the whole control; the question pages' tab bar is checked
        // only within its current tab.
        const struct {
            QWidget* control;
            QRect frame; // where the frame runs, in the control
        } cases[] = {
            {module.loCtrlTool->findChild<QToolButton*>(), {}},
            {module.findChild<QWidget*>(QStringLiteral("barModuleBase"))->findChild<QToolButton*>(), {}},
            {item->btnEditConst, {}},
            {pages, pages->tabRect(pages->currentIndex())},
            {close, {}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(AccessAudit::Describe(c.control).toStdString());
            // A default `QRect` is null, so every case but the tab bar uses the control's full
            // rectangle.
            const QRect frame = c.frame.isNull() ? c.control->rect() : c.frame;
            // Moving focus to the spin box first makes the first grab show the control unfocused.
            item->spinEdtLevel->setFocus();
            const QImage plain = c.control->grab().toImage();
            c.control->setFocus(Qt::TabFocusReason);
            const QImage focused = c.control->grab().toImage();
            // Matching sizes keep the pixel positions of the two grabs aligned.
            ASSERT_EQ(plain.size(), focused.size()); // nothing moves
            // Along the top edge, where the caption never reaches.
            const QPoint edge(frame.center().x(), frame.top() + 1);
            EXPECT_NE(plain.pixelColor(edge), focused.pixelColor(edge));
        }
    }
    // Clears the last skin's style sheet so later tests are not styled by it.
    qApp->setStyleSheet(QString());
}
