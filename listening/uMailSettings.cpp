#include "listening/uMailSettings.h"

#include "core/uIniOptions.h"

TMailSettings MailSettingsFromOptions(const TIniOptions& options)
{
    return TMailSettings{options.EmailRec, options.EmailSend, options.Emailsmtp, DecodeEmailPassword(options.EmailSendPWD)};
}

QString EncodeEmailPassword(const QString& password)
{
    return QString::fromLatin1(password.toLocal8Bit().toBase64());
}

QString DecodeEmailPassword(const QString& stored)
{
    // The lenient decoder skips CR, LF and anything else outside the alphabet.
    return QString::fromLocal8Bit(QByteArray::fromBase64(stored.toLatin1()));
}
