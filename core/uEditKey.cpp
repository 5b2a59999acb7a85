/*
 * Toggles F2 editing: the constructor strips EditKeyPressed from the fixed triggers, and update
 * adds it back while the options are unloaded or F2 is no capture key.
 */
#include "core/uEditKey.h"

#include "core/uCaptureKeys.h"
#include "core/uIniOptions.h"

#include <QEvent>

TEditKeyTriggers::TEditKeyTriggers(QAbstractItemView* view, QAbstractItemView::EditTriggers others)
    : QObject(view)
    , m_view(view)
    , m_others(others & ~QAbstractItemView::EditKeyPressed)
{
    update();
    view->installEventFilter(this);
}

bool TEditKeyTriggers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::FocusIn)
        update();
    // Always false, so the focus event still reaches the view.
    return false;
}

void TEditKeyTriggers::update()
{
    QAbstractItemView::EditTriggers triggers = m_others;
    if (!IniOptions || !IsCaptureKey(*IniOptions, Qt::Key_F2, Qt::NoModifier))
        triggers |= QAbstractItemView::EditKeyPressed;
    m_view->setEditTriggers(triggers);
}
