#pragma once

#include <QString>

class QImage;

// "另存为" of a picture: asks for a file among the picture formats that can be
// written (PNG first) and writes `picture` in the format of the file's
// extension. A name typed without an extension is saved as PNG, the format
// pictures are captured in. Failures are shown; true when the file was written.
bool SavePictureToFile(const QImage& picture, const QString& caption, const QString& suggestedName = QString());
