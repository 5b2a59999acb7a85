#include "platform/rowset/HexRunDevice.h"

#include <QRandomGenerator>
#include <array>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

const std::array<bool, 256>& hexDigits()
{
    static const auto table = [] {
        std::array<bool, 256> t{};
        for (const char c : QByteArrayLiteral("0123456789abcdefABCDEF"))
            t[uchar(c)] = c != 0;
        return t;
    }();
    return table;
}

// How many of the n bytes to pass on so that they end on a character
// boundary: an incomplete UTF-8 sequence at the end is held back. Bytes that
// are not UTF-8 at all are passed on as they are.
qsizetype wholeCharacters(const char* bytes, qsizetype n)
{
    qsizetype lead = n;
    while (lead > 0 && n - lead < 3 && (uchar(bytes[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return n;
    const uchar c = uchar(bytes[lead - 1]);
    const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return n - (lead - 1) < length ? lead - 1 : n;
}

} // namespace

HexRunDevice::HexRunDevice(QIODevice* source)
    : m_source(source)
{
    // Letters a run cannot hold, so that a token never looks like hex.
    m_key = QByteArrayLiteral("hexrun_");
    for (int i = 0; i < 32; ++i)
        m_key.append(char('g' + QRandomGenerator::system()->bounded(20)));
    m_key.append('_');
    m_keyText = QString::fromLatin1(m_key);
    // Unbuffered: the pieces the XML reader gets are the ones readData cuts.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void HexRunDevice::refill()
{
    m_in.remove(0, m_at);
    m_at = 0;
    // Reads grow with a long run, so that finding its end stays linear.
    const qint64 want = qMax<qint64>(ChunkSize, m_in.size());
    const qsizetype had = m_in.size();
    m_in.resize(had + want);
    const qint64 got = m_source->read(m_in.data() + had, want);
    m_in.resize(had + qMax<qint64>(got, 0));
    if (got <= 0)
        m_sourceEnded = true;
}

// Passes on the bytes up to and including the next quote, and the run after
// it when it is one; reads more where that cannot be told yet.
void HexRunDevice::step()
{
    if (m_at == m_in.size()) {
        refill();
        return;
    }
    const char* in = m_in.constData();
    const qsizetype size = m_in.size();
    qsizetype quote = m_at;
    while (quote < size && in[quote] != '\'' && in[quote] != '"')
        ++quote;
    if (quote == size) {
        m_out.append(in + m_at, size - m_at);
        m_at = size;
        return;
    }
    const auto& hex = hexDigits();
    // A run cut by the end of the bytes read is scanned on from where it was
    // cut, so that a source giving a few bytes at a time stays linear.
    qsizetype end = quote + qMax<qsizetype>(1, quote == m_at ? m_scanned : 0);
    while (end < size && hex[uchar(in[end])])
        ++end;
    if (end == size && !m_sourceEnded) {
        m_out.append(in + m_at, quote - m_at);
        m_at = quote;
        m_scanned = end - quote;
        refill();
        return;
    }
    m_scanned = 0;
    m_out.append(in + m_at, quote + 1 - m_at);
    m_at = quote + 1;
    if (end < size && in[end] == in[quote] && end - m_at >= MinRun) {
        const qint64 number = m_nextRun++;
        m_runs.insert(number, QByteArray(in + m_at, end - m_at));
        m_out.append(m_key).append(QByteArray::number(number)).append('_');
        m_at = end;
    }
}

// The XML reader decodes each piece it reads on its own and takes a piece
// that decodes to no character for the end of the input, so a piece holds
// as much as was asked for and never ends inside a character.
qint64 HexRunDevice::readData(char* data, qint64 maxSize)
{
    if (m_outAt == m_out.size() || m_outAt >= ChunkSize) {
        m_out.remove(0, m_outAt);
        m_outAt = 0;
    }
    const auto drained = [this] { return m_sourceEnded && m_at == m_in.size(); };
    while (m_out.size() - m_outAt < maxSize && !drained())
        step();
    const qsizetype available = m_out.size() - m_outAt;
    qsizetype n = qsizetype(qMin<qint64>(maxSize, available));
    if (n == 0)
        return -1;
    if (n < available || !drained()) {
        const qsizetype whole = wholeCharacters(m_out.constData() + m_outAt, n);
        if (whole > 0)
            n = whole;
    }
    memcpy(data, m_out.constData() + m_outAt, size_t(n));
    m_outAt += n;
    return n;
}

bool HexRunDevice::holdsToken(QStringView value) const
{
    return value.size() > m_keyText.size() && value.contains(m_keyText);
}

bool HexRunDevice::takeRun(QStringView value, QByteArray* run)
{
    if (!value.startsWith(m_keyText) || !value.endsWith(QLatin1Char('_')))
        return false;
    bool ok = false;
    const qint64 number = value.mid(m_keyText.size(), value.size() - m_keyText.size() - 1).toLongLong(&ok);
    if (!ok)
        return false;
    const auto it = m_runs.find(number);
    if (it == m_runs.end())
        return false;
    *run = std::move(it.value());
    m_runs.erase(it);
    m_lastTaken = qMax(m_lastTaken, number);
    return true;
}

void HexRunDevice::forgetPassedRuns()
{
    const qint64 last = m_lastTaken;
    m_runs.removeIf([last](const auto& entry) { return entry.key() < last; });
}

QString HexRunDevice::expand(QStringView value)
{
    QString text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = value.indexOf(m_keyText, from);
        const qsizetype close = at < 0 ? -1 : value.indexOf(QLatin1Char('_'), at + m_keyText.size());
        QByteArray run;
        if (close < 0 || !takeRun(value.mid(at, close + 1 - at), &run)) {
            text.append(value.mid(from));
            return text;
        }
        text.append(value.mid(from, at - from)).append(QString::fromLatin1(run));
        from = close + 1;
    }
}
