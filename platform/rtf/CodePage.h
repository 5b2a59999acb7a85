#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Windows code pages as RTF files and old text files use them (936 Chinese,
// 1252 Western, ...), decoded through the C library's converters.
namespace CodePage {

inline constexpr int Gb18030 = 54936;
inline constexpr int Western = 1252;

// Decodes bytes in the code page; a byte sequence the code page does not
// define becomes U+FFFD. An unknown code page is read as 1252.
QString decode(const QByteArray& bytes, int codePage);

// Encodes characters one by one into a code page. Code page 936 is written
// as GBK proper, so that every reader of 936 takes the bytes back.
class Encoder {
public:
    explicit Encoder(int codePage);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    // The bytes of the character (a surrogate pair given whole); empty when the
    // code page has no such character.
    QByteArray encode(QStringView character);

private:
    void* m_converter;
};

// The code page of a font character set number (\fcharset), or 0 when the
// set says nothing about the bytes (ANSI, default, symbol).
int ofCharset(int charset);

} // namespace CodePage
