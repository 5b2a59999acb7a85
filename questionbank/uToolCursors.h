#pragma once

#include "questionbank/uPictureModel.h"

#include <QCursor>

// The pointer shape of a picture tool. Qt has no pen, crop-mark or
// arrow-with-rectangle pointer: those are drawn here, black on a white edge
// so that they show on dark and light pictures alike.
QCursor ToolCursor(TToolCursor c);
