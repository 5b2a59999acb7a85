#pragma once

#include <QtGlobal>
#include <Qt>

// The X keysym that produces KEY unshifted (lower-case letters), or 0 for a key
// that cannot serve as a global hot key.
quint32 x11KeySym(Qt::Key key);
// The same for a key of the numeric pad.
quint32 x11KeypadKeySym(Qt::Key key);
