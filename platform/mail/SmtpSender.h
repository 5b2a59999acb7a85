#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Where and as whom mail is sent. The password is a secret: it goes to the
// server only and never into an error text or a log.
struct SmtpAccount {
    QString host;
    int port = 25;
    QString user;
    QString password;
    // A certificate (authority) file to trust for TLS, for a server with a
    // private certificate; empty: the system's authorities.
    QString caFile;
};

// "host" or "host:port" as the user types the server; port 25 when none.
SmtpAccount SmtpAccountFromServer(const QString& server);

struct SmtpResult {
    bool ok = false;
    QString error;
};

// Sends one composed message over SMTP: TLS from the start on port 465,
// otherwise STARTTLS whenever the server offers it. Logs in when a user and a
// password are given (a refused login fails the send), and then only over
// TLS: a server that offers no STARTTLS gets neither the login nor the
// message. Blocks until the server has taken the message or refused it.
SmtpResult SendMail(const SmtpAccount& account, const QString& from, const QStringList& recipients, const QByteArray& message);
