// tolvarn-mkdb <database file> [<schema.sql>]
//
// Creates a new encrypted database from the schema script. The key comes from
// TOLVARN_DB_KEY, or is the program's default key. An existing file is never
// touched, so running the install step again cannot harm a pupil's data.

#include "platform/db/DbError.h"
#include "platform/db/SqlConnection.h"
#include "core/uConst.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

int fail(const QString& message)
{
    err() << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        err() << "用法：tolvarn-mkdb <数据库文件> [<schema.sql>]" << Qt::endl;
        return 2;
    }

    const QString dbFile = QFileInfo(args.at(1)).absoluteFilePath();
    const QString schemaFile = args.size() == 3
        ? args.at(2)
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("schema.sql"));

    // QFileInfo::exists() is false for a dangling symbolic link, which SQLite would follow.
    if (QFileInfo(dbFile).exists() || QFileInfo(dbFile).isSymLink())
        return fail(QStringLiteral("数据库文件已存在，未作任何改动：%1").arg(QDir::toNativeSeparators(dbFile)));

    QFile schema(schemaFile);
    if (!schema.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取建库脚本：%1（%2）").arg(QDir::toNativeSeparators(schemaFile), schema.errorString()));
    const QString script = QString::fromUtf8(schema.readAll());
    if (script.trimmed().isEmpty())
        return fail(QStringLiteral("建库脚本为空：%1").arg(QDir::toNativeSeparators(schemaFile)));

    QByteArray key = qgetenv("TOLVARN_DB_KEY");
    if (key.isEmpty())
        key = QByteArray(DefaultDatabaseKey);

    try {
        SqlConnection::createEncrypted(dbFile, key, script);
    } catch (const DbError& e) {
        return fail(QStringLiteral("创建数据库失败：%1").arg(e.message()));
    }

    QTextStream(stdout) << QStringLiteral("已创建数据库：%1").arg(QDir::toNativeSeparators(dbFile)) << Qt::endl;
    return 0;
}
