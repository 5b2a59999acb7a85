#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reading back what the RTF writer wrote: its pictures directly, and the whole
// file through pandoc's RTF reader, as another program would.

struct RtfPicture {
    QString kind; // "pngblip", "jpegblip"
    QByteArray bytes;
    int widthTwips = 0;
    int heightTwips = 0;
};
QList<RtfPicture> rtfPictures(const QString& rtf);

struct PandocDoc {
    QStringList paragraphs; // top-level paragraphs with more than blanks, inline text joined
    QList<QList<QStringList>> tables; // rows of cell texts
    int images = 0;
};
bool pandocAvailable();
// Fails the calling test (and returns what it has) when pandoc cannot read the file.
PandocDoc pandocRead(const QString& rtfFile);

// A stretch of text as pandoc reads it, with the inline formats around it
// ("Strong", "Emph", "Underline", "Strikeout", ...), outermost first; from
// paragraphs and table cells alike, in document order.
struct PandocRun {
    QString text;
    QStringList marks;
};
// Fails the calling test (and returns what it has) when pandoc cannot read the file.
QList<PandocRun> pandocRuns(const QString& rtfFile);
