#pragma once

#include <QString>
#include <QStringList>

// Everything that asks the user or waits goes through this service, so that a
// test can answer a dialog and see what was asked. The program installs the
// Qt implementation; tests install a fake.
class DialogService {
public:
    enum class Icon { Error, Warning, Information };
    // Results as the message boxes report them.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;
    static constexpr int mrYes = 6;
    static constexpr int mrNo = 7;

    virtual ~DialogService() = default;
    // Yes/No buttons when yesNo, else a single OK.
    virtual int messageBox(const QString& title, const QString& text, Icon icon, bool yesNo) = 0;
    // Returns false when cancelled.
    virtual bool inputBox(const QString& caption, const QString& prompt, QString& text) = 0;
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& fileName, const QString& filter) = 0;
    virtual QString existingDirectory(const QString& caption, const QString& dir) = 0;
    // The sliding alert of the data module (3 seconds).
    virtual void alert(const QString& caption, const QString& text, int picture) = 0;
    // A pause between steps that keeps the window answering.
    virtual void pause(int milliseconds) = 0;
};

DialogService& dialogs();
// Installs a service (not owned); nullptr restores the Qt one.
void setDialogs(DialogService* service);
