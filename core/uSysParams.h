#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QTabBar;

// "系统参数设置": edits the configured lists of grades, semesters and
// question types, one item per line. It changes only IniOptions; the caller
// decides whether the lookup lists are reloaded.
class TfrmSysParams : public QDialog {
    Q_OBJECT
public:
    // aIndex is the tab shown first (0 grades, 1 semesters, 2 question
    // types); any other value shows the first tab.
    TfrmSysParams(QWidget* AOwner, int aIndex);

    // The memo's lines as the list they stand for: no lines for an empty memo,
    // and a line break at the very end opens no further item.
    static QStringList memoLines(const QString& text);

    QTabBar* tabCtrlParams;
    QPlainTextEdit* mmoParams;
    QPushButton* btnCancel;
    int tabIndex;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    // Before the selected tab changes: the memo goes back to the tab's list.
    void tabCtrlParamsChanging(int leaving);
    // After it changed: the memo shows the selected tab's list.
    void tabCtrlParamsChange();
    void btnCancelClick();
    void attachEvents(bool attached) { m_eventsAttached = attached; }

    bool m_eventsAttached = false;
    int m_shownTab = -1;
};
