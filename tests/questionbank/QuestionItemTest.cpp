/*
 * Tests the question item editor over a fresh fixture database. It checks a new question's
 * defaults, how Save and SaveAs pick the directory and keep stored columns, and the byte-exact
 * storage of the three documents with pictures. It also covers unreadable or out-of-list data, the
 * format typing starts in, the image-editor hook, live spelling with the shared dictionary, and
 * how the documents look under each skin. Items are built with newItem and driven through their
 * public methods and actions. The tb_question row is then read back through column and rows. Modal
 * dialogs are answered by whenModal, queued before the call that opens them.
 */
#include "platform/db/Dataset.h"
#include "tests/questionbank/QuestionBankFixture.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtFormat.h"
#include "platform/richtext/RtTextStyles.h"
#include "platform/spell/SpellChecker.h"
#include "platform/completion/WordCompleter.h"
#include "core/uDMMain.h"
#include "questionbank/uFraModuleQuestionInput.h"
#include "questionbank/uFraQuestionItem.h"
#include "core/uSkin.h"
#include "core/uIniOptions.h"
#include "questionbank/uQuestionSpell.h"
#include "questionbank/uSaveOptions.h"
#include "core/uSysParams.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QStyle>
#include <QTextCursor>
#include <memory>

namespace {

// Draws a small image whose width (40 + seed), hue ((seed * 47) mod 360) and printed number all
// depend on seed, so different seeds give different bytes. Seed 2, for example, gives a 42×30
// image at hue 94. The image is returned encoded in the named Qt format.
QByteArray encoded(int seed, const char* format)
{
    QImage image(40 + seed, 30, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 47) % 360, 200, 220));
    QPainter(&image).drawText(2, 20, QString::number(seed));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class QuestionItemTest : public QuestionBankFixture {
protected:
    void TearDown() override
    {
        // The dictionaries load in the background from the test's folder,
        // which goes with the test.
        SharedSpellChecker()->waitForLoaded();
        QuestionBankFixture::TearDown();
    }
    // An item needs InitQuestionItemLayout before use; without it the type combo has no list.
    std::unique_ptr<TfraQuestionItem> newItem()
    {
        auto item = std::make_unique<TfraQuestionItem>();
        item->InitQuestionItemLayout(RtTextStyles::defaults());
        return item;
    }
    static QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
    // The column name is pasted into the SQL, while the id is bound as a parameter.
    static QVariant column(const QString& id, const QString& name)
    {
        return scalar(QStringLiteral("select %1 from tb_question where id=?").arg(name), {id});
    }
    static int rows() { return scalar("select count(*) from tb_question").toInt(); }
    // Seeds a row with a fixed description, capture date, reason and remark, with posId equal to
    // its id, and with the question blob given (null by default).
    static void insertQuestion(const QString& id, const QString& packId, const QVariant& lvl, const QString& type,
                               const QVariant& question = {})
    {
        exec("insert into tb_question (id, lvl, description, captureDate, packId, posId, quesType, reason, remark, "
             "question) values (?,?,?,?,?,?,?,?,?,?)",
             {id, lvl, QStringLiteral("旧描述"), QStringLiteral("2020-05-06"), packId, id, type, QStringLiteral("粗心"),
              QStringLiteral("导入"), question});
    }
    // Puts text in the active document and the caret at a position.
    static void type(TfraQuestionItem& item, const QString& text, int caret)
    {
        // setPlainText replaces the document, so the caret is placed afterwards, counted in
        // characters from the start.
        RichEditor* rve = item.CurRve();
        rve->setPlainText(text);
        QTextCursor c = rve->textCursor();
        c.setPosition(caret);
        rve->setTextCursor(c);
    }
    static QStringList captions(const QMenu* menu)
    {
        QStringList list;
        for (const QAction* a : menu->actions())
            list.append(a->text());
        return list;
    }
};

} // namespace

TEST_F(QuestionItemTest, NewItemShowsLevelOneTheLastTypeAndTodaysCapture)
{
    IniOptions->ConstCurTiXing = QStringLiteral("阅读");
    // Shows the state before any layout runs.
    TfraQuestionItem bare;
    EXPECT_EQ(bare.cbbQuesType->currentIndex(), -1); // no list before the layout
    auto item = newItem();
    EXPECT_EQ(item->Level(), 1);
    EXPECT_EQ(item->QuesType(), QStringLiteral("阅读"));
    EXPECT_EQ(item->Description(), today() + QStringLiteral(" 采集"));
    EXPECT_EQ(item->PackId(), QStringLiteral("-1"));
    // A new item gets a generated 30-character id and packId "-1". Until it is saved it has no
    // row.
    EXPECT_EQ(item->Id().size(), 30);
    EXPECT_EQ(item->CurRve(), item->rveQuestion);
    EXPECT_FALSE(item->Exist());

    // The type chosen here is the type of the next new item.
    item->cbbQuesType->setCurrentText(QStringLiteral("翻译"));
    // The choice is written to the global options at once, not when the item is saved.
    EXPECT_EQ(IniOptions->ConstCurTiXing, QStringLiteral("翻译"));
    EXPECT_EQ(newItem()->QuesType(), QStringLiteral("翻译"));
}

TEST_F(QuestionItemTest, SavingANewItemAsksForTheDirectoryAndStartsTheOrderKeyAtItsId)
{
    auto item = newItem();
    item->setLevel(7);
    item->setDescription(QStringLiteral("  完形 第3题  "));

    // Cancelling the save-options dialog makes Save return false. No row is written, no message is
    // shown, and packId stays "-1".
    whenModal<TfrmSaveOptions>([](TfrmSaveOptions* dlg) { dlg->btnCancel->click(); });
    EXPECT_FALSE(item->Save("-1"));
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(item->PackId(), QStringLiteral("-1"));

    // Accepting the dialog's defaults puts the item in the default directory. posId starts as the
    // id, the capture date is today, and the type is the first in the list.
    whenModal<TfrmSaveOptions>([](TfrmSaveOptions* dlg) { dlg->btnOK->click(); });
    ASSERT_TRUE(item->Save("-1"));
    const QString id = item->Id();
    EXPECT_TRUE(item->Exist());
    EXPECT_EQ(item->PackId(), QString(DefaultDirectoryId));
    EXPECT_EQ(column(id, "packId").toString(), QString(DefaultDirectoryId));
    EXPECT_EQ(column(id, "posId").toString(), id);
    EXPECT_EQ(column(id, "captureDate").toString(), today());
    EXPECT_EQ(column(id, "lvl").toInt(), 7);
    EXPECT_EQ(column(id, "quesType").toString(), QStringLiteral("语法"));
    // The description is stored with its outer blanks trimmed.
    EXPECT_EQ(column(id, "description").toString(), QStringLiteral("完形 第3题"));

    // Saved again: the same row, no dialog.
    item->setLevel(8);
    // Exist() is now true, so "-1" no longer opens the dialog and the same row is updated.
    EXPECT_TRUE(item->Save("-1"));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(column(id, "lvl").toInt(), 8);
}

// A directory id other than "-1" is used as given, and no dialog opens.
TEST_F(QuestionItemTest, NewItemGoesIntoTheGivenDirectoryWithoutAsking)
{
    auto item = newItem();
    ASSERT_TRUE(item->Save("P1"));
    EXPECT_EQ(column(item->Id(), "packId").toString(), QStringLiteral("P1"));
}

TEST_F(QuestionItemTest, StoredRowKeepsItsDirectoryAndItsImportedColumns)
{
    insertQuestion("Q1", "OLD", 3, QStringLiteral("阅读"));
    auto item = newItem();
    // Loading fills every field from the row.
    item->LoadData("Q1");
    EXPECT_EQ(item->Id(), QStringLiteral("Q1"));
    EXPECT_EQ(item->PackId(), QStringLiteral("OLD"));
    EXPECT_EQ(item->Level(), 3);
    EXPECT_EQ(item->QuesType(), QStringLiteral("阅读"));
    EXPECT_EQ(item->Description(), QStringLiteral("旧描述"));
    EXPECT_EQ(item->Reason(), QStringLiteral("粗心"));
    EXPECT_EQ(item->Remark(), QStringLiteral("导入"));
    EXPECT_EQ(item->CaptureDate(), QDate(2020, 5, 6));

    item->setDescription(QStringLiteral("新描述"));
    // Saving a stored row updates the edited description but ignores the directory passed in.
    // packId, capture date and reason keep their stored values.
    ASSERT_TRUE(item->Save("NEW"));
    EXPECT_EQ(column("Q1", "packId").toString(), QStringLiteral("OLD"));
    EXPECT_EQ(column("Q1", "description").toString(), QStringLiteral("新描述"));
    EXPECT_EQ(column("Q1", "captureDate").toString(), QStringLiteral("2020-05-06"));
    EXPECT_EQ(column("Q1", "reason").toString(), QStringLiteral("粗心"));
}

TEST_F(QuestionItemTest, SaveAsMakesASecondRowAndLeavesTheOldOne)
{
    insertQuestion("Q1", "OLD", 3, QStringLiteral("阅读"));
    auto item = newItem();
    item->LoadData("Q1");
    item->setDescription(QStringLiteral("副本"));

    // With Cancel, SaveAs returns false, keeps the id and adds no row.
    whenModal<TfrmSaveOptions>([](TfrmSaveOptions* dlg) { dlg->btnCancel->click(); });
    EXPECT_FALSE(item->SaveAs());
    EXPECT_EQ(item->Id(), QStringLiteral("Q1"));
    EXPECT_EQ(rows(), 1);

    whenModal<TfrmSaveOptions>([](TfrmSaveOptions* dlg) { dlg->btnOK->click(); });
    // With OK, the item gets a new id and a new row in the dialog's default directory. posId and
    // capture date are set as for a new item, and the old row is untouched.
    ASSERT_TRUE(item->SaveAs());
    const QString copy = item->Id();
    EXPECT_NE(copy, QStringLiteral("Q1"));
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(column("Q1", "description").toString(), QStringLiteral("旧描述"));
    EXPECT_EQ(column("Q1", "packId").toString(), QStringLiteral("OLD"));
    EXPECT_EQ(column(copy, "description").toString(), QStringLiteral("副本"));
    EXPECT_EQ(column(copy, "packId").toString(), QString(DefaultDirectoryId));
    EXPECT_EQ(column(copy, "posId").toString(), copy);
    EXPECT_EQ(column(copy, "captureDate").toString(), today());
}

TEST_F(QuestionItemTest, DocumentsWithPicturesRoundTripByteForByte)
{
    auto item = newItem();
    const QByteArray pngs[3] = {encoded(1, "PNG"), encoded(2, "PNG"), encoded(3, "PNG")};
    const QByteArray jpeg = encoded(4, "JPEG");
    RichEditor* editors[3] = {item->rveQuestion, item->rveAnswer, item->rveAnnex};
    // Each document mixes a style-0 paragraph, a style-3 run, a named picture and a paragraph with
    // both style arguments 1, so styles and embedded pictures go through one round trip.
    for (int i = 0; i < 3; ++i) {
        RtDocument* doc = editors[i]->rtDocument();
        doc->addText(QStringLiteral("第%1部分 Read the text.").arg(i + 1), 0, 0);
        doc->addText(QStringLiteral(" 重点"), 3);
        ASSERT_TRUE(doc->addPicture(pngs[i], QStringLiteral("PIC%1").arg(i)));
        doc->addText(QStringLiteral("after the picture"), 1, 1);
    }
    ASSERT_TRUE(item->rveAnnex->rtDocument()->addPicture(jpeg, QStringLiteral("JPG")));
    // The reference bytes come from the editors before Save, and the stored columns must match
    // them exactly.
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(editors[i]->saveBlob(&saved[i]));
    ASSERT_TRUE(item->Save("P1"));

    const char* fields[3] = {"question", "answer", "annex"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(column(item->Id(), fields[i]).toByteArray(), saved[i]) << fields[i];

    auto loaded = newItem();
    loaded->LoadData(item->Id());
    RichEditor* again[3] = {loaded->rveQuestion, loaded->rveAnswer, loaded->rveAnnex};
    for (int i = 0; i < 3; ++i) {
        QByteArray blob;
        ASSERT_TRUE(again[i]->saveBlob(&blob));
        EXPECT_EQ(blob, saved[i]) << fields[i];
        // Pictures are found by the name given when they were added, and must keep their original
        // encoded bytes, PNG and JPEG alike.
        const auto picture = again[i]->rtDocument()->findPicture(QStringLiteral("PIC%1").arg(i));
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(again[i]->rtDocument()->picture(picture->pictureKey).bytes(), pngs[i]);
    }
    const auto jpg = loaded->rveAnnex->rtDocument()->findPicture(QStringLiteral("JPG"));
    ASSERT_TRUE(jpg.has_value());
    EXPECT_EQ(loaded->rveAnnex->rtDocument()->picture(jpg->pictureKey).bytes(), jpeg);

    // Saving the unedited item writes the same bytes back.
    ASSERT_TRUE(loaded->Save("-1"));
    // The loaded item shares the first item's id, so the same row is compared.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(column(item->Id(), fields[i]).toByteArray(), saved[i]) << fields[i];
}

TEST_F(QuestionItemTest, EmptyBlobsLoadAsEmptyDocumentsAndAMissingIdGivesANewQuestion)
{
    insertQuestion("Q1", "P", 2, QStringLiteral("语法"));
    auto item = newItem();
    item->rveAnswer->setPlainText("left over");
    // Null document columns empty all three editors, including the text left in the answer, and no
    // message is shown.
    item->LoadData("Q1");
    for (RichEditor* rve : {item->rveQuestion, item->rveAnswer, item->rveAnnex})
        EXPECT_TRUE(rve->rtDocument()->isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    item->cbbQuesType->setCurrentText(QStringLiteral("阅读"));
    // An id with no row gives a fresh question: a new 30-character id, no directory, level 1 and
    // the first type in the list, whatever type was chosen before.
    item->LoadData("NOT-THERE");
    EXPECT_NE(item->Id(), QStringLiteral("NOT-THERE"));
    EXPECT_EQ(item->Id().size(), 30);
    EXPECT_EQ(item->PackId(), QStringLiteral("-1"));
    EXPECT_EQ(item->Level(), 1);
    EXPECT_EQ(item->QuesType(), QStringLiteral("语法")); // the first type of the list
}

TEST_F(QuestionItemTest, TypeAndLevelOutsideTheListAreShownAndKept)
{
    struct Case {
        const char* id;
        int level;
        QString type;
    };
    // Levels 0, 1500 and -4, and types absent from the list, must be shown as stored and written
    // back unchanged.
    const QList<Case> cases = {{"Q0", 0, QStringLiteral("听力")}, {"Q2", 1500, QStringLiteral("语法")},
                               {"Q3", -4, QStringLiteral("已删 题型")}};
    // The remembered type starts as one that no case uses, so its final value shows which loaded
    // type was passed on.
    IniOptions->ConstCurTiXing = QStringLiteral("翻译");
    for (const Case& c : cases) {
        insertQuestion(c.id, "P", c.level, c.type);
        auto item = newItem();
        item->LoadData(c.id);
        EXPECT_EQ(item->Level(), c.level) << c.id;
        EXPECT_EQ(item->QuesType(), c.type) << c.id;
        ASSERT_TRUE(item->Save("-1"));
        EXPECT_EQ(column(c.id, "lvl").toInt(), c.level) << c.id;
        EXPECT_EQ(column(c.id, "quesType").toString(), c.type) << c.id;
    }
    // A type no longer listed is not handed on to new questions.
    EXPECT_EQ(IniOptions->ConstCurTiXing, QStringLiteral("语法"));
}

TEST_F(QuestionItemTest, UnreadableDocumentIsReportedAndNeverOverwritten)
{
    // Bytes that do not load as the editor's document format.
    const QByteArray foreign("{\\rtf1 not ours}");
    insertQuestion("Q1", "P", 1, QStringLiteral("语法"), foreign);
    auto item = newItem();
    item->LoadData("Q1");
    // The failed load is reported once, naming the question document.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("原始题目"))) << dialogs.messages[0].text.toStdString();

    item->setDescription(QStringLiteral("改了描述"));
    // The unedited document is not written, so the foreign bytes survive a save of the other
    // fields.
    ASSERT_TRUE(item->Save("-1"));
    EXPECT_EQ(column("Q1", "question").toByteArray(), foreign);

    item->rveQuestion->insertPlainText("typed over it");
    item->setDescription(QStringLiteral("再改"));
    // Once text is typed into it, Save throws and writes nothing, not even the new description.
    EXPECT_THROW(item->Save("-1"), std::runtime_error);
    EXPECT_EQ(column("Q1", "question").toByteArray(), foreign);
    EXPECT_EQ(column("Q1", "description").toString(), QStringLiteral("改了描述"));
}

TEST_F(QuestionItemTest, TypingIntoAnEmptyDocumentStartsInTheSheetsNormalText)
{
    // A sheet whose normal text and first paragraph style differ from the
    // editor's own font and from an unstyled paragraph.
    RtTextStyles sheet = RtTextStyles::defaults();
    RtTextStyle normal = sheet.textStyle(0);
    normal.look.setFontFamilies({QStringLiteral("Arial")});
    normal.look.setFontPointSize(14);
    sheet.setTextStyle(0, normal);
    RtParaStyle paragraph = sheet.paraStyle(0);
    paragraph.look.setLeftMargin(8);
    sheet.setParaStyle(0, paragraph);

    insertQuestion("Q1", "P", 2, QStringLiteral("语法"));
    // Both a new item and one loaded from a row with empty documents are checked, since loading
    // replaces the documents.
    auto fresh = std::make_unique<TfraQuestionItem>();
    fresh->InitQuestionItemLayout(sheet);
    auto loaded = std::make_unique<TfraQuestionItem>();
    loaded->InitQuestionItemLayout(sheet);
    loaded->LoadData("Q1");

    for (TfraQuestionItem* item : {fresh.get(), loaded.get()}) {
        item->show();
        for (RichEditor* rve : {item->rveQuestion, item->rveAnswer, item->rveAnnex}) {
            // Nothing to save or undo before the pupil types.
            EXPECT_FALSE(rve->document()->isModified());
            EXPECT_FALSE(rve->document()->isUndoAvailable());
            // The editor's tab must be current and the editor focused for the key clicks to reach
            // it.
            item->pcQuestionItem->setCurrentWidget(rve->parentWidget());
            rve->setFocus();
            QTest::keyClicks(rve, "abc");
            QTextCursor c(rve->document());
            // Position 2 falls inside the typed "abc", so the format read there is that of the
            // typed characters.
            c.setPosition(2);
            const QTextCharFormat typed = c.charFormat();
            EXPECT_EQ(RtFormat::styleNo(typed), 0) << rve->objectName().toStdString();
            EXPECT_EQ(typed.fontPointSize(), 14) << rve->objectName().toStdString();
            // The block carries an explicit paragraph style number, not just a default block
            // format.
            EXPECT_TRUE(c.blockFormat().hasProperty(RtFormat::ParaStyleNo)) << rve->objectName().toStdString();
            EXPECT_EQ(c.blockFormat().leftMargin(), 8) << rve->objectName().toStdString();
        }
    }
}

TEST_F(QuestionItemTest, PictureEditorTurnsTheCaptureKeysOffAndOn)
{
    auto item = newItem();
    // EditImages reports capture state 0 before the installed editor runs and state 1 after it,
    // even when the editor throws. With no picture it only shows a message.
    QSignalSpy states(item.get(), &TfraQuestionItem::OnItemChangeCaptureState);
    QList<RichEditor*> edited;
    // Exactly one state change must come before the hook runs, so capture is off while editing.
    TfraQuestionItem::SetImageEditor([&](TfraQuestionItem*, RichEditor* rve) {
        EXPECT_EQ(states.count(), 1);
        edited.append(rve);
    });

    item->EditImages(item->rveAnswer);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("没有可供编辑的图片！"));
    EXPECT_EQ(states.count(), 0);
    EXPECT_TRUE(edited.isEmpty());

    ASSERT_TRUE(item->rveAnswer->rtDocument()->addPicture(encoded(1, "PNG"), "PIC"));
    item->EditImages(item->rveAnswer);
    // Two emissions: 0 before the edit and 1 after it.
    ASSERT_EQ(states.count(), 2);
    EXPECT_EQ(states[0][0].toInt(), 0);
    EXPECT_EQ(states[1][0].toInt(), 1);
    EXPECT_EQ(edited, QList<RichEditor*>{item->rveAnswer});

    // An editor that fails still gives the keys back.
    TfraQuestionItem::SetImageEditor([](TfraQuestionItem*, RichEditor*) { throw std::runtime_error("broken"); });
    EXPECT_THROW(item->EditImages(item->rveAnswer), std::runtime_error);
    // Four in all, since the failed call also emitted 0 and then 1.
    EXPECT_EQ(states.count(), 4);
    EXPECT_EQ(states[3][0].toInt(), 1);
    // The image editor is a static hook, so it is reset and later tests do not run this lambda.
    TfraQuestionItem::SetImageEditor({});
}

TEST_F(QuestionItemTest, SpellingMenuOffersSuggestionsForTheMarkedWordAtTheCaret)
{
    auto item = newItem();
    item->pcQuestionItem->setCurrentIndex(1);
    ASSERT_EQ(item->CurRve(), item->rveAnswer);
    // Caret 7 lies inside "teh", whose letters sit at indices 6 to 8.
    type(*item, QStringLiteral("I saw teh cat 和 qzxqzxqzxq."), 7);
    QByteArray before;
    // The bytes before any marking, compared at the end to show that marks are not saved.
    ASSERT_TRUE(item->rveAnswer->saveBlob(&before));

    // Without live spelling nothing is marked: the menu stays empty.
    item->PopupMenu(item->pmAnswer);
    EXPECT_TRUE(item->pmAnswer->isEmpty());

    item->StartLiveSpelling(item->rveAnswer);
    ASSERT_TRUE(item->SpellCheck()->isReady());
    item->PopupMenu(item->pmAnswer);
    const QStringList offered = captions(item->pmAnswer);
    ASSERT_FALSE(offered.isEmpty());
    // The menu offers exactly the checker's suggestions. Opening it selects the word under the
    // caret, so a chosen suggestion replaces that word.
    EXPECT_EQ(offered, item->SpellCheck()->suggestions("teh"));
    EXPECT_TRUE(offered.contains("the"));
    EXPECT_EQ(item->rveAnswer->textCursor().selectedText(), QStringLiteral("teh"));
    for (QAction* a : item->pmAnswer->actions()) {
        if (a->text() == QLatin1String("the"))
            a->trigger();
    }
    EXPECT_EQ(item->rveAnswer->toPlainText(), QStringLiteral("I saw the cat 和 qzxqzxqzxq."));

    // Caret 20 falls inside "qzxqzxqzxq", which is marked but has no suggestions, so one disabled
    // placeholder entry is shown.
    type(*item, item->rveAnswer->toPlainText(), 20);
    item->PopupMenu(item->pmAnswer);
    ASSERT_EQ(item->pmAnswer->actions().size(), 1);
    EXPECT_EQ(item->pmAnswer->actions()[0]->text(), QStringLiteral("（不需要更正）"));
    EXPECT_FALSE(item->pmAnswer->actions()[0]->isEnabled());

    type(*item, item->rveAnswer->toPlainText(), 3); // in "saw"
    // A correctly spelled word carries no mark, so the menu stays empty.
    item->PopupMenu(item->pmAnswer);
    EXPECT_TRUE(item->pmAnswer->isEmpty());

    // The marks are not part of the document.
    type(*item, QStringLiteral("I saw teh cat 和 qzxqzxqzxq."), 0);
    QByteArray withMarks;
    // The modified flag is cleared so the check below shows that clearing and restarting live
    // spelling leave the document unmodified.
    item->rveAnswer->document()->setModified(false);
    item->ClearLiveSpelling(item->rveAnswer);
    item->StartLiveSpelling(item->rveAnswer);
    ASSERT_TRUE(item->rveAnswer->saveBlob(&withMarks));
    EXPECT_EQ(withMarks, before);
    EXPECT_FALSE(item->rveAnswer->document()->isModified());
}

TEST_F(QuestionItemTest, DictionariesComeFromTheProgramFolder)
{
    // The tests run in the build folder, which has no custom/ of its own.
    ASSERT_FALSE(QFile::exists(QDir::current().filePath("custom/en_US.dic")));
    auto item = newItem();
    // The dictionaries are found in the program folder's custom/, where SetUp copied them. Every
    // item returns the same shared checker.
    EXPECT_TRUE(item->SpellCheck()->waitForLoaded()) << item->SpellCheck()->errorString().toStdString();
    EXPECT_EQ(item->SpellCheck(), SharedSpellChecker());
    EXPECT_EQ(newItem()->SpellCheck(), item->SpellCheck());
}

TEST_F(QuestionItemTest, MissingDictionaryIsReportedWhenLiveSpellingStarts)
{
    // With the .dic file gone, starting live spelling shows one message naming it and leaves live
    // spelling off for that editor.
    QFile::remove(appPath.file("custom/en_US.dic"));
    auto item = newItem();
    item->StartLiveSpelling(item->rveQuestion);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("en_US.dic")) << dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(item->IsLiveSpelling(item->rveQuestion));
}

TEST_F(QuestionItemTest, EditingTheTypesReloadsTheListsOfAllItems)
{
    auto first = newItem();
    auto second = newItem();
    // The dialog is closed with its Cancel button, yet both items, including the one that did not
    // open it, get the new list and show its first type.
    whenModal<TfrmSysParams>([](TfrmSysParams* dlg) {
        dlg->mmoParams->setPlainText(QStringLiteral("语法\n新 题型"));
        dlg->btnCancel->click();
    });
    first->btnEditConst->click();
    const QStringList expected = {QStringLiteral("语法"), QStringLiteral("新 题型")};
    for (TfraQuestionItem* item : {first.get(), second.get()}) {
        QStringList listed;
        for (int i = 0; i < item->cbbQuesType->count(); ++i)
            listed.append(item->cbbQuesType->itemText(i));
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(item->QuesType(), QStringLiteral("语法"));
    }
}

TEST_F(QuestionItemTest, TabChangeAndWordCompletionHooks)
{
    auto item = newItem();
    QSignalSpy tabs(item.get(), &TfraQuestionItem::OnSetRveAction);
    // Changing tab emits OnSetRveAction once and makes the annex the current editor.
    item->pcQuestionItem->setCurrentIndex(2);
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(item->CurRve(), item->rveAnnex);

    const QStringList words = {"apple"};
    // The completer is given the address of words, which lives until the test ends.
    WordCompleter completer(&words, item.get(), WordCompleter::Options());
    // SetAutoComplete attaches the completer to all three editors, and CloseAutoComplete detaches
    // it from all three.
    item->SetAutoComplete(&completer);
    for (RichEditor* rve : {item->rveQuestion, item->rveAnswer, item->rveAnnex})
        EXPECT_TRUE(completer.isAttached(rve));
    item->CloseAutoComplete();
    for (RichEditor* rve : {item->rveQuestion, item->rveAnswer, item->rveAnnex})
        EXPECT_FALSE(completer.isAttached(rve));
}

// The three documents lie flat on the system's active-border colour, without a
// border, in the module as the pupil sees it and in either skin.
TEST_F(QuestionItemTest, DocumentsLieFlatOnTheActiveBorderColour)
{
    // The expected colour is fixed, so all three looks must produce the same grey.
    const QColor activeBorder(0xb4, 0xb4, 0xb4);
    for (const char* skin : {"", "Metropolis.skinres", "MetropolisDark.skinres"}) {
        QString sheet;
        // For the first entry no file is read, and an empty stylesheet is applied.
        if (*skin) {
            QFile file(sourceDir() + QStringLiteral("/resources/custom/") + QLatin1String(skin));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            sheet = QString::fromUtf8(file.readAll());
        }
        SetApplicationSkin(*qApp, sheet);
        TfraModuleQuestionInput module;
        module.resize(1024, 768);
        module.InitModuleLayout();
        module.show();
        TfraQuestionItem* item = module.CreateQuestion();
        for (RichEditor* rve : {item->rveQuestion, item->rveAnswer, item->rveAnnex}) {
            item->pcQuestionItem->setCurrentWidget(rve->parentWidget());
            // Events are processed so the newly current tab is laid out before its editor is
            // grabbed.
            QApplication::processEvents();
            EXPECT_EQ(rve->frameWidth(), 0) << skin << " " << rve->objectName().toStdString();
            const QImage paper = rve->grab().toImage();
            // Six pixels are checked: corners, middles of the edges and the centre, so a frame or
            // a different paper fails.
            ASSERT_FALSE(paper.isNull());
            // Edges and middle alike: no frame of another colour.
            for (const QPoint p : {QPoint(0, 0), QPoint(paper.width() - 1, paper.height() - 1),
                                   QPoint(0, paper.height() / 2), QPoint(paper.width() - 1, 5),
                                   QPoint(paper.width() / 2, paper.height() - 1), paper.rect().center()})
                EXPECT_EQ(QColor(paper.pixel(p)), activeBorder)
                    << skin << " " << rve->objectName().toStdString() << " at " << p.x() << "," << p.y();
        }
    }
    // The skin is application-wide state, so it is reset for the tests that follow.
    qApp->setStyleSheet(QString());
    qApp->setPalette(qApp->style()->standardPalette());
}
