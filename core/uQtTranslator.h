#pragma once

#include <QTranslator>

class QCoreApplication;

// Qt's own texts (standard dialogs, context menus, file lists) in Chinese:
// Debian's catalogues for the Qt modules the program uses, then the few texts
// those catalogues lack (Qt 6 moved them to contexts the 6.4 catalogue does
// not have yet), which this translator supplies.
class TQtTextsTranslator : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
        int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs Debian's catalogues and the translator above on the application.
void InstallQtTranslations(QCoreApplication& app);
