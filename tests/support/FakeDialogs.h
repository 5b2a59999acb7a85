#pragma once

#include "core/uDialogs.h"

#include <QList>
#include <QStringList>

// Records what the code asked and answers from queues set up by the test.
// Installed for its lifetime.
class FakeDialogs : public DialogService {
public:
    struct Message {
        QString title;
        QString text;
        Icon icon;
        bool yesNo;
    };
    struct Alert {
        QString caption;
        QString text;
        int picture;
    };

    FakeDialogs();
    ~FakeDialogs() override;

    QList<Message> messages;
    QList<Alert> alerts;
    QStringList inputPrompts;
    // The file dialogs asked for, in order.
    struct FileRequest {
        QString caption;
        QString fileName;
        QString filter;
    };
    QList<FileRequest> fileRequests;
    QList<int> pauses;

    // Answers used in order; when empty: Yes/OK, input cancelled, no file.
    QList<int> messageAnswers;
    QList<QString> inputAnswers; // a null QString means cancel
    QStringList fileAnswers;

    int messageBox(const QString& title, const QString& text, Icon icon, bool yesNo) override;
    bool inputBox(const QString& caption, const QString& prompt, QString& text) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& fileName, const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    void alert(const QString& caption, const QString& text, int picture) override;
    void pause(int milliseconds) override;

private:
    QString nextFile();
};
