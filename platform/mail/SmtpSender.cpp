/*
 * Sends a composed message through libcurl's SMTP support. SendMail checks its input, loads the
 * library and configures one easy handle. It streams the message through readMessage and turns a
 * failing CURLcode into a Chinese message with failureText. The recipient list, the upload state
 * and the error buffer are handed to libcurl as pointers, so they stay on the stack until
 * easyPerform returns and are freed only after it. SmtpAccountFromServer splits the user's
 * "host:port" text beforehand.
 */
#include "platform/mail/SmtpSender.h"

#include "platform/mail/CurlLibrary.h"

#include <cstring>

namespace {

struct Upload {
    const QByteArray* data;
    qsizetype at = 0;
};

size_t readMessage(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    // Copies at most size * count bytes from the current position, and returns 0 once at reaches
    // the end, which libcurl takes as the end of the upload. Example: with 16384-byte requests, a
    // 20000-byte message goes as 16384, then 3616, then 0.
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
    // "Ann <ann@x>" gives "<ann@x>", and a bare "ann@x" also gives "<ann@x>"; CR and LF are
    // removed so the address stays on one SMTP command line.
    if (open >= 0 && close > open)
        a = a.mid(open + 1, close - open - 1);
    a.remove(QLatin1Char('\r'));
    a.remove(QLatin1Char('\n'));
    return "<" + a.trimmed().toUtf8() + ">";
}

QString serverName(const SmtpAccount& account)
{
    return QStringLiteral("%1:%2").arg(account.host).arg(account.port);
}

// What went wrong, for the pupil: in Chinese, naming the server where it
// matters. curl's own text is English and says no more than its code.
QString failureText(CURLcode code, const SmtpAccount& account, const char* detail)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("找不到邮件服务器“%1”，请检查 smtp 地址是否正确。").arg(account.host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接邮件服务器 %1，请检查 smtp 地址和网络。").arg(serverName(account));
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("邮件服务器 %1 长时间没有响应。").arg(serverName(account));
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("邮件服务器 %1 拒绝登录，请检查发送邮箱和密码。").arg(serverName(account));
    case CURLE_USE_SSL_FAILED:
        // No STARTTLS offered, or refused: the login would go in the clear.
        return QStringLiteral("邮件服务器 %1 不提供安全连接（SSL/TLS），为保护密码，邮件没有发出。\n"
                              "请在“详细设置”中改用支持加密的 smtp 服务器，或在地址后加上加密端口，例如“%2:465”。")
            .arg(serverName(account), account.host);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("无法与邮件服务器 %1 建立安全连接（证书不可信或加密失败）。").arg(serverName(account));
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UPLOAD_FAILED: {
        // A refusal carries the server's reply code ("RCPT failed: 550").
        const QString text = QString::fromUtf8(detail);
        static const char* const steps[][2] = {{"MAIL", "发件人"}, {"RCPT", "收件人"}, {"DATA", "邮件内容"}};
        for (const auto& step : steps) {
            if (text.startsWith(QLatin1String(step[0]) + QLatin1String(" failed"))) {
                // Takes everything after the first colon, so "RCPT failed: 550" gives "550".
                const QString reply = text.section(QLatin1Char(':'), 1).trimmed();
                return QStringLiteral("邮件服务器 %1 拒绝了%2（回复代码 %3）。")
                    .arg(serverName(account), QString::fromUtf8(step[1]), reply);
            }
        }
        return QStringLiteral("与邮件服务器 %1 的连接中断，邮件没有发出。").arg(serverName(account));
    }
    default:
        return QStringLiteral("邮件没有发出：与邮件服务器 %1 通信失败（错误代码 %2）。").arg(serverName(account)).arg(int(code));
    }
}

} // namespace

SmtpAccount SmtpAccountFromServer(const QString& server)
{
    SmtpAccount account;
    account.host = server.trimmed();
    const qsizetype colon = account.host.lastIndexOf(QLatin1Char(':'));
    // colon > 0 skips a leading colon, and the port is taken only when it parses as 1 to 65535.
    // Example: "mail.x:465" gives host "mail.x" and port 465, while "mail.x:abc" stays whole as
    // the host with port 25.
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
    SmtpResult result;
    // These checks come before easyInit, so an early return leaves no handle to clean up.
    if (account.host.isEmpty()) {
        result.error = QStringLiteral("没有设置 smtp 服务器，请在“详细设置”中填写。");
        return result;
    }
    if (recipients.isEmpty()) {
        result.error = QStringLiteral("没有设置接收邮箱，请在“详细设置”中填写。");
        return result;
    }
    const CurlLibrary* api = curlLibrary();
    if (!api) {
        result.error = QStringLiteral("无法加载发送邮件的组件（libcurl.so.4），请安装 libcurl4。");
        return result;
    }
    CURL* curl = api->easyInit();
    if (!curl) {
        result.error = QStringLiteral("无法启动发送邮件的组件。");
        return result;
    }

    // Only port 465 starts with TLS (smtps). Any other port opens plain smtp, where
    // CURLOPT_USE_SSL decides: TRY uses STARTTLS when it is offered, and ALL fails with
    // CURLE_USE_SSL_FAILED when it is not.
    const bool implicitTls = account.port == 465;
    const QByteArray url = (implicitTls ? "smtps://" : "smtp://") + account.host.toUtf8() + ":" + QByteArray::number(account.port);
    // A login with an empty password carries no secret; none is made.
    const bool login = !account.user.isEmpty() && !account.password.isEmpty();
    const QByteArray user = account.user.toUtf8();
    QByteArray password = account.password.toUtf8();
    const QByteArray sender = bracketed(from);
    const QByteArray caFile = account.caFile.toLocal8Bit();
    curl_slist* rcpt = nullptr;
    for (const QString& r : recipients)
        rcpt = api->slistAppend(rcpt, bracketed(r).constData());
    Upload upload{&message};
    char errorText[CURL_ERROR_SIZE] = {};

    api->easySetopt(curl, CURLOPT_URL, url.constData());
    api->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // The password never crosses the network in the clear: with a login,
    // STARTTLS is required, and a server without it gets nothing.
    if (!implicitTls)
        api->easySetopt(curl, CURLOPT_USE_SSL, long(login ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // When empty, libcurl's default certificate authorities apply.
    if (!caFile.isEmpty())
        api->easySetopt(curl, CURLOPT_CAINFO, caFile.constData());
    if (login) {
        api->easySetopt(curl, CURLOPT_USERNAME, user.constData());
        api->easySetopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    api->easySetopt(curl, CURLOPT_MAIL_FROM, sender.constData());
    api->easySetopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    api->easySetopt(curl, CURLOPT_UPLOAD, 1L);
    api->easySetopt(curl, CURLOPT_READFUNCTION, &readMessage);
    api->easySetopt(curl, CURLOPT_READDATA, &upload);
    // Declares the exact size up front, matching what readMessage will deliver.
    api->easySetopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    api->easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals, for example for name-resolution timeouts, which matters in
    // a program with more than one thread.
    api->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easySetopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled server ends the send; a slow but moving upload does not.
    api->easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together these abort with CURLE_OPERATION_TIMEDOUT when fewer than 1 byte per second moves
    // for 120 seconds in a row.
    api->easySetopt(curl, CURLOPT_LOW_SPEED_TIME, 120L);

    const CURLcode code = api->easyPerform(curl);
    result.ok = code == CURLE_OK;
    if (!result.ok)
        result.error = failureText(code, account, errorText);
    api->slistFreeAll(rcpt);
    api->easyCleanup(curl);
    // Overwrites this function's UTF-8 copy of the password once the handle is gone.
    password.fill('\0');
    return result;
}
