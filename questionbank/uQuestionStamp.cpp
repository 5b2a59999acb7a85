/*
 * Builds a SHA-256 digest over six question columns, read in a fixed order, from a dataset row.
 * Each value goes in after a null marker and its byte length. StoredQuestionStamp runs the same
 * digest on a fresh select of the row by id.
 */
#include "questionbank/uQuestionStamp.h"

#include "core/uDMMain.h"
#include "platform/db/Dataset.h"

#include <QCryptographicHash>
#include <memory>

namespace {

const char* const stampedFields[] = {"description", "lvl", "quesType", "question", "answer", "annex"};

} // namespace

QByteArray QuestionStamp(const Dataset& row)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* field : stampedFields) {
        const QVariant value = row.value(QLatin1String(field));
        // Each value with its length, so that no two rows share a digest by
        // moving text from one column to the next.
        const QByteArray bytes = value.isNull() ? QByteArray()
            : value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                       : value.toString().toUtf8();
        // The marker tells a null apart from an empty value; both have zero bytes and a length of
        // 0.
        hash.addData(value.isNull() ? QByteArrayView("N") : QByteArrayView("V"));
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return hash.result();
}

QByteArray StoredQuestionStamp(const QString& id)
{
    std::unique_ptr<Dataset> q(OpenSQL(
        QStringLiteral("select description, lvl, quesType, question, answer, annex from tb_question where id = ?"), {id}));
    // An empty result never equals a real digest, which is always 32 bytes.
    return q->isEmpty() ? QByteArray() : QuestionStamp(*q);
}
