#pragma once

class QAbstractItemView;
class QModelIndex;
class QWidget;

// F2 is also a capture key, grabbed for the whole desktop: a grid or tree
// offers it as its edit key only while no capture key takes it. Presses F2
// on `cell` under each pair of capture keys; `away` takes the focus before
// each press so that the grid gets it anew, as after the pupil's click elsewhere.
void ExpectF2EditsOnlyWhileNoCaptureKeyTakesIt(QAbstractItemView* grid, QWidget* away, const QModelIndex& cell);
