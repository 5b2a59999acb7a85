/*
 * Tests for the system-parameters dialog, which edits three comma-text lists from the global
 * IniOptions (grades, terms and question types) one tab at a time in a single memo with one item
 * per line. The fixture saves the global options before each test and puts them back afterwards,
 * since the dialog writes into them. The shown tab is written back on a tab switch and on the
 * btnCancel button, which accepts the dialog. Esc and closing the window reject it and write
 * nothing for that tab. memoLines is the line-splitting rule used to read the memo.
 */
#include "platform/ini/CommaText.h"
#include "core/uIniOptions.h"
#include "core/uSysParams.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SysParams : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copies the global options so TearDown can undo every write the dialog makes.
        saved = *IniOptions;
        // "初 一" contains a blank, so comma text stores it in double quotes.
        IniOptions->ConstNianJi = QStringLiteral("小四,小五,\"初 一\"");
        IniOptions->ConstXueQi = QStringLiteral("上学期,下学期");
        // "阅读, 理解" holds a comma and a blank, and must come back as a single item.
        IniOptions->ConstTiXing = QStringLiteral("单选,填空,\"阅读, 理解\"");
    }
    void TearDown() override { *IniOptions = saved; }

    static void showDialog(TfrmSysParams& form)
    {
        form.open();
        QApplication::processEvents();
    }
    static QString memo(TfrmSysParams& form) { return form.mmoParams->toPlainText(); }

    TIniOptions saved;
};

} // namespace

TEST_F(SysParams, OpensOnTheTabAskedForWithOneItemPerLine)
{
    struct Case {
        int index;
        int tab;
        QString lines;
    };
    // Indexes 3 and −1 are out of range, and the dialog opens on tab 0.
    const Case cases[] = {
        {0, 0, QStringLiteral("小四\n小五\n初 一")},
        {1, 1, QStringLiteral("上学期\n下学期")},
        {2, 2, QStringLiteral("单选\n填空\n阅读, 理解")},
        {3, 0, QStringLiteral("小四\n小五\n初 一")},
        {-1, 0, QStringLiteral("小四\n小五\n初 一")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TfrmSysParams form(nullptr, c.index);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("系统参数设置"));
        showDialog(form);
        ASSERT_EQ(form.tabCtrlParams->count(), 3);
        EXPECT_EQ(form.tabCtrlParams->tabText(0), QStringLiteral("年级"));
        EXPECT_EQ(form.tabCtrlParams->tabText(1), QStringLiteral("学期"));
        EXPECT_EQ(form.tabCtrlParams->tabText(2), QStringLiteral("题型"));
        EXPECT_EQ(form.tabCtrlParams->currentIndex(), c.tab);
        EXPECT_EQ(memo(form), c.lines);
        form.reject();
    }
    // Showing alone writes nothing back.
    EXPECT_EQ(IniOptions->ConstTiXing, QStringLiteral("单选,填空,\"阅读, 理解\""));
}

TEST_F(SysParams, EditsGoBackOnTabSwitchAndCloseButNotOnEsc)
{
    TfrmSysParams form(nullptr, 0);
    showDialog(form);
    // A trailing line break, an item with a comma and a duplicate; switching to tab 1 writes tab 0
    // back.
    form.mmoParams->setPlainText(QStringLiteral("小四\n初 一\n高一,高二\n小四\n"));
    form.tabCtrlParams->setCurrentIndex(1);
    // Items with a blank or comma stay one item, in double quotes; the line
    // break at the end opens no item; duplicates stay as typed.
    EXPECT_EQ(IniOptions->ConstNianJi, QStringLiteral("小四,\"初 一\",\"高一,高二\",小四"));
    EXPECT_EQ(CommaText::parse(IniOptions->ConstNianJi),
              QStringList({QStringLiteral("小四"), QStringLiteral("初 一"), QStringLiteral("高一,高二"),
                           QStringLiteral("小四")}));
    EXPECT_EQ(memo(form), QStringLiteral("上学期\n下学期"));

    form.mmoParams->setPlainText(QStringLiteral("第一学期"));
    // Esc rejects the dialog, so the term edit is lost, while the grades written by the earlier
    // switch stay.
    QTest::keyClick(form.mmoParams, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(IniOptions->ConstXueQi, QStringLiteral("上学期,下学期"));
    EXPECT_EQ(IniOptions->ConstNianJi, QStringLiteral("小四,\"初 一\",\"高一,高二\",小四"));
}

TEST_F(SysParams, GoingBackToATabShowsWhatWasWritten)
{
    TfrmSysParams form(nullptr, 2);
    showDialog(form);
    // The blank middle line is kept as an empty item, giving "完形,,作文".
    form.mmoParams->setPlainText(QStringLiteral("完形\n\n作文"));
    form.tabCtrlParams->setCurrentIndex(0);
    form.tabCtrlParams->setCurrentIndex(2);
    // An empty line in between is an empty entry, stored as typed.
    EXPECT_EQ(IniOptions->ConstTiXing, QStringLiteral("完形,,作文"));
    EXPECT_EQ(memo(form), QStringLiteral("完形\n\n作文"));
    form.reject();
}

TEST_F(SysParams, CloseWritesTheTabOnShow)
{
    TfrmSysParams form(nullptr, 2);
    showDialog(form);
    form.mmoParams->setPlainText(QStringLiteral("语法\n词汇 辨析"));
    // btnCancel accepts the dialog and writes only the shown tab; the grades stay as set up.
    form.btnCancel->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(IniOptions->ConstTiXing, QStringLiteral("语法,\"词汇 辨析\""));
    EXPECT_EQ(IniOptions->ConstNianJi, QStringLiteral("小四,小五,\"初 一\""));
}

TEST_F(SysParams, AnEmptyMemoGivesAnEmptyList)
{
    TfrmSysParams form(nullptr, 1);
    showDialog(form);
    // An empty memo is stored as an empty string, which parses to an empty list.
    form.mmoParams->clear();
    form.btnCancel->click();
    EXPECT_EQ(IniOptions->ConstXueQi, QString());
    EXPECT_TRUE(CommaText::parse(IniOptions->ConstXueQi).isEmpty());
}

TEST_F(SysParams, ClosingTheWindowDropsTheShownTab)
{
    TfrmSysParams form(nullptr, 0);
    showDialog(form);
    form.mmoParams->setPlainText(QStringLiteral("高三"));
    // close() rejects the dialog and nothing is written.
    form.close();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(IniOptions->ConstNianJi, QStringLiteral("小四,小五,\"初 一\""));
}

TEST(SysParamsMemo, LinesOfTheMemo)
{
    // Empty text gives no items, a final line break opens no item, a lone "\n" is one empty item,
    // and an inner empty line is kept.
    EXPECT_TRUE(TfrmSysParams::memoLines(QString()).isEmpty());
    EXPECT_EQ(TfrmSysParams::memoLines(QStringLiteral("a\n")), QStringList({QStringLiteral("a")}));
    EXPECT_EQ(TfrmSysParams::memoLines(QStringLiteral("\n")), QStringList({QString()}));
    EXPECT_EQ(TfrmSysParams::memoLines(QStringLiteral("a\n\nb")),
              QStringList({QStringLiteral("a"), QString(), QStringLiteral("b")}));
}
