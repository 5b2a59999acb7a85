/*
 * Parses an RTF byte stream into plain text with per-run character formats and per-line paragraph
 * formats, in a single pass with no recursion. Parser::next() splits the input into tokens
 * (braces, control words, symbols, \'hh bytes, plain characters), and run() dispatches each one,
 * pushing a copy of GroupState on '{' and restoring it on '}', so that destination, formatting and
 * code page all fall back when a group ends. Text reaches m_text and m_runs through appendChar,
 * appendText and appendByte. Code-page bytes wait in m_pending until flushBytes decodes them, so
 * every step that changes the format, font or code page must flush first. The font and colour
 * tables fill lookups that later \f and \cf words read, and endParagraph and finish give each line
 * of the text its paragraph format.
 */
#include "platform/rtf/RtfReader.h"

#include "platform/rtf/CodePage.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Where the characters of the current group go; it is part of GroupState, so a destination ends
// with the group that opened it.
enum class Dest : unsigned char {
    Text,      // text of the document
    FontTable, // read for the code pages of the fonts
    ColorTable, // read for the colours that \cfN picks
    Skip,      // read for its structure only
};

// Which script the font words that follow name the font of: \loch and \hich
// the Western one, \dbch the one of Chinese text.
enum class RunType : unsigned char { Loch, Hich, Dbch };

// Everything a '{' saves and a '}' restores. handleWord only ever changes m_state, so a property
// set inside a group is lost at its closing brace.
struct GroupState {
    Dest dest = Dest::Text;
    RunType runType = RunType::Loch;
    int uc = 1;        // fallback characters after \uN
    int codePage = 0;  // of the current font; 0: the document's
    bool inUpr = false; // inside \upr, whose \ud part holds the Unicode text
    bool rightToLeft = false; // after \rtlch: associated properties describe right-to-left text
    RtfReader::CharFormat format;
    RtfReader::ParaFormat para;
    RtfReader::TabStop::Kind tabKind = RtfReader::TabStop::Kind::Left; // of the next \tx
};

// Destinations whose text is not part of the document's text.
bool isSkippedDestination(const char* word)
{
    // A word found here switches the current group to Dest::Skip, which lasts until that group's
    // closing brace; the lookup is a linear strcmp scan.
    static const char* const names[] = {
        "stylesheet", "info", "pict", "object", "objdata", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "fldinst",
        "themedata", "colorschememapping", "datastore", "latentstyles", "listtable", "listoverridetable",
        "rsidtbl", "generator", "xmlnstbl", "mmathPr", "filetbl", "revtbl", "pgdsctbl", "nonshppict", "bkmkstart",
        "bkmkend", "xe", "tc", "txe", "private", "template", "docvar", "wgrffmtfilter", "fchars", "lchars",
        "pnseclvl", "pntext", "pntxta", "pntxtb", "listtext", "sp", "sn", "sv", "shpinst", "userprops",
        "blipuid", "passwordhash", "protusertbl", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
        "aftncn", "macpict", "wmetafile", "dibitmap", "wbitmap", "result", "nonesttables"};
    for (const char* name : names)
        if (std::strcmp(word, name) == 0)
            return true;
    return false;
}

// The character of \uN: N is a signed 16-bit number, so negative ones count
// from 65536; none beyond that range.
std::optional<QChar> unicodeWordChar(long param)
{
    const long v = param < 0 ? param + 65536 : param;
    if (v < 0 || v > 0xFFFF)
        return std::nullopt;
    return QChar(char16_t(v));
}

// A control word that stands for a character or a break.
const char16_t* textOfWord(const char* word)
{
    struct Entry {
        const char* name;
        const char16_t* text;
    };
    // Every break word maps to "\n", which emitText counts as a line; handleWord chops the cell's
    // "\t" before \row and \nestrow add theirs.
    static const Entry entries[] = {
        {"par", u"\n"}, {"line", u"\n"}, {"sect", u"\n"}, {"page", u"\n"}, {"row", u"\n"},
        {"tab", u"\t"}, {"cell", u"\t"}, {"nestcell", u"\t"}, {"nestrow", u"\n"}, {"emdash", u"\u2014"}, {"endash", u"\u2013"},
        {"emspace", u"\u2003"}, {"enspace", u"\u2002"}, {"qmspace", u"\u2005"}, {"bullet", u"\u2022"},
        {"lquote", u"\u2018"}, {"rquote", u"\u2019"}, {"ldblquote", u"\u201C"}, {"rdblquote", u"\u201D"},
    };
    for (const Entry& e : entries)
        if (std::strcmp(word, e.name) == 0)
            return e.text;
    return nullptr;
}

// The plain word of an associated character property ("ab" -> "b"), or null.
const char* associatedWord(const char* word)
{
    // The result points one character into the same static literal, so it stays valid; "af" yields
    // "f", which handleWord then treats as a font choice, and "afs" yields "fs".
    static const char* const words[] = {"ab", "ai", "aul", "auld", "auldb", "aulw", "aulnone", "astrike", "afs", "acf",
        "af"};
    for (const char* a : words)
        if (std::strcmp(word, a) == 0)
            return a + 1;
    return nullptr;
}

// Control characters are no text: only the breaks and tabs of the control
// words stand for any.
bool isStrayControl(QChar c)
{
    // Raw CR and LF never get this far because next() skips them, so any "\n" or "\t" seen here
    // came from a control word or from \<tab>; DEL (0x7F) is dropped as well.
    return (c.unicode() < 0x20 && c != u'\n' && c != u'\t') || c.unicode() == 0x7F;
}

// Returns -1 for a non-hex character, which next() uses to drop a broken \' escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Keeps a pointer into the caller's QByteArray, so that array must outlive run(); no state is
// reset, so each Parser is used for a single run().
class Parser {
public:
    explicit Parser(const QByteArray& rtf)
        : m_data(rtf.constData())
        , m_size(rtf.size())
    {
    }

    RtfReader::Result run();

private:
    // Tokens.
    enum class Kind { End, Open, Close, Word, Symbol, Hex, Char };
    // word holds at most 32 letters plus the terminator; next() drops any letters beyond 32.
    struct Token {
        Kind kind = Kind::End;
        char word[33] = {};
        bool hasParam = false;
        long param = 0;
        char ch = 0;        // Symbol and Char
        unsigned char byte = 0; // Hex
    };
    Token next();

    void handleWord(const Token& t);
    void appendText(const QString& text);
    void appendChar(QChar c);
    void appendByte(unsigned char byte);
    void flushBytes();
    // Every paragraph ended so far gets a format for each of its lines.
    void endParagraph();
    bool handleParagraphWord(const char* w, const Token& t);
    void fontTableWord(const char* w, const Token& t, bool starred);
    void fontNameChar(QChar c);
    void endFontName();
    void useFont(int font, bool eastAsian);
    RtfReader::Result finish(RtfReader::Result result);
    // Example: a font whose \fcharset134 yields 936 decodes in 936, while a font with no code-page
    // entry uses the \ansicpg value, or 1252 by default.
    int currentCodePage() const { return m_state.codePage ? m_state.codePage : m_docCodePage; }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    QString m_text;
    QList<RtfReader::Run> m_runs;
    // Bytes are decoded together only while they share one code page, so a double-byte character
    // written as two \'hh escapes becomes one character rather than two broken ones.
    QByteArray m_pending; // code-page bytes not yet decoded
    int m_pendingCodePage = 0;
    // Counts tokens, not characters; run() checks it before dispatching any token.
    int m_skipFallback = 0; // characters of a \uN fallback still to drop
    bool m_starred = false;  // "\*" seen: the next destination is skipped when unknown

    int m_docCodePage = CodePage::Western;
    int m_defaultFont = -1;
    // Stays -1 until the font table's first \fN, and \fcharset and \cpg are ignored until then.
    int m_tableFont = -1; // the font being read in the font table
    QHash<int, int> m_fontCodePage;
    QHash<int, QString> m_fontNames;
    QString m_fontName;        // of the font being read in the font table
    QByteArray m_fontNameBytes; // its code-page bytes not yet decoded
    static constexpr int MaxFontName = 128;
    // m_lineFormats trails m_lineBreaks until endParagraph brings it level.
    qsizetype m_lineBreaks = 0; // "\n" in the text so far
    QList<RtfReader::ParaFormat> m_lineFormats;
    // The colour table; entry 0 is usually "auto" (no colour).
    struct TableColor {
        bool set = false;
        unsigned int rgb = 0;
    };
    // Indexed by the N of \cfN; the entry for N is whatever was read before the (N+1)th ';' of the
    // table.
    QList<TableColor> m_colors;
    TableColor m_nextColor;
    static constexpr int MaxColors = 4096;
    // Adds decoded text in the format of the text being read.
    void emitText(const QString& text);
    bool handleFormatWord(const char* w, const Token& t);
};

// Returns Kind::End once the input runs out. CR and LF in the text are ignored, a backslash
// followed by CR or LF counts as \par, and a control word takes an optional '-', its digits and a
// single delimiting space.
Parser::Token Parser::next()
{
    Token t;
    while (m_pos < m_size) {
        const char c = m_data[m_pos++];
        switch (c) {
        case '{':
            t.kind = Kind::Open;
            return t;
        case '}':
            t.kind = Kind::Close;
            return t;
        case '\r':
        case '\n':
            continue;
        case '\\':
            break;
        default:
            t.kind = Kind::Char;
            t.ch = c;
            return t;
        }
        if (m_pos >= m_size)
            return t; // a lone backslash at the end
        const char d = m_data[m_pos];
        if (!isLetter(d)) {
            ++m_pos;
            if (d == '\'') {
                const int hi = m_pos < m_size ? hexValue(m_data[m_pos]) : -1;
                const int lo = m_pos + 1 < m_size ? hexValue(m_data[m_pos + 1]) : -1;
                if (hi < 0 || lo < 0) {
                    // Example: "\'4z" has hi 4 and lo -1, so the '4' is skipped and 'z' is read
                    // next as text; "\'zz" skips nothing more, and both letters stay as text.
                    m_pos += hi >= 0 ? 1 : 0; // a broken escape is dropped, with the digit it has
                    continue;
                }
                m_pos += 2;
                t.kind = Kind::Hex;
                t.byte = static_cast<unsigned char>(hi * 16 + lo);
                return t;
            }
            if (d == '\r' || d == '\n') {
                t.kind = Kind::Word;
                std::strcpy(t.word, "par");
                return t;
            }
            t.kind = Kind::Symbol;
            t.ch = d;
            return t;
        }
        int n = 0;
        while (m_pos < m_size && isLetter(m_data[m_pos])) {
            if (n < 32)
                t.word[n++] = m_data[m_pos];
            ++m_pos;
        }
        t.word[n] = 0;
        bool negative = false;
        // The '-' is taken as a sign only when a digit follows; otherwise it stays in the input as
        // the next character.
        if (m_pos < m_size && m_data[m_pos] == '-' && m_pos + 1 < m_size && m_data[m_pos + 1] >= '0'
            && m_data[m_pos + 1] <= '9') {
            negative = true;
            ++m_pos;
        }
        long value = 0;
        while (m_pos < m_size && m_data[m_pos] >= '0' && m_data[m_pos] <= '9') {
            t.hasParam = true;
            // Example: \bin12345678901 accumulates 123456789 after nine digits, and the remaining
            // digits are consumed but ignored, so the value stays far below the range of long.
            if (value < 100000000L) // larger parameters are clamped, never overflow
                value = value * 10 + (m_data[m_pos] - '0');
            ++m_pos;
        }
        t.param = negative ? -value : value;
        // Only one space is the word's delimiter; a second space is read as text.
        if (m_pos < m_size && m_data[m_pos] == ' ')
            ++m_pos;
        t.kind = Kind::Word;
        return t;
    }
    return t;
}

// Decodes all pending bytes as a single string in the code page they were collected under, then
// emits them in the current format.
void Parser::flushBytes()
{
    if (m_pending.isEmpty())
        return;
    const QString decoded = CodePage::decode(m_pending, m_pendingCodePage);
    m_pending.clear();
    emitText(decoded);
}

void Parser::emitText(const QString& rawText)
{
    // The input is const, so stray control characters are removed from a copy, and only when at
    // least one is present.
    QString text = rawText;
    if (std::any_of(text.cbegin(), text.cend(), isStrayControl))
        text.removeIf(isStrayControl);
    if (text.isEmpty())
        return;
    // The count feeds endParagraph, which gives every line its paragraph format.
    m_lineBreaks += text.count(QLatin1Char('\n'));
    m_text += text;
    // The whole CharFormat is compared, font families included, so neighbouring text with equal
    // formatting merges into a single run.
    if (!m_runs.isEmpty() && m_runs.last().format == m_state.format)
        m_runs.last().text += text;
    else
        m_runs.append({text, m_state.format});
}

void Parser::appendText(const QString& text)
{
    flushBytes();
    emitText(text);
}

void Parser::appendChar(QChar c)
{
    flushBytes();
    // Fast path that avoids building a QString; "\n" and stray controls take the slow path so that
    // the line count stays right and strays are removed.
    if (!m_runs.isEmpty() && m_runs.last().format == m_state.format && !isStrayControl(c) && c != u'\n') {
        m_text += c;
        m_runs.last().text += c;
        return;
    }
    emitText(QString(c));
}

bool Parser::handleFormatWord(const char* w, const Token& t)
{
    static const char* const words[] = {"b", "i", "ul", "uld", "uldb", "ulw", "ulth", "uldash", "ulwave", "ulnone",
        "strike", "striked", "fs", "cf"};
    bool known = false;
    for (const char* word : words)
        known = known || std::strcmp(w, word) == 0;
    if (!known)
        return false;
    flushBytes(); // bytes read so far keep the format they were read in
    RtfReader::CharFormat& f = m_state.format;
    // \b and \b1 turn bold on and \b0 turns it off; the other toggles follow the same rule.
    const bool on = !t.hasParam || t.param != 0;
    if (std::strcmp(w, "b") == 0)
        f.bold = on;
    else if (std::strcmp(w, "i") == 0)
        f.italic = on;
    else if (std::strcmp(w, "ul") == 0 || std::strcmp(w, "uld") == 0 || std::strcmp(w, "uldb") == 0
             || std::strcmp(w, "ulw") == 0 || std::strcmp(w, "ulth") == 0 || std::strcmp(w, "uldash") == 0
             || std::strcmp(w, "ulwave") == 0)
        f.underline = on;
    else if (std::strcmp(w, "ulnone") == 0)
        f.underline = false;
    else if (std::strcmp(w, "strike") == 0 || std::strcmp(w, "striked") == 0)
        f.strikeOut = on;
    else if (std::strcmp(w, "fs") == 0)
        f.halfPoints = t.param > 0 && t.param <= 3276 ? int(t.param) : 0;
    else if (std::strcmp(w, "cf") == 0) {
        // An index outside the table, or an entry with no colour words, gives hasColor false.
        const TableColor color = t.param >= 0 && t.param < m_colors.size() ? m_colors.at(t.param) : TableColor();
        f.hasColor = color.set;
        f.rgb = color.rgb;
    }
    return true;
}

void Parser::appendByte(unsigned char byte)
{
    const int codePage = currentCodePage();
    // A change of code page between two bytes forces the earlier bytes to decode on their own.
    if (!m_pending.isEmpty() && codePage != m_pendingCodePage)
        flushBytes();
    m_pendingCodePage = codePage;
    m_pending.append(char(byte));
}

void Parser::handleWord(const Token& t)
{
    const char* w = t.word;
    // \* applies only to the word right after it, so it is cleared here whatever that word turns
    // out to be.
    const bool starred = m_starred;
    m_starred = false;

    // Character and paragraph state that matters in every destination.
    if (std::strcmp(w, "uc") == 0) {
        m_state.uc = t.param < 0 ? 0 : int(qMin(t.param, 16L));
        return;
    }
    if (std::strcmp(w, "bin") == 0) {
        // Raw bytes follow; they are never text.
        const qsizetype n = t.param < 0 ? 0 : qsizetype(t.param);
        m_pos += qMin(n, m_size - m_pos);
        return;
    }

    if (m_state.dest == Dest::FontTable) {
        fontTableWord(w, t, starred);
        return;
    }

    if (m_state.dest == Dest::ColorTable) {
        const int value = int(qBound(0L, t.param, 255L));
        if (std::strcmp(w, "red") == 0) {
            m_nextColor.set = true;
            // Example: \red255\green128\blue0 builds 0xFF8000, each word masking only its own
            // byte. Any component marks the entry as set, while ";" on its own leaves the entry
            // unset.
            m_nextColor.rgb = (m_nextColor.rgb & 0x00FFFF) | unsigned(value) << 16;
        } else if (std::strcmp(w, "green") == 0) {
            m_nextColor.set = true;
            m_nextColor.rgb = (m_nextColor.rgb & 0xFF00FF) | unsigned(value) << 8;
        } else if (std::strcmp(w, "blue") == 0) {
            m_nextColor.set = true;
            m_nextColor.rgb = (m_nextColor.rgb & 0xFFFF00) | unsigned(value);
        } else if (starred || isSkippedDestination(w))
            m_state.dest = Dest::Skip;
        return;
    }

    if (std::strcmp(w, "ud") == 0 && m_state.inUpr) {
        m_state.dest = Dest::Text;
        return;
    }
    if (m_state.dest == Dest::Skip)
        return;

    // Text destination.
    if (std::strcmp(w, "fonttbl") == 0) {
        m_state.dest = Dest::FontTable;
        return;
    }
    if (std::strcmp(w, "colortbl") == 0) {
        m_state.dest = Dest::ColorTable;
        m_colors.clear();
        m_nextColor = {};
        return;
    }
    if (std::strcmp(w, "upr") == 0) {
        m_state.dest = Dest::Skip;
        m_state.inUpr = true;
        return;
    }
    // A nested table's row definition holds no text, only the \nestrow that
    // ends the row.
    if (std::strcmp(w, "nesttableprops") == 0)
        return;
    // Any word after \* that reaches this point is skipped, not only unknown ones.
    if (starred || isSkippedDestination(w)) {
        m_state.dest = Dest::Skip;
        return;
    }
    if (std::strcmp(w, "ansicpg") == 0) {
        if (t.param > 0)
            m_docCodePage = int(t.param);
        return;
    }
    if (std::strcmp(w, "ansi") == 0) {
        m_docCodePage = CodePage::Western;
        return;
    }
    if (std::strcmp(w, "mac") == 0) {
        m_docCodePage = 10000;
        return;
    }
    if (std::strcmp(w, "pc") == 0) {
        m_docCodePage = 437;
        return;
    }
    if (std::strcmp(w, "pca") == 0) {
        m_docCodePage = 850;
        return;
    }
    if (std::strcmp(w, "deff") == 0) {
        m_defaultFont = int(t.param);
        return;
    }
    if (std::strcmp(w, "rtlch") == 0 || std::strcmp(w, "ltrch") == 0) {
        m_state.rightToLeft = w[0] == 'r';
        return;
    }
    // Associated properties (\ab, \afs, ...) are what LibreOffice and Word
    // write for Chinese runs (\dbch): they act as the plain word, except
    // where they describe right-to-left text.
    const char* plain = w;
    // After \rtlch, words such as \ab or \af3 do nothing; after \ltrch or \plain, \ab acts as \b
    // and \af3 as \f3.
    if (const char* p = associatedWord(w)) {
        if (m_state.rightToLeft)
            return;
        plain = p;
    }
    if (std::strcmp(w, "loch") == 0 || std::strcmp(w, "hich") == 0 || std::strcmp(w, "dbch") == 0) {
        m_state.runType = w[0] == 'l' ? RunType::Loch : w[0] == 'h' ? RunType::Hich : RunType::Dbch;
        return;
    }
    if (std::strcmp(plain, "f") == 0) {
        // When the table gave no code page for the font this stores 0, so currentCodePage falls
        // back to the document's; pending bytes are flushed by appendByte when the next byte
        // arrives.
        m_state.codePage = m_fontCodePage.value(int(t.param), 0);
        useFont(int(t.param), m_state.runType == RunType::Dbch);
        return;
    }
    if (std::strcmp(w, "plain") == 0) {
        // Flushes first so that pending bytes keep the old format; the cleared fontFamily is
        // filled with the default font by finish.
        flushBytes();
        m_state.codePage = m_fontCodePage.value(m_defaultFont, 0);
        m_state.format = {};
        m_state.rightToLeft = false;
        m_state.runType = RunType::Loch;
        return;
    }
    if (handleParagraphWord(w, t))
        return;
    if (handleFormatWord(plain, t))
        return;
    if (std::strcmp(w, "u") == 0) {
        if (const auto c = unicodeWordChar(t.param))
            appendChar(*c);
        // Set even when N is out of range, so the fallback is still dropped.
        m_skipFallback = m_state.uc;
        return;
    }
    if (std::strcmp(w, "row") == 0 || std::strcmp(w, "nestrow") == 0) {
        // A row ends its last cell: the cell's tab becomes the line break.
        flushBytes();
        // Both m_text and the last run must end in a tab, which keeps the two in step. Example:
        // "a\cell b\cell\row" gives "a\tb\n".
        if (m_text.endsWith(QLatin1Char('\t')) && !m_runs.isEmpty() && m_runs.last().text.endsWith(QLatin1Char('\t'))) {
            m_text.chop(1);
            m_runs.last().text.chop(1);
            if (m_runs.last().text.isEmpty())
                m_runs.removeLast();
        }
    }
    if (const char16_t* text = textOfWord(w)) {
        appendText(QString::fromUtf16(text));
        // \line also adds "\n" but does not call endParagraph; its line gets the paragraph format
        // that is current at the next \par.
        if (std::strcmp(w, "par") == 0 || std::strcmp(w, "sect") == 0 || std::strcmp(w, "page") == 0
            || std::strcmp(w, "row") == 0 || std::strcmp(w, "nestrow") == 0)
            endParagraph();
    }
}

// A font the table does not name sets the family to empty; for Western text finish later replaces
// that with the default font.
void Parser::useFont(int font, bool eastAsian)
{
    // A font the table does not name is the document's default.
    const QString name = m_fontNames.value(font);
    QString& family = eastAsian ? m_state.format.eastAsianFontFamily : m_state.format.fontFamily;
    if (family == name)
        return;
    flushBytes(); // bytes read so far keep the font they were read in
    family = name;
}

void Parser::endParagraph()
{
    // Example: "a\line b\par" leaves m_lineBreaks at 2, so two copies of the current paragraph
    // format are appended at \par.
    while (m_lineFormats.size() < m_lineBreaks)
        m_lineFormats.append(m_state.para);
}

bool Parser::handleParagraphWord(const char* w, const Token& t)
{
    using P = RtfReader::ParaFormat;
    using Kind = RtfReader::TabStop::Kind;
    static const struct {
        const char* word;
        P::Align align;
    } aligns[] = {{"ql", P::Align::Left}, {"qc", P::Align::Center}, {"qr", P::Align::Right},
        {"qj", P::Align::Justify}, {"qd", P::Align::Justify}};
    static const struct {
        const char* word;
        int P::*length;
    } lengths[] = {{"li", &P::leftIndentTwips}, {"lin", &P::leftIndentTwips}, {"ri", &P::rightIndentTwips},
        {"rin", &P::rightIndentTwips}, {"fi", &P::firstLineIndentTwips}};
    static const struct {
        const char* word;
        Kind kind;
    } tabKinds[] = {{"tqr", Kind::Right}, {"tqc", Kind::Center}, {"tqdec", Kind::Decimal}};

    P& p = m_state.para;
    // Computed for every word, used only by the length and tab words; \li40000 becomes 31680.
    const int twips = int(qBound(long(-RtfReader::MaxTwips), t.param, long(RtfReader::MaxTwips)));
    if (std::strcmp(w, "pard") == 0) {
        p = {};
        m_state.tabKind = Kind::Left;
        return true;
    }
    for (const auto& a : aligns) {
        if (std::strcmp(w, a.word) == 0) {
            p.align = a.align;
            return true;
        }
    }
    for (const auto& l : lengths) {
        if (std::strcmp(w, l.word) == 0) {
            p.*l.length = twips;
            return true;
        }
    }
    for (const auto& k : tabKinds) {
        if (std::strcmp(w, k.word) == 0) {
            m_state.tabKind = k.kind;
            return true;
        }
    }
    // Example: \tqc\tx720 adds a centre stop at 720 twips, and the kind goes back to Left after
    // each \tx or \tb; negative positions and stops beyond MaxTabStops are dropped.
    if (std::strcmp(w, "tx") == 0 || std::strcmp(w, "tb") == 0) {
        // A bar tab (\tb) draws a line and stops no text: only its kind is used up.
        if (w[1] == 'x' && twips >= 0 && p.tabs.size() < RtfReader::MaxTabStops)
            p.tabs.append({twips, m_state.tabKind});
        m_state.tabKind = Kind::Left;
        return true;
    }
    return false;
}

void Parser::fontTableWord(const char* w, const Token& t, bool starred)
{
    // \fN starts a new entry and clears the name; \fcharset and \cpg both write the code page, so
    // whichever comes later wins, and a charset that maps to 0 leaves the document's code page in
    // force.
    if (std::strcmp(w, "f") == 0) {
        m_tableFont = int(t.param);
        m_fontName.clear();
        m_fontNameBytes.clear();
    } else if (std::strcmp(w, "fcharset") == 0 && m_tableFont >= 0) {
        if (const int cp = CodePage::ofCharset(int(t.param)))
            m_fontCodePage.insert(m_tableFont, cp);
    } else if (std::strcmp(w, "cpg") == 0 && m_tableFont >= 0 && t.param > 0) {
        m_fontCodePage.insert(m_tableFont, int(t.param));
    } else if (std::strcmp(w, "u") == 0) {
        if (const auto c = unicodeWordChar(t.param))
            fontNameChar(*c);
        m_skipFallback = m_state.uc;
    } else if (starred || isSkippedDestination(w)) {
        m_state.dest = Dest::Skip;
    }
}

void Parser::fontNameChar(QChar c)
{
    if (!m_fontNameBytes.isEmpty()) {
        // The bytes are taken out before the recursion, so decoded characters pass through without
        // re-entering this branch.
        const QByteArray bytes = std::exchange(m_fontNameBytes, {});
        for (const QChar d : CodePage::decode(bytes, m_fontCodePage.value(m_tableFont, m_docCodePage)))
            fontNameChar(d);
    }
    // Names stop at MaxFontName characters, and control characters are dropped.
    if (m_fontName.size() < MaxFontName && !isStrayControl(c))
        m_fontName += c;
}

void Parser::endFontName()
{
    // The space forces any leftover bytes to decode and is then removed by trimmed().
    fontNameChar(QChar(' ')); // decodes what bytes are left
    const QString name = m_fontName.trimmed();
    // Once MaxFonts names are stored, new font numbers are ignored, but a number already stored
    // can still be renamed.
    if (m_tableFont >= 0 && !name.isEmpty() && (m_fontNames.size() < RtfReader::MaxFonts || m_fontNames.contains(m_tableFont)))
        m_fontNames.insert(m_tableFont, name);
    m_fontName.clear();
}

RtfReader::Result Parser::run()
{
    RtfReader::Result result;
    qsizetype start = 0;
    while (start < m_size && (m_data[start] == ' ' || m_data[start] == '\t' || m_data[start] == '\r'
                                 || m_data[start] == '\n'))
        ++start;
    // Leading whitespace is allowed; anything else before "{\rtf" makes the input NotRtf.
    if (m_size - start < 5 || std::memcmp(m_data + start, "{\\rtf", 5) != 0) {
        result.status = RtfReader::Status::NotRtf;
        return result;
    }
    // Starts just past the document's '{', so the bottom stack entry stands for the document
    // group; "\rtf1" then arrives as a word that handleWord ignores.
    m_pos = start + 1;
    m_stack.reserve(64);
    m_stack.push_back(m_state);

    for (;;) {
        const Token t = next();
        if (t.kind == Kind::End)
            break;

        if (m_skipFallback > 0) {
            // The fallback of \uN: characters, code-page bytes and control
            // words each count one; a group boundary ends it.
            if (t.kind == Kind::Char || t.kind == Kind::Hex || t.kind == Kind::Symbol) {
                --m_skipFallback;
                continue;
            }
            if (t.kind == Kind::Word) {
                --m_skipFallback;
                if (std::strcmp(t.word, "bin") == 0 || std::strcmp(t.word, "u") == 0)
                    handleWord(t); // raw bytes still have to be stepped over
                continue;
            }
            // A brace ends the fallback early, and the brace itself is then handled as usual.
            m_skipFallback = 0;
        }

        switch (t.kind) {
        case Kind::Open:
            // The check happens before the push; a TooDeep result carries no text.
            if (int(m_stack.size()) >= RtfReader::MaxGroupDepth) {
                result.status = RtfReader::Status::TooDeep;
                return result;
            }
            m_stack.push_back(m_state);
            m_starred = false;
            break;
        case Kind::Close:
            // Flushes before the restore so that pending bytes decode in the group's own code page
            // and format.
            flushBytes();
            m_starred = false;
            // Closing the bottom entry ends the document, and any input after it is never read.
            if (m_stack.size() <= 1) {
                m_stack.clear();
                return finish(result); // the document's closing brace
            }
            m_state = m_stack.back();
            m_stack.pop_back();
            break;
        case Kind::Word:
            handleWord(t);
            break;
        case Kind::Symbol:
            // Any other token clears m_starred, so \* affects only the control word directly after
            // it.
            if (t.ch == '*') {
                m_starred = true;
                break;
            }
            m_starred = false;
            if (m_state.dest != Dest::Text)
                break;
            // \~ becomes U+00A0 and \_ becomes U+2011, while \\, \{, \} and backslash-tab are
            // taken literally.
            if (t.ch == '\\' || t.ch == '{' || t.ch == '}' || t.ch == '\t')
                appendChar(QChar(t.ch));
            else if (t.ch == '~')
                appendChar(QChar(0x00A0));
            else if (t.ch == '_')
                appendChar(QChar(0x2011));
            break; // \- and other symbols have no text
        case Kind::Hex:
            m_starred = false;
            if (m_state.dest == Dest::Text)
                appendByte(t.byte);
            else if (m_state.dest == Dest::FontTable && m_fontNameBytes.size() < MaxFontName * 4)
                m_fontNameBytes.append(char(t.byte));
            break;
        case Kind::Char:
            m_starred = false;
            // A ';' closes the colour entry, even one with no components; entries beyond MaxColors
            // are dropped.
            if (m_state.dest == Dest::ColorTable && t.ch == ';') {
                if (m_colors.size() < MaxColors)
                    m_colors.append(m_nextColor);
                m_nextColor = {};
                break;
            }
            if (m_state.dest == Dest::FontTable) {
                if (t.ch == ';')
                    endFontName();
                else if (static_cast<unsigned char>(t.ch) >= 0x80 && m_fontNameBytes.size() < MaxFontName * 4)
                    m_fontNameBytes.append(t.ch);
                else if (t.ch != 0)
                    fontNameChar(QChar(t.ch));
                break;
            }
            if (m_state.dest != Dest::Text)
                break;
            // A raw byte of 0x80 or above is decoded like a \'hh escape in the current code page;
            // NUL is dropped.
            if (static_cast<unsigned char>(t.ch) >= 0x80)
                appendByte(static_cast<unsigned char>(t.ch));
            else if (t.ch != 0)
                appendChar(QChar(t.ch));
            break;
        case Kind::End:
            break;
        }
    }
    // Reached only on input cut off before the document's closing brace: the partial text is
    // returned with status Ok.
    flushBytes();
    return finish(result);
}

RtfReader::Result Parser::finish(RtfReader::Result result)
{
    // The last paragraph needs no mark to end.
    endParagraph();
    // The line after the last break gets the current format, so paragraphs always has m_lineBreaks
    // + 1 entries.
    m_lineFormats.append(m_state.para);
    // Text in no font of its own is in the document's default font.
    const QString defaultFont = m_fontNames.value(m_defaultFont);
    // Fills only the Western family; eastAsianFontFamily stays empty unless a \dbch font named
    // one.
    if (!defaultFont.isEmpty()) {
        for (RtfReader::Run& run : m_runs)
            if (run.format.fontFamily.isEmpty())
                run.format.fontFamily = defaultFont;
    }
    result.text = m_text;
    result.runs = m_runs;
    result.paragraphs = m_lineFormats;
    return result;
}

} // namespace

RtfReader::Result RtfReader::read(const QByteArray& rtf)
{
    // Checked before any parsing, so an oversized input costs no work.
    if (rtf.size() > MaxInputSize) {
        Result result;
        result.status = Status::TooLarge;
        return result;
    }
    return Parser(rtf).run();
}
