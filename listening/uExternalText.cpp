#include "listening/uExternalText.h"

#include "platform/error/UserError.h"
#include "platform/rtf/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

QString DecodeTextFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringConverter::Utf16LE);
        return utf16.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringConverter::Utf16BE);
        return utf16.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return CodePage::decode(bytes, CodePage::Gb18030);
}

namespace {

QList<RtfReader::Run> withoutFinalBreak(QList<RtfReader::Run> runs)
{
    if (!runs.isEmpty() && runs.last().text.endsWith(QLatin1Char('\n'))) {
        runs.last().text.chop(1);
        if (runs.last().text.isEmpty())
            runs.removeLast();
    }
    return runs;
}

} // namespace

QList<RtfReader::Run> LoadExternalText(const QString& fileName)
{
    QFile file(fileName);
    const QString name = QFileInfo(fileName).fileName();
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("无法读取文件“%1”：%2").arg(name, file.errorString()));
    if (file.size() > MaxExternalTextSize)
        throw UserError(QStringLiteral("文件“%1”太大（超过 %2 MB），无法载入！")
                            .arg(name)
                            .arg(MaxExternalTextSize / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw UserError(QStringLiteral("无法读取文件“%1”：%2").arg(name, file.errorString()));

    if (QFileInfo(fileName).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) != 0) {
        QString text = DecodeTextFile(bytes);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return withoutFinalBreak({RtfReader::Run{text, {}}});
    }
    const RtfReader::Result rtf = RtfReader::read(bytes);
    switch (rtf.status) {
    case RtfReader::Status::Ok:
        return withoutFinalBreak(rtf.runs);
    case RtfReader::Status::NotRtf:
        throw UserError(QStringLiteral("文件“%1”不是有效的 RTF 文档，无法载入！").arg(name));
    case RtfReader::Status::TooDeep:
        throw UserError(QStringLiteral("文件“%1”的 RTF 结构嵌套过深，无法载入！").arg(name));
    case RtfReader::Status::TooLarge:
        break;
    }
    throw UserError(QStringLiteral("文件“%1”太大，无法载入！").arg(name));
}

QStringList TextLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
