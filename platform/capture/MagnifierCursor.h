#pragma once

#include <QCursor>

// A magnifying glass with a plus sign in its lens, the hot spot in the centre
// of the lens: the pointer of the capture window.
QCursor MagnifierCursor();
