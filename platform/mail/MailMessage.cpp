/*
 * Builds the bytes of a plain-text mail. Header values are flattened to one line by oneLine, and
 * the subject becomes RFC 2047 encoded words when it needs them. Body lines are cut below the SMTP
 * line limit, and an attachment is appended to the body as a UUE block. ComposeMail reads the
 * attachment before anything else, so a read failure returns false with *out untouched. It then
 * writes the headers, a blank line and the body in that order, each line ending in CR LF.
 */
#include "platform/mail/MailMessage.h"

#include "platform/error/FileProblem.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QByteArray CrLf("\r\n");

// Example: "Re:\r\n  hello " becomes "Re: hello": CR goes, LF turns into a space and the ends are
// trimmed, so a value cannot start a new header line.
QString oneLine(QString value)
{
    value.remove(QLatin1Char('\r'));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value.trimmed();
}

// An RFC 2047 text: plain when it is printable ASCII, else Base64 encoded
// words of at most 45 source bytes each (whole characters), folded.
QByteArray encodedHeaderText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    bool ascii = true;
    for (const char c : utf8)
        ascii = ascii && c >= 0x20 && c < 0x7F;
    // "=?" forces encoding even for plain ASCII, so a subject that merely looks like an encoded
    // word is not decoded by the reader; "Report" stays as it is.
    if (ascii && !utf8.contains("=?"))
        return utf8;
    QByteArray out;
    qsizetype at = 0;
    while (at < utf8.size()) {
        qsizetype end = qMin(at + 45, utf8.size());
        // Backs up while the byte at end is a UTF-8 continuation byte, so the cut lands before a
        // lead byte; with three-byte characters, 45 bytes hold 15 whole characters.
        while (end < utf8.size() && (uchar(utf8[end]) & 0xC0) == 0x80)
            --end; // never split a character
        if (!out.isEmpty())
            out += "\r\n ";
        // A full 45-byte chunk gives a word of 10 + 60 + 2 = 72 characters; each word after the
        // first starts a folded line with CR LF and a space.
        out += "=?utf-8?B?" + utf8.mid(at, end - at).toBase64() + "?=";
        at = end;
    }
    return out;
}

QByteArray rfc2822Date(const QDateTime& now)
{
    // Minutes east of UTC: 480 gives "+0800" and -330 gives "-0530"; the C locale keeps day and
    // month names in English.
    const int offset = now.offsetFromUtc() / 60;
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1()
        + QStringLiteral("%1%2%3").arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
              .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
              .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0')).toLatin1();
}

char uuChar(int sixBits)
{
    return sixBits == 0 ? '`' : char(sixBits + 0x20);
}

// Splits a body line so that no line passes the 998 bytes SMTP allows,
// between whole characters.
QList<QByteArray> bodyLine(const QString& line)
{
    constexpr qsizetype Max = 990;
    QByteArray utf8 = line.toUtf8();
    QList<QByteArray> parts;
    // Example: a 2000-byte line gives parts of 990, 990 and 20 bytes; an empty line still gives
    // one empty part, so blank lines stay.
    while (utf8.size() > Max) {
        qsizetype cut = Max;
        while ((uchar(utf8[cut]) & 0xC0) == 0x80)
            --cut;
        parts.append(utf8.left(cut));
        utf8.remove(0, cut);
    }
    parts.append(utf8);
    return parts;
}

} // namespace

QStringList SplitAddressList(const QString& text)
{
    QStringList addresses;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[,;]")))) {
        const QString address = oneLine(part);
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

QByteArray UuEncode(const QByteArray& data, const QString& fileName)
{
    QByteArray out = "begin 644 " + oneLine(fileName).toUtf8() + CrLf;
    for (qsizetype at = 0; at < data.size(); at += 45) {
        const QByteArray chunk = data.mid(at, 45);
        // Each line starts with its byte count as a character: 45 gives 'M', and a last chunk of
        // 10 bytes gives '*'.
        out += uuChar(int(chunk.size()));
        // Three bytes become four characters; a short last group is padded with zero bytes, which
        // the count character lets the decoder drop.
        for (qsizetype i = 0; i < chunk.size(); i += 3) {
            const uchar a = uchar(chunk[i]);
            const uchar b = i + 1 < chunk.size() ? uchar(chunk[i + 1]) : 0;
            const uchar c = i + 2 < chunk.size() ? uchar(chunk[i + 2]) : 0;
            out += uuChar(a >> 2);
            out += uuChar(((a << 4) | (b >> 4)) & 0x3F);
            out += uuChar(((b << 2) | (c >> 6)) & 0x3F);
            out += uuChar(c & 0x3F);
        }
        out += CrLf;
    }
    out += "`" + CrLf + "end" + CrLf;
    return out;
}

bool ComposeMail(const MailMessage& message, QByteArray* out, QString* error)
{
    QByteArray attachment;
    if (!message.attachmentFile.isEmpty()) {
        QFile file(message.attachmentFile);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("附件") + FileReadProblem(message.attachmentFile) + QStringLiteral("。");
            return false;
        }
        attachment = file.readAll();
    }

    QStringList recipients;
    for (const QString& r : message.recipients)
        recipients.append(oneLine(r));
    const QString from = oneLine(message.from);
    const QString domain = from.contains(QLatin1Char('@')) ? from.section(QLatin1Char('@'), -1) : QStringLiteral("localhost");

    QByteArray mail;
    mail += "Date: " + rfc2822Date(QDateTime::currentDateTime()) + CrLf;
    mail += "From: " + from.toUtf8() + CrLf;
    mail += "To: " + recipients.join(QStringLiteral(", ")).toUtf8() + CrLf;
    mail += "Subject: " + encodedHeaderText(oneLine(message.subject)) + CrLf;
    mail += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + domain.toUtf8() + ">" + CrLf;
    mail += "MIME-Version: 1.0" + CrLf;
    mail += "Content-Type: text/plain; charset=utf-8" + CrLf;
    mail += "Content-Transfer-Encoding: 8bit" + CrLf;
    mail += CrLf;
    for (const QString& line : message.bodyLines)
        for (const QByteArray& part : bodyLine(line))
            mail += part + CrLf;
    if (!message.attachmentFile.isEmpty())
        mail += CrLf + UuEncode(attachment, QFileInfo(message.attachmentFile).fileName());
    *out = mail;
    return true;
}
