#pragma once

#include <QWidget>
#include <exception>
#include <functional>

class QVBoxLayout;
class TActionList;
class TFlowToolBar;
class TPropertyStore;

// The base frame of the module pages and of the export frame: a docked
// toolbar at the top that wraps its items onto several lines, an action list,
// a layout store, and the event through which a module asks the main window to
// switch the global capture hot keys off (0) and on (1).
class TfraModuleBase : public QWidget {
    Q_OBJECT
public:
    explicit TfraModuleBase(QWidget* parent = nullptr);
    ~TfraModuleBase() override;

    // The module's set-up; the main window runs it once right after creating
    // the frame.
    virtual void InitModuleLayout() = 0;

    // Raises OnChangeCaptureState. Modules raise 0 before a modal window during
    // which the capture keys must not fire and 1 after it closes; the base
    // never raises it. Use TCaptureStateGuard rather than calling this in pairs.
    void RaiseChangeCaptureState(int iState);

    // The frame's layout: the dock first, the module's own content below it.
    QVBoxLayout* moduleLayout() const { return m_layout; }

signals:
    void OnChangeCaptureState(int iState);

protected:
    QWidget* barDockCtrlModule;
    TFlowToolBar* barModuleBase;
    TActionList* actlstModule;
    TPropertyStore* propertiesStoreModule;

private:
    QVBoxLayout* m_layout;
};

// Switches the capture hot keys off for its lifetime: raises 0 on creation and
// 1 on destruction, also when an exception leaves the scope, so an error in the
// modal window never leaves the keys off. Switching them on again never throws:
// its own error is shown, or, while another error is already leaving the
// scope (the one to report), logged.
class TCaptureStateGuard {
public:
    explicit TCaptureStateGuard(TfraModuleBase* module);
    explicit TCaptureStateGuard(std::function<void(int)> raise);
    ~TCaptureStateGuard();
    TCaptureStateGuard(const TCaptureStateGuard&) = delete;
    TCaptureStateGuard& operator=(const TCaptureStateGuard&) = delete;

private:
    std::function<void(int)> m_raise;
    int m_uncaught;
};
