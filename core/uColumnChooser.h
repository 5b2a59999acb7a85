#pragma once

#include <QList>

class QHeaderView;
class QPoint;

// The column chooser of a grid's header: a menu at `globalPos` that ticks the
// shown ones of `columns` (logical indexes, offered with their captions) and
// shows or hides a column as the pupil ticks it. The last shown column stays.
void ShowColumnChooser(QHeaderView* header, const QList<int>& columns, const QPoint& globalPos);
