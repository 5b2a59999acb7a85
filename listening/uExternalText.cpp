/*
 * Loads a file the user picks into an RtfReader::Result for an editor. LoadExternalText checks the
 * file size and tries the RTF reader on the content. Anything that is not RTF falls back to
 * plainText, unless its name ends in rtf. Each bad status becomes a UserError. One final line
 * break is then dropped and the text length checked. DecodeTextFile picks the encoding of plain
 * text, and TextLines splits any text into lines.
 */
#include "listening/uExternalText.h"

#include "platform/error/UserError.h"
#include "platform/rtf/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

QString DecodeTextFile(const QByteArray& bytes)
{
    // Each byte-order mark is removed before decoding so it does not become a leading character.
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
    // Stateless strict decoding: any invalid UTF-8 sequence sets the error flag, and then GB18030
    // decodes the whole file.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return CodePage::decode(bytes, CodePage::Gb18030);
}

namespace {

// Removes one trailing '\n' from the last run and from the text, and drops the paragraph format
// that break would open while keeping at least one. For example, "a\n" ends as "a" with one
// paragraph.
RtfReader::Result withoutFinalBreak(RtfReader::Result text)
{
    QList<RtfReader::Run>& runs = text.runs;
    if (!runs.isEmpty() && runs.last().text.endsWith(QLatin1Char('\n'))) {
        runs.last().text.chop(1);
        if (runs.last().text.isEmpty())
            runs.removeLast();
        text.text.chop(1);
        if (text.paragraphs.size() > 1)
            text.paragraphs.removeLast();
    }
    return text;
}

RtfReader::Result plainText(const QByteArray& bytes)
{
    QString text = DecodeTextFile(bytes);
    // CR LF is replaced first, then lone CR, so "a\r\nb\rc" becomes three lines, not four.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    RtfReader::Result result;
    result.text = text;
    if (!text.isEmpty())
        result.runs = {RtfReader::Run {text, {}}};
    // One default paragraph per line: n breaks give n+1 paragraphs.
    result.paragraphs = QList<RtfReader::ParaFormat>(text.count(QLatin1Char('\n')) + 1);
    return result;
}

} // namespace

RtfReader::Result LoadExternalText(const QString& fileName)
{
    QFile file(fileName);
    const QString name = QFileInfo(fileName).fileName();
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("无法读取文件“%1”：%2").arg(name, file.errorString()));
    // The size is checked before reading, so an oversized file is never read into memory.
    if (file.size() > MaxExternalFileSize)
        throw UserError(QStringLiteral("文件“%1”太大（超过 %2 MB），无法载入！")
                            .arg(name)
                            .arg(MaxExternalFileSize / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw UserError(QStringLiteral("无法读取文件“%1”：%2").arg(name, file.errorString()));

    // RTF is told by the content, whatever the name; a UTF-8 mark in front is
    // no part of the document. A file named ".rtf" that is none is refused.
    RtfReader::Result text = RtfReader::read(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    // Only a file not named .rtf is retried as plain text. A .rtf file that is not RTF keeps
    // NotRtf and is refused below.
    if (text.status == RtfReader::Status::NotRtf
        && QFileInfo(fileName).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) != 0)
        text = plainText(bytes);
    switch (text.status) {
    case RtfReader::Status::Ok:
        break;
    case RtfReader::Status::NotRtf:
        throw UserError(QStringLiteral("文件“%1”不是有效的 RTF 文档，无法载入！").arg(name));
    case RtfReader::Status::TooDeep:
        throw UserError(QStringLiteral("文件“%1”的 RTF 结构嵌套过深，无法载入！").arg(name));
    case RtfReader::Status::TooLarge:
        throw UserError(QStringLiteral("文件“%1”太大，无法载入！").arg(name));
    }
    text = withoutFinalBreak(std::move(text));
    // The limit applies to the decoded text, after the final break is dropped.
    if (text.text.size() > MaxExternalTextLength)
        throw UserError(QStringLiteral("文件“%1”的文字太长（超过 %2 个字符），无法载入！")
                            .arg(name)
                            .arg(MaxExternalTextLength));
    return text;
}

QStringList TextLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // A break at the end only ends the last line: "a\nb\n" gives a and b, and a lone "\n" gives
    // one empty line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
