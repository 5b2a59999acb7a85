#include "platform/mail/SmtpSender.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace {

struct Upload {
    const QByteArray* data;
    qsizetype at = 0;
};

size_t readMessage(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const qsizetype n = qMin<qsizetype>(qsizetype(size * count), upload->data->size() - upload->at);
    memcpy(buffer, upload->data->constData() + upload->at, size_t(n));
    upload->at += n;
    return size_t(n);
}

QByteArray bracketed(const QString& address)
{
    QString a = address.trimmed();
    const qsizetype open = a.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = a.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close > open)
        a = a.mid(open + 1, close - open - 1);
    a.remove(QLatin1Char('\r'));
    a.remove(QLatin1Char('\n'));
    return "<" + a.trimmed().toUtf8() + ">";
}

} // namespace

SmtpAccount SmtpAccountFromServer(const QString& server)
{
    SmtpAccount account;
    account.host = server.trimmed();
    const qsizetype colon = account.host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const int port = account.host.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536) {
            account.port = port;
            account.host.truncate(colon);
        }
    }
    return account;
}

SmtpResult SendMail(const SmtpAccount& account, const QString& from, const QStringList& recipients, const QByteArray& message)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    SmtpResult result;
    if (account.host.isEmpty()) {
        result.error = QStringLiteral("no SMTP server is set");
        return result;
    }
    if (recipients.isEmpty()) {
        result.error = QStringLiteral("no recipient is set");
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("cannot start the mail client");
        return result;
    }

    const bool implicitTls = account.port == 465;
    const QByteArray url = (implicitTls ? "smtps://" : "smtp://") + account.host.toUtf8() + ":" + QByteArray::number(account.port);
    const QByteArray user = account.user.toUtf8();
    QByteArray password = account.password.toUtf8();
    const QByteArray sender = bracketed(from);
    const QByteArray caFile = account.caFile.toLocal8Bit();
    curl_slist* rcpt = nullptr;
    for (const QString& r : recipients)
        rcpt = curl_slist_append(rcpt, bracketed(r).constData());
    Upload upload{&message};
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (!implicitTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, sender.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled server ends the send; a slow but moving upload does not.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 120L);

    const CURLcode code = curl_easy_perform(curl);
    result.ok = code == CURLE_OK;
    if (!result.ok)
        result.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    password.fill('\0');
    return result;
}
