#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <limits>

namespace {

// Windows trims only these around keys and values; a full-width blank is text.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\v' || u == '\f' || u == 0x1a;
}

QString trimBlanks(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString decodeText(const QByteArray& bytes)
{
    // UTF-8's byte-order mark settles the encoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Files written by the Windows program are in the Chinese ANSI code page;
    // GB18030 is its superset.
    QStringDecoder gb18030("GB18030");
    if (gb18030.isValid())
        return gb18030.decode(bytes);
    return text;
}

QString decode(const QByteArray& bytes)
{
    QString text = decodeText(bytes);
    // A byte-order mark (UTF-8's EF BB BF, GB18030's 84 31 95 33) is no part
    // of the first line: kept, it would hide the first section's header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

bool parseInteger(const QString& text, int* result)
{
    if (text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'x' || text.at(1) == u'X')) {
        const QString digits = text.mid(2);
        for (QChar c : digits) {
            const char16_t u = c.unicode();
            if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
                return false;
        }
        bool ok = false;
        const qulonglong v = digits.toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull)
            return false;
        *result = static_cast<int>(static_cast<quint32>(v));
        return true;
    }
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return false;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *result = static_cast<int>(v);
    return true;
}

QString oneLine(const QString& value)
{
    QString s = value;
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

} // namespace


IniFile::IniFile(const QString& fileName)
    : m_fileName(fileName)
{
    QFile file(fileName);
    if (!QFileInfo::exists(fileName))
        return;
    if (QFileInfo(fileName).isFile() && file.open(QIODevice::ReadOnly))
        parse(decode(file.readAll()));
    else
        m_unreadable = true;
}

IniFile::~IniFile() = default;

void IniFile::parse(const QString& text)
{
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break that ends the last line
    for (QString& raw : lines) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const QString t = trimBlanks(raw);
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']', 1);
            Section section;
            section.name = trimBlanks(close < 0 ? t.mid(1) : t.mid(1, close - 1));
            section.header = raw;
            m_sections.append(section);
            continue;
        }
        Line line;
        line.text = raw;
        if (!t.isEmpty()) {
            // As in Windows, a line without '=' is a key with an empty value.
            line.isKey = true;
            const qsizetype eq = t.indexOf(u'=');
            line.key = eq < 0 ? t : trimBlanks(t.left(eq));
            line.value = eq < 0 ? QString() : t.mid(eq + 1);
        }
        if (m_sections.isEmpty())
            m_preamble.append(line);
        else
            m_sections.last().lines.append(line);
    }
}

const IniFile::Section* IniFile::findSection(const QString& section) const
{
    const QString name = trimBlanks(section);
    for (const Section& s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& section)
{
    return const_cast<Section*>(std::as_const(*this).findSection(section));
}

qsizetype IniFile::findKey(const Section& section, const QString& key)
{
    const QString name = trimBlanks(key);
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < section.lines.size(); ++i)
        if (section.lines.at(i).isKey && sameName(section.lines.at(i).key, name))
            return i;
    return -1;
}

bool IniFile::lookup(const QString& section, const QString& key, QString* value) const
{
    const Section* s = findSection(section);
    if (!s)
        return false;
    const qsizetype i = findKey(*s, key);
    if (i < 0)
        return false;
    if (value)
        *value = trimBlanks(s->lines.at(i).value);
    return true;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    QString value;
    return lookup(section, key, &value) ? value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    QString value;
    int result = 0;
    if (lookup(section, key, &value) && parseInteger(value, &result))
        return result;
    return defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return lookup(section, key, nullptr);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Section* s = findSection(section);
    if (!s) {
        Section created;
        created.name = trimBlanks(section);
        created.header = QLatin1Char('[') + created.name + QLatin1Char(']');
        m_sections.append(created);
        s = &m_sections.last();
    }
    const QString v = oneLine(value);
    const qsizetype i = findKey(*s, key);
    if (i >= 0) {
        Line& line = s->lines[i];
        line.value = v;
        line.text = line.key + QLatin1Char('=') + v;
        return;
    }
    Line line;
    line.isKey = true;
    line.key = trimBlanks(key);
    line.value = v;
    line.text = line.key + QLatin1Char('=') + v;
    // After the section's last non-blank line, so blank lines that separate it
    // from the next section stay in between.
    qsizetype at = s->lines.size();
    while (at > 0 && trimBlanks(s->lines.at(at - 1).text).isEmpty())
        --at;
    s->lines.insert(at, line);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray IniFile::serialise() const
{
    QString text;
    for (const Line& line : m_preamble)
        text += line.text + QLatin1Char('\n');
    for (const Section& s : m_sections) {
        text += s.header + QLatin1Char('\n');
        for (const Line& line : s.lines)
            text += line.text + QLatin1Char('\n');
    }
    return text.toUtf8();
}

void IniFile::updateFile() const
{
    QSaveFile file(m_fileName);
    const QByteArray bytes = serialise();
    // The configuration holds passwords and the database key: a new file is
    // its owner's only. An existing file keeps its mode (QSaveFile copies it).
    const bool created = !QFileInfo::exists(m_fileName);
    // The explicit flush matters: QSaveFile::commit() overlooks a short write
    // of its buffer (a full disk) and would replace the file with a cut copy.
    // The settings hold the mail password and the database key: owner only.
    if (!file.open(QIODevice::WriteOnly)
        || (created && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw IniError(QStringLiteral("Unable to write to ") + m_fileName);
}
