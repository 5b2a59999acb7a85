// tolvarn-mkdb [--help] [--] <database file> [<schema.sql>]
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

const char Usage[] = "用法：tolvarn-mkdb <数据库文件> [<schema.sql>]";

// Misuse: the usage on the error channel, and a failing exit.
int misuse(const QString& why)
{
    err() << why << Qt::endl << QString::fromUtf8(Usage) << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Options are never file names: "--help" must not become a database.
    // After "--" every argument is a file, for a name that starts with "-".
    QStringList files;
    bool optionsEnded = false;
    for (const QString& arg : app.arguments().mid(1)) {
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
            QTextStream(stdout) << QString::fromUtf8(Usage) << Qt::endl
                                << QStringLiteral("按建库脚本创建加密的数据库；密钥取自环境变量 TOLVARN_DB_KEY，未设置时用程序的默认密钥。已有的文件不会被改动。")
                                << Qt::endl;
            return 0;
        } else if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return misuse(QStringLiteral("未知选项：%1").arg(arg));
        } else {
            files.append(arg);
        }
    }
    if (files.isEmpty())
        return misuse(QStringLiteral("缺少数据库文件。"));
    if (files.size() > 2)
        return misuse(QStringLiteral("参数过多：%1").arg(files.mid(2).join(QLatin1Char(' '))));

    const QString dbFile = QFileInfo(files.at(0)).absoluteFilePath();
    const QString schemaFile = files.size() == 2
        ? files.at(1)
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
