/*
 * Declares the Qt-widget implementation of DialogService, overriding its message, input, file,
 * folder, alert and pause requests.
 */
#pragma once

#include "core/uDialogs.h"

// The real dialogs of the running program.
class QtDialogService : public DialogService {
public:
    int messageBox(const QString& title, const QString& text, Icon icon, bool yesNo) override;
    bool inputBox(const QString& caption, const QString& prompt, QString& text) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& fileName, const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    void alert(const QString& caption, const QString& text, int picture) override;
    // Waits the given milliseconds while the program keeps handling events.
    void pause(int milliseconds) override;
};
