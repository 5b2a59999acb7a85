/*
 * Holds numbered text and paragraph styles in two maps. defaults fills six text styles and two
 * paragraph styles. textStyle and paraStyle fall back to style 0 for an unknown number. charFormat
 * and blockFormat stamp the requested number onto the look, so a run keeps the number it asked for
 * even when it shows style 0's look.
 */
#include "platform/richtext/RtTextStyles.h"

#include "platform/richtext/RtFormat.h"

namespace {

// Every property is set explicitly, even italic off and no underline, so the format carries each
// one. The Jump property is present only on link styles.
QTextCharFormat look(const QString& family, qreal points, bool bold, const QColor& colour, bool underline = false, bool jump = false)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(false);
    f.setUnderlineStyle(underline ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
    f.setForeground(colour);
    if (jump)
        f.setProperty(RtFormat::Jump, true);
    return f;
}

} // namespace

RtTextStyles RtTextStyles::defaults()
{
    RtTextStyles s;
    const QString arial = QStringLiteral("Arial");
    s.m_text[0] = {QStringLiteral("Normal text"), look(arial, 10, false, Qt::black)};
    s.m_text[1] = {QStringLiteral("Heading"), look(arial, 10, true, Qt::blue)};
    s.m_text[2] = {QStringLiteral("Subheading"), look(arial, 10, true, QColor(0, 0, 128))};
    s.m_text[3] = {QStringLiteral("Keywords"), look(arial, 10, true, Qt::red)};
    s.m_text[4] = {QStringLiteral("Jump 1"), look(arial, 10, false, QColor(0, 128, 0), true, true)};
    s.m_text[5] = {QStringLiteral("Jump 2"), look(arial, 10, false, QColor(0, 128, 0), true, true)};
    s.m_para[0] = {QStringLiteral("Paragraph Style"), QTextBlockFormat()};
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    s.m_para[1] = {QStringLiteral("Centered"), centred};
    return s;
}

RtTextStyle RtTextStyles::textStyle(int no) const
{
    // An unknown number gives style 0. If style 0 is also missing, the result is a
    // default-constructed style with an empty name and look.
    return m_text.value(no, m_text.value(0));
}

RtParaStyle RtTextStyles::paraStyle(int no) const
{
    return m_para.value(no, m_para.value(0));
}

void RtTextStyles::setTextStyle(int no, const RtTextStyle& style)
{
    // Adds the style or replaces an existing one with that number.
    m_text[no] = style;
}

void RtTextStyles::setParaStyle(int no, const RtParaStyle& style)
{
    m_para[no] = style;
}

QTextCharFormat RtTextStyles::charFormat(int no) const
{
    QTextCharFormat f = textStyle(no).look;
    // Item name and tag are removed from the look. StyleNo is always `no`: charFormat(9) on the
    // defaults gives the look of "Normal text" with StyleNo 9.
    f.clearProperty(RtFormat::ItemName);
    f.clearProperty(RtFormat::ItemTag);
    f.setProperty(RtFormat::StyleNo, no);
    return f;
}

QTextBlockFormat RtTextStyles::blockFormat(int no) const
{
    QTextBlockFormat f = paraStyle(no).look;
    f.setProperty(RtFormat::ParaStyleNo, no);
    return f;
}

bool RtTextStyles::operator==(const RtTextStyles& other) const
{
    // Comparing the key lists first makes every lookup in other below hit an existing entry, and
    // makes sheets with different numbering unequal.
    if (m_text.keys() != other.m_text.keys() || m_para.keys() != other.m_para.keys())
        return false;
    for (auto it = m_text.cbegin(); it != m_text.cend(); ++it) {
        const RtTextStyle& o = other.m_text[it.key()];
        if (it->name != o.name || it->look != o.look)
            return false;
    }
    for (auto it = m_para.cbegin(); it != m_para.cend(); ++it) {
        const RtParaStyle& o = other.m_para[it.key()];
        if (it->name != o.name || it->look != o.look)
            return false;
    }
    return true;
}
