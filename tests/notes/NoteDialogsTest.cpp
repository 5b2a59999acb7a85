/*
 * Tests the note dialogs against the shared pack list, which SetUp fills with 默认 and 英语 and whose
 * current pack it sets to 英语. The batch change dialog is checked for which ticked assignments
 * GetUpdateSql returns. The properties dialog is checked for validation, text kept as typed, the
 * pack combo, and the keys that move focus. Adding a pack through either dialog feeds the shared
 * list, and the dictation settings dialog writes IniOptions only on OK. A stand-alone test fixes
 * the sort order of packs.
 */
#include "tests/notes/NoteFixture.h"

#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "notes/uBatchChange.h"
#include "notes/uCLS_Note.h"
#include "notes/uNoteProperties.h"
#include "notes/uReciteOptions.h"
#include "notes/uSelPack.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

class NoteDialogs : public NoteFixture {
protected:
    void SetUp() override
    {
        NoteFixture::SetUp();
        dmMain->cbbItemNotePack->setItems({QStringLiteral("默认"), QStringLiteral("英语")});
        IniOptions->NoteCurPack = QStringLiteral("英语");
    }
};

// Flattens each assignment to field=value, so field 'pack' with value 英语 gives 'pack=英语', and
// lists compare as strings.
QStringList assignmentTexts(const QList<TFieldValue>& list)
{
    QStringList out;
    for (const TFieldValue& a : list)
        out.append(a.field + QLatin1Char('=') + a.value.toString());
    return out;
}

} // namespace

TEST(NotePackOrder, ChineseNamesComeFirstInPinyinOrderLatinIgnoresCase)
{
    QStringList packs = {QStringLiteral("语文"), QStringLiteral("zoo"), QStringLiteral("数学"),
        QStringLiteral("Apple"), QStringLiteral("英语"), QStringLiteral("默认"), QStringLiteral("ant")};
    // Sorts the list in place.
    SortListTexts(packs);
    // Chinese names first (mo, shu, ying, yu), as Chinese collation orders
    // scripts, then the Latin ones.
    EXPECT_EQ(packs, (QStringList{QStringLiteral("默认"), QStringLiteral("数学"), QStringLiteral("英语"),
                         QStringLiteral("语文"), QStringLiteral("ant"), QStringLiteral("Apple"), QStringLiteral("zoo")}));
}

TEST_F(NoteDialogs, BatchChangeGivesTheTickedAssignmentsAsValues)
{
    struct Case {
        const char* name;
        bool pack, source, remark, leiXing;
        const char* sourceText;
        const char* remarkText;
        int leiXingIndex;
        QStringList expected;
    };
    // Only ticked boxes produce assignments, always in the order pack, source, remark, leiXing,
    // whatever sits in unticked fields. Index 0 of the type combo is 普通 and index 1 is 重点.
    const Case cases[] = {
        {"nothing ticked", false, false, false, false, "x", "y", 1, {}},
        {"only 重点 with 普通", false, false, false, true, "x", "y", 0, {QStringLiteral("leiXing=0")}},
        {"comma and apostrophe kept, trimmed", false, true, true, false, "  it's ", "a, b", 1,
            {QStringLiteral("source=it's"), QStringLiteral("remark=a, b")}},
        {"all four in order", true, true, true, true, "课本", "", 1,
            {QStringLiteral("pack=英语"), QStringLiteral("source=课本"), QStringLiteral("remark="),
                QStringLiteral("leiXing=1")}},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case, so ticks do not carry over; it opens on the current pack
        // 英语 and on type 重点.
        TfrmBatchChange dialog(nullptr);
        EXPECT_EQ(dialog.cbbPack->currentText(), QStringLiteral("英语"));
        EXPECT_EQ(dialog.cbbLeiXing->currentText(), QStringLiteral("重点"));
        dialog.chkPack->setChecked(c.pack);
        dialog.chkSource->setChecked(c.source);
        dialog.chkRemark->setChecked(c.remark);
        dialog.chkLeiXing->setChecked(c.leiXing);
        dialog.txtEdtSource->setText(QString::fromUtf8(c.sourceText));
        dialog.txtEdtRemark->setText(QString::fromUtf8(c.remarkText));
        dialog.cbbLeiXing->setCurrentIndex(c.leiXingIndex);
        // The third case shows source text trimmed with apostrophe and comma kept; the fourth
        // shows an empty remark still giving 'remark='.
        EXPECT_EQ(assignmentTexts(dialog.GetUpdateSql()), c.expected) << c.name;
    }
}

TEST_F(NoteDialogs, BatchChangeWithoutAChosenPackAssignsAnEmptyPack)
{
    // 全部 is not in the list, so the pack combo opens empty.
    IniOptions->NoteCurPack = QStringLiteral("全部");
    TfrmBatchChange dialog(nullptr);
    dialog.chkPack->setChecked(true);
    EXPECT_TRUE(dialog.cbbPack->currentText().isEmpty());
    EXPECT_EQ(assignmentTexts(dialog.GetUpdateSql()), QStringList{QStringLiteral("pack=")});
    // Unticked, the box adds nothing.
    dialog.chkPack->setChecked(false);
    EXPECT_TRUE(dialog.GetUpdateSql().isEmpty());
}

TEST_F(NoteDialogs, PropertiesRefuseAnEmptyTitleAndKeepBlanksOtherwise)
{
    TfrmNoteProperties dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("创建笔记"));
    EXPECT_EQ(dialog.cbbPack->currentText(), QStringLiteral("英语"));
    dialog.show();
    dialog.txtEdtTitle->setText(QStringLiteral("   "));
    dialog.btnOK->click();
    // A title of three spaces counts as empty; the dialog shows the message and stays open.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("必须填写分类名称和标题！"));
    EXPECT_TRUE(dialog.isVisible());

    // With no pack chosen, OK is refused again with a second message.
    dialog.cbbPack->setCurrentIndex(-1);
    dialog.txtEdtTitle->setText(QStringLiteral("Unit 2"));
    dialog.btnOK->click();
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialog.isVisible());

    dialog.cbbPack->setCurrentIndex(0);
    dialog.txtEdtTitle->setText(QStringLiteral(" Unit 1"));
    dialog.txtEdtSource->setText(QStringLiteral("课本 "));
    dialog.chkLeiXing->setChecked(true);
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TMyNote note;
    // UpdateNote copies text as typed: the title's leading space and the source's trailing space
    // stay, unlike batch change; the ticked box stores LeiXing 1.
    dialog.UpdateNote(note);
    EXPECT_EQ(note.Pack, QStringLiteral("默认"));
    EXPECT_EQ(note.Title, QStringLiteral(" Unit 1"));
    EXPECT_EQ(note.Source, QStringLiteral("课本 "));
    EXPECT_EQ(note.LeiXing, 1);

    TfrmNoteProperties again(nullptr);
    again.DisplayNote(note);
    EXPECT_EQ(again.cbbPack->currentText(), QStringLiteral("默认"));
    // A pack missing from the shared list stays the note's pack.
    note.Pack = QStringLiteral("导入");
    again.DisplayNote(note);
    EXPECT_EQ(again.cbbPack->currentText(), QStringLiteral("导入"));
    EXPECT_EQ(dmMain->cbbItemNotePack->items().size(), 2);
    EXPECT_EQ(again.txtEdtTitle->text(), QStringLiteral(" Unit 1"));
    EXPECT_TRUE(again.chkLeiXing->isChecked());
}

TEST_F(NoteDialogs, EnterMovesOnAndCtrlUpOrLeftMovesBack)
{
    TfrmNoteProperties dialog(nullptr);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.txtEdtTitle->setFocus();
    // Return and Enter both move focus to the next field without accepting the dialog, so result
    // stays 0.
    QTest::keyClick(dialog.txtEdtTitle, Qt::Key_Return);
    EXPECT_TRUE(dialog.txtEdtSource->hasFocus());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    QTest::keyClick(dialog.txtEdtSource, Qt::Key_Enter);
    EXPECT_TRUE(dialog.txtEdtRemark->hasFocus());
    // Ctrl+Up and Ctrl+Left each step focus back one field.
    QTest::keyClick(dialog.txtEdtRemark, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(dialog.txtEdtSource->hasFocus());
    QTest::keyClick(dialog.txtEdtSource, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(dialog.txtEdtTitle->hasFocus());
    // Left without Ctrl moves the caret, not the focus.
    dialog.txtEdtTitle->setText(QStringLiteral("ab"));
    QTest::keyClick(dialog.txtEdtTitle, Qt::Key_Left);
    EXPECT_TRUE(dialog.txtEdtTitle->hasFocus());
    // setText leaves the caret at the end of 'ab', position 2, and Left brings it to 1.
    EXPECT_EQ(dialog.txtEdtTitle->cursorPosition(), 1);
}

TEST_F(NoteDialogs, NewPackJoinsTheSharedListSortedEvenWhenCancelled)
{
    {
        TfrmSelPack dialog(nullptr);
        dialogs.inputAnswers = {QStringLiteral("数学")};
        dialog.btnAdd->click();
        EXPECT_EQ(dialogs.inputPrompts.size(), 1);
        EXPECT_EQ(dialog.cbbPack->currentText(), QStringLiteral("数学"));
        // Cancelling does not undo the addition; the shared list is checked after this dialog is
        // gone.
        dialog.btnCancel->click();
    }
    // The new pack lands in sorted place, between 默认 and 英语.
    EXPECT_EQ(dmMain->cbbItemNotePack->items(),
        (QStringList{QStringLiteral("默认"), QStringLiteral("数学"), QStringLiteral("英语")}));

    TfrmBatchChange batch(nullptr);
    // Three answers for three clicks. The existing name 默认 is selected without being added again;
    // the blank answer and the empty one change nothing.
    dialogs.inputAnswers = {QStringLiteral("默认"), QStringLiteral("   "), QString()};
    batch.btnNewPack->click();
    EXPECT_EQ(batch.cbbPack->currentText(), QStringLiteral("默认"));
    batch.btnNewPack->click();
    batch.btnNewPack->click();
    EXPECT_EQ(batch.cbbPack->currentText(), QStringLiteral("默认"));
    // Still three packs, and the batch dialog's combo mirrors the shared list.
    EXPECT_EQ(dmMain->cbbItemNotePack->items().size(), 3);
    EXPECT_EQ(batch.cbbPack->count(), 3);
}

TEST_F(NoteDialogs, DictationSettingsShowAndStoreOnlyOnOk)
{
    TIniOptions& o = *IniOptions;
    int* settings[] = {&o.DictateNoteWordRepeat, &o.DictateNoteWordSilence, &o.DictateNotePhraseRepeat,
        &o.DictateNotePhraseSilence, &o.DictateNoteSentenceRepeat, &o.DictateNoteSentenceSilence};
    // Seeds the distinct values 2 to 7, so any mix-up between fields would show.
    for (int i = 0; i < 6; ++i)
        *settings[i] = i + 2;
    // Lists the spin boxes in the same order as settings, so index i pairs each box with its
    // option.
    auto boxes = [](TfrmReciteOptions& d) {
        return QList<QSpinBox*>{d.spinEdtWordRepeat, d.spinEdtWordSilence, d.spinEdtPhraseRepeat,
            d.spinEdtPhraseSilence, d.spinEdtSentenceRepeat, d.spinEdtSentenceSilence};
    };
    {
        TfrmReciteOptions dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("听写设置"));
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(boxes(dialog)[i]->value(), i + 2);
            EXPECT_EQ(boxes(dialog)[i]->minimum(), 1);
            EXPECT_EQ(boxes(dialog)[i]->maximum(), 100);
            // Values 50 to 55 lie inside the 1 to 100 range, so setValue keeps them as given.
            boxes(dialog)[i]->setValue(50 + i);
        }
        // After Cancel, all six options must still hold 2 to 7.
        dialog.btnCancel->click();
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(*settings[i], i + 2);
    {
        TfrmReciteOptions dialog(nullptr);
        // OK stores every box as shown: the five untouched ones write back the values they loaded,
        // and only the last becomes 9.
        dialog.spinEdtSentenceSilence->setValue(9);
        dialog.btnOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(*settings[i], i + 2);
    EXPECT_EQ(o.DictateNoteSentenceSilence, 9);
}
