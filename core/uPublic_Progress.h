#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The shared progress window: borderless, stays on top, a hint line and a bar
// with a marker at the highest position reached; centred on its owner (the
// main window) each time it shows. While shown it repaints as work runs but
// takes no clicks.
class TfrmPublic_Progress : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPublic_Progress(QWidget* parent = nullptr);

    // Sets the hint and the bar's maximum and starts the bar and its peak
    // marker at zero; does not show the window.
    void init(const QString& h, double max);
    void setPHint(const QString& hint);
    void StepIt();

    QString hint() const;
    int position() const;
    int maximum() const;
    // The highest position the bar has reached.
    int peak() const { return m_peak; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Lets pending messages run, so the window is up to date before it changes.
    void letMessagesRun();
    void repaintNow();
    QLabel* lblHint;
    QProgressBar* pBarMain;
    int m_peak = 0;
};

extern TfrmPublic_Progress* frmPublic_Progress;
