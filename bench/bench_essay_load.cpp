// bench-libs: tolvarn_listening
//
// Loads the largest RTF file the short-essay editor accepts, written as
// LibreOffice writes Chinese (a run for every change of script and look), into
// the editor, and compares it with putting the same text into the editor as
// plain text. The load must stay under a second; the program fails otherwise.

#include "listening/uEditorLines.h"
#include "listening/uExternalText.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <algorithm>

#include "BenchTimer.h"

namespace {

QByteArray chineseRtf(qsizetype size)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n";
    const char* const words[] = {"{\\dbch\\ab\\dbch \\u20013\\'3f\\u25991\\'3f}", "{\\loch plain words }",
        "{\\dbch\\afs40\\dbch \\u22823\\'3f\\u23383\\'3f}", "{\\loch\\i italic }", "{\\dbch \\'c4\\'e3\\'ba\\'c3}"};
    int i = 0;
    while (out.size() < size - 64) {
        out += words[i % 5];
        if (++i % 12 == 0)
            out += "\\par\n";
    }
    return out + "\\par}";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("essay.rtf"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(chineseRtf(MaxExternalTextSize)) < 0)
            return 2;
    }
    QTextEdit editor;
    double best = 1e9, anchor = 1e9;
    for (int run = 0; run < 3; ++run) {
        Timer t;
        const QList<RtfReader::Run> runs = LoadExternalText(file);
        const double read = t.ms();
        SetEditorRuns(&editor, runs);
        best = std::min(best, t.ms());
        QString text;
        for (const RtfReader::Run& r : runs)
            text += r.text;
        out << "read " << read << " ms, into the editor " << t.ms() - read << " ms (" << runs.size() << " runs, "
            << text.size() << " characters)\n";
        Timer a;
        editor.setPlainText(text);
        anchor = std::min(anchor, a.ms());
    }
    out << "largest accepted file (" << MaxExternalTextSize / 1024 << " KiB): " << best << " ms; plain text anchor "
        << anchor << " ms; ratio " << best / anchor << "\n";
    return best < 1000 ? 0 : 1;
}
