// bench-libs: tolvarn_listening
//
// Loads the longest text the short-essay editor accepts, from an RTF file written as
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

// An RTF document whose text is `length` characters long, the final break
// included.
QByteArray chineseRtf(qsizetype length)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n";
    const struct {
        const char* rtf;
        int characters;
    } words[] = {{"{\\dbch\\ab\\dbch \\u20013\\'3f\\u25991\\'3f}", 2}, {"{\\loch plain words }", 12},
        {"{\\dbch\\afs40\\dbch \\u22823\\'3f\\u23383\\'3f}", 2}, {"{\\loch\\i italic }", 7},
        {"{\\dbch \\'c4\\'e3\\'ba\\'c3}", 2}};
    qsizetype characters = 0;
    for (int i = 0; characters + 12 + 1 < length;) {
        out += words[i % 5].rtf;
        characters += words[i % 5].characters;
        if (++i % 12 == 0) {
            out += "\\par\n";
            ++characters;
        }
    }
    out += QByteArray(length - 1 - characters, 'x');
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
        if (!f.open(QIODevice::WriteOnly) || f.write(chineseRtf(MaxExternalTextLength)) < 0)
            return 2;
    }
    QTextEdit editor;
    double best = 1e9, anchor = 1e9;
    for (int run = 0; run < 3; ++run) {
        Timer t;
        const RtfReader::Result loaded = LoadExternalText(file);
        const QList<RtfReader::Run>& runs = loaded.runs;
        const double read = t.ms();
        SetEditorText(&editor, loaded);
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
    out << "longest accepted text (" << MaxExternalTextLength << " characters): " << best << " ms; plain text anchor "
        << anchor << " ms; ratio " << best / anchor << "\n";
    return best < 1000 ? 0 : 1;
}
