/*
 * Builds the common frame for module pages: a vertical layout with no margins whose first item is
 * a dock holding the wrapping toolbar, plus an action list and a property store owned by the
 * frame. Modules report the capture hot-key state through RaiseChangeCaptureState, and
 * TCaptureStateGuard pairs those calls: it raises 0 when created and 1 when its scope ends.
 */
#include "core/uFraModuleBase.h"

#include "core/uActionList.h"
#include "core/uFlowToolBar.h"
#include "core/uGuard.h"
#include "core/uPropertyStore.h"

#include <QPointer>
#include <QVBoxLayout>

TfraModuleBase::TfraModuleBase(QWidget* parent)
    : QWidget(parent)
{
    QFont frameFont(QStringLiteral("宋体"));
    frameFont.setPixelSize(16);
    setFont(frameFont);

    // moduleLayout() hands out this layout, and subclasses add their content below the dock.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    barDockCtrlModule = new QWidget(this);
    barDockCtrlModule->setObjectName(QStringLiteral("barDockCtrlModule"));
    barDockCtrlModule->setMinimumHeight(26);
    auto* dockLayout = new QVBoxLayout(barDockCtrlModule);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    barModuleBase = new TFlowToolBar(QStringLiteral("工具栏"), barDockCtrlModule);
    barModuleBase->setObjectName(QStringLiteral("barModuleBase"));
    QFont barFont(QStringLiteral("Microsoft YaHei UI"));
    barFont.setPixelSize(12);
    barModuleBase->setFont(barFont);
    dockLayout->addWidget(barModuleBase);
    m_layout->addWidget(barDockCtrlModule);

    actlstModule = new TActionList(QStringLiteral("actlstModule"), this);
    propertiesStoreModule = new TPropertyStore(QStringLiteral("propertiesStoreModule"), this);
    propertiesStoreModule->setStorageName(QStringLiteral("propertiesStoreModule"));
}

TfraModuleBase::~TfraModuleBase() = default;

void TfraModuleBase::RaiseChangeCaptureState(int iState)
{
    emit OnChangeCaptureState(iState);
}

TCaptureStateGuard::TCaptureStateGuard(TfraModuleBase* module)
    : TCaptureStateGuard([m = QPointer<TfraModuleBase>(module)](int state) {
        if (m)
            m->RaiseChangeCaptureState(state);
    })
{
}

TCaptureStateGuard::TCaptureStateGuard(std::function<void(int)> raise)
    : m_raise(std::move(raise))
    , m_uncaught(std::uncaught_exceptions())
{
    m_raise(0);
}

TCaptureStateGuard::~TCaptureStateGuard()
{
    // When more exceptions are in flight than at creation, an exception escaping this destructor
    // would end the program, so a failure to raise 1 is only logged.
    if (std::uncaught_exceptions() > m_uncaught) {
        try {
            m_raise(1);
        } catch (...) {
            qWarning("tolvarn: the capture keys could not be switched on again: %s",
                qPrintable(ErrorText(std::current_exception())));
        }
        return;
    }
    // On a normal exit, RunGuarded handles any error from the raise, so the destructor does not
    // throw.
    RunGuarded([this] { m_raise(1); });
}
