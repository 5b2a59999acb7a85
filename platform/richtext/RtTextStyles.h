#pragma once

#include <QMap>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

// One entry of a style sheet's text styles: a name and the look (font, size,
// weight, colours, and the Jump property for link styles).
struct RtTextStyle {
    QString name;
    QTextCharFormat look;
};

// One entry of a style sheet's paragraph styles.
struct RtParaStyle {
    QString name;
    QTextBlockFormat look;
};

// The style sheet of a document: text styles and paragraph styles by number.
// Runs and blocks carry their style number and a full copy of the look, so a
// document shows the same wherever it is loaded; the sheet is what new text
// takes and what a redefinition of a style spreads to.
class RtTextStyles {
public:
    // 0 "Normal text", 1 "Heading" (bold blue), 2 "Subheading" (bold navy),
    // 3 "Keywords" (bold red), 4 "Jump 1" and 5 "Jump 2" (underlined green links);
    // paragraph styles 0 "Paragraph Style" and 1 "Centered".
    static RtTextStyles defaults();

    const QMap<int, RtTextStyle>& textStyles() const { return m_text; }
    const QMap<int, RtParaStyle>& paraStyles() const { return m_para; }
    bool hasTextStyle(int no) const { return m_text.contains(no); }
    bool hasParaStyle(int no) const { return m_para.contains(no); }
    RtTextStyle textStyle(int no) const;
    RtParaStyle paraStyle(int no) const;
    void setTextStyle(int no, const RtTextStyle& style);
    void setParaStyle(int no, const RtParaStyle& style);

    // The character format of a run in text style `no`: the style's look with
    // the style number; an unknown number takes the look of style 0.
    QTextCharFormat charFormat(int no) const;
    // The block format of a paragraph in paragraph style `no`.
    QTextBlockFormat blockFormat(int no) const;

    bool operator==(const RtTextStyles& other) const;

private:
    QMap<int, RtTextStyle> m_text;
    QMap<int, RtParaStyle> m_para;
};
