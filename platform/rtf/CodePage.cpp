/*
 * Converts between Windows code page numbers and text through iconv. decode turns a byte string
 * into text. Encoder holds one converter from UTF-16 to a code page and encodes one character per
 * call. ofCharset maps a charset number to a code page. converterName falls back to CP1252 for any
 * code page it does not list, including the 0 that ofCharset returns for unknown charsets.
 */
#include "platform/rtf/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace CodePage {
namespace {

const char* converterName(int codePage)
{
    switch (codePage) {
    case 936:
    case Gb18030:
        return "GB18030"; // a superset of GBK, as Chinese Windows reads 936 today
    case 950:
        return "BIG5";
    case 932:
        return "CP932";
    case 949:
        return "CP949";
    case 874:
        return "CP874";
    case 437:
        return "CP437";
    case 850:
        return "CP850";
    case 1250:
        return "CP1250";
    case 1251:
        return "CP1251";
    case 1253:
        return "CP1253";
    case 1254:
        return "CP1254";
    case 1255:
        return "CP1255";
    case 1256:
        return "CP1256";
    case 1257:
        return "CP1257";
    case 1258:
        return "CP1258";
    case 10000:
        return "MACINTOSH";
    case 65001:
        return "UTF-8";
    default:
        return "CP1252";
    }
}

} // namespace

QString decode(const QByteArray& bytes, int codePage)
{
    if (bytes.isEmpty())
        return {};
    iconv_t cd = iconv_open("UTF-16LE", converterName(codePage));
    // When iconv has no such converter, the bytes are read as Latin-1 rather than lost.
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char16_t buffer[512];
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof(buffer);
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int err = errno;
        // Whatever was converted before a stop is kept, whether or not an error follows.
        out.append(reinterpret_cast<const QChar*>(buffer), qsizetype((sizeof(buffer) - outLeft) / 2));
        // E2BIG only means the 512-unit buffer is full; the loop goes on after emptying it.
        if (rc != size_t(-1) || err == E2BIG)
            continue;
        // An undefined or cut-off sequence: one replacement character per byte
        // skipped, so the rest still reads.
        out.append(QChar::ReplacementCharacter);
        ++in;
        --inLeft;
        // Resets the converter's shift state, so decoding restarts fresh at the byte after the
        // skipped one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

Encoder::Encoder(int codePage)
    : m_converter(iconv_open(codePage == 936 ? "GBK" : converterName(codePage), "UTF-16LE"))
{
}

Encoder::~Encoder()
{
    // A failed iconv_open leaves (iconv_t)-1, which must not be closed.
    if (m_converter != reinterpret_cast<void*>(-1))
        iconv_close(static_cast<iconv_t>(m_converter));
}

QByteArray Encoder::encode(QStringView character)
{
    if (m_converter == reinterpret_cast<void*>(-1) || character.isEmpty())
        return {};
    auto* cd = static_cast<iconv_t>(m_converter);
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(character.data()));
    // The length is in bytes: each UTF-16 unit takes two, so a surrogate pair gives four.
    size_t inLeft = size_t(character.size()) * 2;
    char buffer[16];
    char* out = buffer;
    size_t outLeft = sizeof(buffer);
    const size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    // Reset after every call, so no state carries over from one character to the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (rc != 0 || inLeft != 0) // also a character made up by the converter (a non-reversible "?")
        return {};
    return QByteArray(buffer, qsizetype(sizeof(buffer) - outLeft));
}

// Charset numbers not in the list give 0, which converterName reads as CP1252.
int ofCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    default:
        return 0;
    }
}

} // namespace CodePage
