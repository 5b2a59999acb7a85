/*
 * Runs accessibility checks on the core windows. Every control must be named and reachable by Tab.
 * The progress bar, toolbar and tick column must report the right roles and names through
 * QAccessible, and the alert must be named and have a close button large enough to hit. The
 * CoreWalk fixture creates an encrypted database with two rows in a temporary program folder and
 * opens a Dataset over it for the grid. It saves the global IniOptions so TearDown can restore
 * whatever a window changed. WalkModule builds a module page the way the modules do, giving the
 * tests a real toolbar and list to inspect.
 */
#include "core/uActionList.h"
#include "core/uAlertWindow.h"
#include "core/uCustomHotKey.h"
#include "core/uFlowToolBar.h"
#include "core/uFraModuleBase.h"
#include "core/uGridView.h"
#include "core/uIniOptions.h"
#include "core/uMyInputBox.h"
#include "core/uPublic_Progress.h"
#include "core/uSpeechBar.h"
#include "core/uSysParams.h"
#include "core/uTickColumnModel.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlConnection.h"
#include "tests/support/TempAppPath.h"
#include "tests/support/WindowWalk.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Puts the reported problems one per line, so a failed expectation prints them readably.
std::string lines(const QStringList& problems)
{
    return problems.join(QLatin1Char('\n')).toStdString();
}

// A module page as the modules build theirs: a speech bar and commands in the
// wrapping toolbar, a labelled box in it, a list with a tick column below.
class WalkModule : public TfraModuleBase {
public:
    // Adds to the toolbar, in this order, the open action, a separator, the speech bar's stop and
    // pause actions, then the label and its combo box. The toolbar test expects exactly that
    // order.
    explicit WalkModule(Dataset* dataset)
    {
        setObjectName(QStringLiteral("fraWalkModule"));
        auto* speech = new TSpeechBar(actlstModule);
        barModuleBase->addAction(actlstModule->addAction(QStringLiteral("actOpen"), QStringLiteral("打开")));
        barModuleBase->addSeparator();
        barModuleBase->addAction(speech->actSpeech_Stop);
        barModuleBase->addAction(speech->actSpeech_PauseResume);
        auto* label = new QLabel(QStringLiteral("分类："), barModuleBase);
        auto* box = new QComboBox(barModuleBase);
        box->addItem(QStringLiteral("全部"));
        // Qt's accessibility layer takes a buddy label's text as the widget's name, so the box is
        // heard by its label.
        label->setBuddy(box);
        barModuleBase->addWidget(label);
        barModuleBase->addWidget(box);
        list = new QTableView(this);
        list->setAccessibleName(QStringLiteral("单词列表"));
        // The grid binds the list to the fixture's dataset. The tick-column test drives the header
        // image and the tick state through it.
        grid = new TGridView(list, dataset);
        moduleLayout()->addWidget(list, 1);
    }
    void InitModuleLayout() override {}
    TFlowToolBar* bar() const { return barModuleBase; }
    QTableView* list;
    TGridView* grid;
};

// Used both to create the encrypted file and to open it again.
const QByteArray Key = "walk-test-key";

class CoreWalk : public ::testing::Test {
protected:
    // IniOptions is copied before anything else, so TearDown can put it back even when a window
    // changes options. The rows a and b, selected ordered by id, give the list its two lines.
    void SetUp() override
    {
        saved = *IniOptions;
        const QString file = app.file(QStringLiteral("walk.db"));
        SqlConnection::createEncrypted(file, Key, QStringLiteral(R"(
            create table tb_item (id text primary key, oText text);
            insert into tb_item values ('a', 'apple');
            insert into tb_item values ('b', 'pear');
        )"));
        connection.open(file, Key);
        dataset = std::make_unique<Dataset>(&connection);
        dataset->setSql(QStringLiteral("select id, oText from tb_item order by id"));
        dataset->open();
    }
    void TearDown() override { *IniOptions = saved; }

    TIniOptions saved;
    TempAppPath app;
    SqlConnection connection;
    std::unique_ptr<Dataset> dataset;
};

} // namespace

TEST_F(CoreWalk, EveryWindowIsNamedAndWalkedByTab)
{
    // WalkWindows takes a name and a factory per window and builds each window itself. The module
    // frame gets a fixed 800 by 500 size before it is walked.
    WalkWindows({
        {"custom hot keys", [] { return std::make_unique<TfrmCustomHotKey>(); }},
        {"input box",
            [] {
                auto form = std::make_unique<TfrmMyInputBox>();
                form->setUp(QStringLiteral("新建目录"), QStringLiteral("请输入目录名称："), QStringLiteral("第一单元"));
                return form;
            }},
        {"progress", [] { return std::make_unique<TfrmPublic_Progress>(); }},
        {"module frame",
            [this] {
                auto module = std::make_unique<WalkModule>(dataset.get());
                module->resize(800, 500);
                return module;
            }},
    });
}

TEST_F(CoreWalk, EveryTabOfTheParametersDialogLetsTabReachClose)
{
    // The three tabs are made current one at a time and the whole window is checked again each
    // time, because the controls shown and their names change with the tab.
    TfrmSysParams form(nullptr, 0);
    ASSERT_TRUE(ShowActive(&form));
    ASSERT_EQ(form.tabCtrlParams->count(), 3);
    for (int tab = 0; tab < form.tabCtrlParams->count(); ++tab) {
        SCOPED_TRACE(tab);
        form.tabCtrlParams->setCurrentIndex(tab);
        const QStringList problems = WindowProblems(&form);
        EXPECT_TRUE(problems.isEmpty()) << lines(problems);
    }
    // The tabs change from the keyboard, and the list is named after its tab.
    form.tabCtrlParams->setCurrentIndex(0);
    form.tabCtrlParams->setFocus(Qt::TabFocusReason);
    // Down on the focused tab bar moves to the next tab, index 1, and the list is then expected to
    // carry that tab's name.
    QTest::keyClick(form.tabCtrlParams, Qt::Key_Down);
    EXPECT_EQ(form.tabCtrlParams->currentIndex(), 1);
    QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(form.mmoParams);
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->text(QAccessible::Name), QStringLiteral("学期"));
    // The list takes no tab characters: Tab from it goes on to "关闭".
    form.mmoParams->setFocus(Qt::TabFocusReason);
    // Tab must move focus out of the list to btnCancel rather than insert a tab character into it.
    QTest::keyClick(form.mmoParams, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.btnCancel);
    EXPECT_FALSE(form.mmoParams->toPlainText().contains(QLatin1Char('\t')));
}

TEST_F(CoreWalk, TheProgressBarIsNamedByItsHint)
{
    TfrmPublic_Progress progress;
    progress.show();
    // init gets the hint text and a count of 3; the bar's accessible name must be exactly that
    // hint.
    progress.init(QStringLiteral("正在处理图片……"), 3);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(progress.findChild<QProgressBar*>());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("正在处理图片……"));
}

TEST_F(CoreWalk, TheModuleToolbarIsHeardAsAToolbarWithSeparators)
{
    WalkModule module(dataset.get());
    module.resize(800, 500);
    ASSERT_TRUE(ShowActive(&module));
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(module.bar());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->role(), QAccessible::ToolBar);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("工具栏"));
    QStringList roles;
    // Separators are written as "|" and every other child by its name, so the expected list
    // mirrors the order the constructor added them.
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* child = bar->child(i);
        roles << (child->role() == QAccessible::Separator ? QStringLiteral("|") : child->text(QAccessible::Name));
    }
    EXPECT_EQ(roles, (QStringList{"打开", "|", "停止", "暂停", "分类：", "全部"}));
}

TEST_F(CoreWalk, TheTickColumnSaysWhatItsHeaderDoes)
{
    WalkModule module(dataset.get());
    module.resize(800, 500);
    ASSERT_TRUE(ShowActive(&module));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(module.list);
    ASSERT_TRUE(table);
    // The first column header is the tick column's.
    const auto headerName = [&] {
        for (int i = 0; i < table->childCount(); ++i) {
            QAccessibleInterface* cell = table->child(i);
            if (cell && cell->role() == QAccessible::ColumnHeader)
                return cell->text(QAccessible::Name);
        }
        return QString();
    };
    EXPECT_EQ(headerName(), QStringLiteral("全选"));
    // setHeaderImage(0) changes the header's state, and its accessible name must change with it,
    // from 全选 to 全不选.
    module.grid->setHeaderImage(0);
    EXPECT_EQ(headerName(), QStringLiteral("全不选"));
    // The box of a tick cell is ticked from the keyboard.
    const QModelIndex tick = module.list->model()->index(0, TTickColumnModel::TickColumn);
    module.list->setFocus();
    module.list->setCurrentIndex(tick);
    // Space on the current tick cell must tick row 0, so the column can be worked without a mouse.
    QTest::keyClick(module.list, Qt::Key_Space);
    EXPECT_TRUE(module.grid->isTicked(0));
}

TEST_F(CoreWalk, TheAlertIsNamedAndItsCloseButtonEasyToHit)
{
    // The alert never takes the focus; it is heard, and closed by the mouse.
    QPointer<AlertWindow> alert = AlertWindow::show(QStringLiteral("提示"), QStringLiteral("截取快捷键失效！"));
    ASSERT_TRUE(alert);
    QApplication::processEvents();
    // The alert takes no focus, so only unnamed controls and small targets are audited; a Tab walk
    // does not apply.
    const QStringList problems = AccessAudit::UnnamedControls(alert) + AccessAudit::SmallTargets(alert);
    EXPECT_TRUE(problems.isEmpty()) << lines(problems);
    // If the alert has already deleted itself, the QPointer is null, and deleting a null pointer
    // does nothing.
    delete alert.data();
}
