#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <sys/stat.h>
#include <unistd.h>

// A folder in which nothing may be created, renamed or removed, even by root
// (who ignores modes): made immutable then. effective() says whether it took.
class WriteProtectedFolder {
public:
    explicit WriteProtectedFolder(const QString& folder)
        : m_folder(folder)
    {
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        if (::geteuid() == 0)
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
    }
    ~WriteProtectedFolder()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_folder});
        ::chmod(QFile::encodeName(m_folder).constData(), 0700);
    }
    WriteProtectedFolder(const WriteProtectedFolder&) = delete;
    WriteProtectedFolder& operator=(const WriteProtectedFolder&) = delete;
    bool effective() const { return ::geteuid() != 0 || m_immutable; }

private:
    QString m_folder;
    bool m_immutable = false;
};
