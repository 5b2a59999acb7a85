/*
 * Defines the document export fixture and helpers that read a QTextDocument or a PDF back as plain
 * text. SetUp resets the global options, creates the database in the temporary program folder,
 * builds a TdmMain over it, and then drops any messages raised during start. TearDown deletes the
 * data module. addQuestion and exec use that module's connection, so they work only between SetUp
 * and TearDown.
 */
#include "tests/docexport/DocExportFixture.h"

#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "platform/richtext/RtBlob.h"

#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

void DocExportFixture::SetUp()
{
    *IniOptions = TIniOptions();
    appPath.createDatabase();
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
    // A missing skin is reported at start; the tests look at their own messages.
    dialogs.messages.clear();
}

void DocExportFixture::TearDown()
{
    delete dmMain;
    dmMain = nullptr;
}

void DocExportFixture::exec(const QString& sql, const QVariantList& params)
{
    dmMain->conMain.exec(sql, params);
}

qint64 DocExportFixture::addQuestion(const QString& id, const QString& question, const QString& answer, const QString& annex)
{
    // A null text stores an empty byte array. Any other text, even an empty one, becomes a
    // one-paragraph RtDocument serialised by RtBlob.
    const auto blob = [](const QString& text) {
        if (text.isNull())
            return QVariant(QByteArray());
        RtDocument doc;
        doc.addText(text, 0, 0);
        return QVariant(RtBlob::save(doc));
    };
    exec(QStringLiteral("insert into tb_question (id, lvl, question, answer, annex) values (?, 1, ?, ?, ?)"),
        {id, blob(question), blob(answer), blob(annex)});
    // The rowid is looked up by id after the insert rather than returned by it.
    return dmMain->conMain.scalar(QStringLiteral("select rowid from tb_question where id = ?"), {id}).toLongLong();
}

QList<QStringList> cellTexts(const QTextTable* table)
{
    QList<QStringList> rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QTextCursor cursor = cell.firstCursorPosition();
            // The selection spans from the cell's first to its last cursor position, so
            // selectedText covers every paragraph in the cell, joined by Unicode paragraph
            // separators.
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            row.append(cursor.selectedText());
        }
        rows.append(row);
    }
    return rows;
}

QList<QTextTable*> tables(const QTextDocument& doc)
{
    QList<QTextTable*> out;
    // Only direct children of the root frame are visited, so a table nested in a cell or another
    // frame is not returned.
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            out.append(t);
    return out;
}

QStringList paragraphTexts(const QTextDocument& doc)
{
    QStringList out;
    // Child frames are skipped. Object replacement characters, which stand for inline pictures,
    // are removed before empty paragraphs are dropped.
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (!it.currentFrame()) {
            QString text = it.currentBlock().text();
            text.remove(QChar::ObjectReplacementCharacter);
            if (!text.isEmpty())
                out.append(text);
        }
    return out;
}

QStringList pdfPages(const QString& file)
{
    QProcess p;
    // Needs pdftotext on the path. -raw keeps the content-stream order and "-" writes to standard
    // output, where form feeds separate the pages. If the program cannot start or runs past 30 s,
    // the output and the list are empty.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}
