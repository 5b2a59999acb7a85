#pragma once

#include <QAbstractItemView>
#include <QObject>

// The platform's edit key (F2) edits a list's cell only while no capture key
// takes it: a capture key is grabbed for the whole desktop, so offering it as
// the edit key would start a capture instead. The other triggers stay; the
// choice is made again each time the list gets the focus, as the capture keys
// may have been changed meanwhile.
class TEditKeyTriggers : public QObject {
public:
    TEditKeyTriggers(QAbstractItemView* view, QAbstractItemView::EditTriggers others);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    QAbstractItemView* m_view;
    QAbstractItemView::EditTriggers m_others;
};
