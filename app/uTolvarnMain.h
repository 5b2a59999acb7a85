#pragma once

#include <QWidget>

class QLabel;

// The main window of the program.
class TfrmTolvarnMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTolvarnMain(QWidget* parent = nullptr);
    ~TfrmTolvarnMain() override;

    // "%s  %s": the application title, two blanks and the product version.
    static QString TitleText(const QString& applicationTitle, const QString& version);
    QString title() const;

private:
    void FormCreate();
    void FormDestroy();
    QLabel* m_title = nullptr;
};

extern TfrmTolvarnMain* frmTolvarnMain;
