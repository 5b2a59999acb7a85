/*
 * Gives each test its own temporary program folder, with custom/ and tmp/ inside it, and points
 * TOLVARN_APPPATH at it until the object is destroyed. createDatabase builds the encrypted
 * database file there from the source tree's schema, which sourceDir finds.
 */
#include "tests/support/TempAppPath.h"

#include "platform/db/SqlConnection.h"
#include "core/uConst.h"

#include <QDir>
#include <QFile>

TempAppPath::TempAppPath()
{
    // Whether the variable was set is kept apart from its value, so the destructor can tell an
    // unset variable from an empty one and restore it exactly.
    m_hadPrevious = qEnvironmentVariableIsSet("TOLVARN_APPPATH");
    m_previous = qgetenv("TOLVARN_APPPATH");
    QDir dir(m_dir.path());
    dir.mkpath(QStringLiteral("custom"));
    dir.mkpath(QStringLiteral("tmp"));
    qputenv("TOLVARN_APPPATH", path().toLocal8Bit());
}

TempAppPath::~TempAppPath()
{
    if (m_hadPrevious)
        qputenv("TOLVARN_APPPATH", m_previous);
    else
        qunsetenv("TOLVARN_APPPATH");
}

QString TempAppPath::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TempAppPath::file(const QString& relative) const
{
    return path() + relative;
}

QString TempAppPath::createDatabase() const
{
    QFile schema(sourceDir() + QStringLiteral("/resources/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("resources/schema.sql is missing");
    const QString fileName = file(QString::fromUtf8(DBFileName));
    SqlConnection::createEncrypted(fileName, QByteArray(DefaultDatabaseKey), QString::fromUtf8(schema.readAll()));
    return fileName;
}

QString sourceDir()
{
    const QString dir = qEnvironmentVariable("TOLVARN_SOURCE_DIR");
    // An unset or empty variable falls back to the compile-time default.
    return dir.isEmpty() ? QStringLiteral(TOLVARN_SOURCE_DIR_DEFAULT) : dir;
}

QString fixturePath(const QString& relative)
{
    return sourceDir() + QStringLiteral("/tests/fixtures/") + relative;
}
