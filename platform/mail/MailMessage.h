#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A plain-text mail in utf-8 with at most one file attached inline in the UUE
// encoding ("begin 644 name" ... "end"), as mail programs have long shown it.
struct MailMessage {
    QString from;
    QStringList recipients;
    QString subject;
    QStringList bodyLines;
    QString attachmentFile; // empty for none
};

// The addresses of an address list text, separated by commas or semicolons.
QStringList SplitAddressList(const QString& text);

// The whole message as sent, lines ending in CR LF. Header values lose any CR
// and LF, so no text can add a header. False (with *error) when the attachment
// cannot be read.
bool ComposeMail(const MailMessage& message, QByteArray* out, QString* error);

// The UUE block of one file: "begin 644 <name>", lines of 45 bytes, "`", "end".
QByteArray UuEncode(const QByteArray& data, const QString& fileName);
