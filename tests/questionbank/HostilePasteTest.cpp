// A damaged or hostile document from the clipboard or from a stored question
// row reaches the same decoder: it is refused, and nothing is lost.
#include "tests/questionbank/QuestionBankFixture.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtTextStyles.h"
#include "questionbank/uFraQuestionItem.h"

#include <QApplication>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QClipboard>
#include <QMimeData>
#include <memory>

namespace {

QByteArray blobOf(const QCborMap& element)
{
    // The literal contains a zero byte; a QByteArray built from a plain char pointer would stop
    // there, so the explicit length 6 keeps the whole header. The element becomes the only entry
    // of the "body" array.
    return QByteArray("TVRT\x00\x01", 6)
        + QCborValue(QCborMap {{QStringLiteral("body"), QCborArray {element}}}).toCbor();
}

QCborMap table(qint64 rows, qint64 cols, const QCborMap& cell)
{
    // A "tbl" element with the given row and column counts and a single cell.
    return {{QStringLiteral("k"), QStringLiteral("tbl")}, {QStringLiteral("rows"), rows},
        {QStringLiteral("cols"), cols}, {QStringLiteral("cells"), QCborArray {cell}}};
}

// Blobs under 100 bytes that crashed or stalled the program before.
QList<QByteArray> hostileBlobs()
{
    // A cell at the largest qint64 row with a row span of 2, so row plus span overflows.
    const QCborMap spanOverflow {{QStringLiteral("r"), std::numeric_limits<qint64>::max()}, {QStringLiteral("c"), 0},
        {QStringLiteral("rs"), 2}};
    const QCborMap overlap {{QStringLiteral("r"), 0}, {QStringLiteral("c"), 0}};
    QCborMap overlapping = table(2, 2, overlap);
    // Two cells at the same position in a 2 by 2 table.
    overlapping.insert(QStringLiteral("cells"), QCborArray {overlap, overlap});
    // Covered in order: the span overflow, a 2^32 by 2^32 table, a 4000 by 4000 table of sixteen
    // million cells, a "p" element with "lht" 99, and the overlapping cells.
    return {
        blobOf(table(1, 1, spanOverflow)),
        blobOf(table(qint64(1) << 32, qint64(1) << 32, overlap)),
        blobOf(table(4000, 4000, overlap)),
        blobOf({{QStringLiteral("k"), QStringLiteral("p")}, {QStringLiteral("lht"), 99}}),
        blobOf(overlapping),
    };
}

class HostilePasteTest : public QuestionBankFixture {
protected:
    std::unique_ptr<TfraQuestionItem> newItem()
    {
        // A fresh item with the default text styles, so no test sees another's state.
        auto item = std::make_unique<TfraQuestionItem>();
        item->InitQuestionItemLayout(RtTextStyles::defaults());
        return item;
    }
};

} // namespace

TEST_F(HostilePasteTest, PastingAHostileBlobIntoAQuestionChangesNothing)
{
    auto item = newItem();
    item->rveQuestion->setPlainText(QStringLiteral("my question"));
    for (const QByteArray& blob : hostileBlobs()) {
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(RichEditor::MimeType), blob);
        QApplication::clipboard()->setMimeData(mime);
        // canPaste must accept the MIME type so that paste really reaches the decoder; the text
        // must then be unchanged.
        ASSERT_TRUE(item->rveQuestion->canPaste());
        item->rveQuestion->paste();
        EXPECT_EQ(item->rveQuestion->toPlainText(), QStringLiteral("my question"));
    }
}

TEST_F(HostilePasteTest, AQuestionRowHoldingAHostileBlobIsReportedAndKept)
{
    for (const QByteArray& blob : hostileBlobs()) {
        // The table is emptied each round so that row Q1 holds only this blob.
        exec("delete from tb_question");
        exec("insert into tb_question (id, lvl, packId, posId, quesType, question) values ('Q1', 1, 'P', 'Q1', '语法', ?)",
            {blob});
        // Cleared so that exactly one report per load can be asserted.
        dialogs.messages.clear();
        auto item = newItem();
        item->LoadData("Q1");
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("文档数据已损坏")))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(item->rveQuestion->toPlainText().isEmpty());
        // Only the description changes, yet saving must write the question column back byte for
        // byte as it was stored.
        item->setDescription(QStringLiteral("改了描述"));
        ASSERT_TRUE(item->Save("-1"));
        EXPECT_EQ(scalar("select question from tb_question where id='Q1'").toByteArray(), blob);
    }
}
