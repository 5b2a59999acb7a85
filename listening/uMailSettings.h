#pragma once

#include <QString>

class TIniOptions;

// The mail settings an audio job uses, taken when the job starts.
struct TMailSettings {
    QString receiver; // EmailRec, an address list
    QString sender; // EmailSend, also the login
    QString smtp; // Emailsmtp, "host" or "host:port"
    QString password; // EmailSendPWD decoded
};

TMailSettings MailSettingsFromOptions(const TIniOptions& options);

// EmailSendPWD: the password's bytes in the system encoding, in Base64. Written
// on one line, so the INI value holds it whole; line breaks in an older value
// are skipped when it is read.
QString EncodeEmailPassword(const QString& password);
QString DecodeEmailPassword(const QString& stored);
