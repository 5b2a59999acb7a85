#pragma once

#include "platform/db/SqlConnection.h"
#include "core/uConst.h"

#include <QFile>

// A new, empty encrypted database made from the project's schema, as the
// install step makes it.
inline void createBenchDatabase(const QString& fileName)
{
    QFile schema(QStringLiteral(TOLVARN_SOURCE_DIR "/resources/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("schema.sql not found");
    SqlConnection::createEncrypted(fileName, DefaultDatabaseKey, QString::fromUtf8(schema.readAll()));
}
