#pragma once

#include "platform/richtext/RtItem.h"
#include "platform/richtext/RtPicture.h"
#include "platform/richtext/RtTextStyles.h"

#include <QHash>
#include <QList>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextTableFormat>
#include <memory>
#include <optional>

class QTextCursor;
class QTextTable;

// A rich-text document: a QTextDocument whose runs carry text style numbers,
// item names and tags, whose paragraphs carry paragraph style numbers, and
// whose pictures keep their original encoded bytes. Picture data lives in the
// document under keys that are unique in the process and never change their
// content, so a format copied into another document (a fragment, undo) can
// always be resolved; the decoded image is made when the picture is first
// drawn.
class RtDocument : public QTextDocument {
    Q_OBJECT
public:
    // paraStyleNo value that continues the last paragraph instead of starting one.
    static constexpr int Continue = -1;

    explicit RtDocument(QObject* parent = nullptr);

    // Style sheet. A loaded blob brings its own sheet, and a save writes the
    // sheet the document has, so replacing the sheet of a loaded document
    // changes what its next save writes. setStyles replaces it without
    // touching the text;
    // setTextStyle and setParaStyle redefine one style and give every run or
    // paragraph already in that style the new look.
    const RtTextStyles& styles() const { return m_styles; }
    void setStyles(const RtTextStyles& styles);
    void setTextStyle(int no, const RtTextStyle& style);
    void setParaStyle(int no, const RtParaStyle& style);

    // One empty paragraph and nothing else.
    bool isEmpty() const;
    void clear() override;

    // Building at the end of the document. A paragraph style number starts a
    // new paragraph of that style (an empty document, or the empty paragraph
    // Qt keeps after a final table, is used as that paragraph); Continue adds
    // to the last paragraph. Line breaks in `text` start further paragraphs.
    void addText(const QString& text, int styleNo, int paraStyleNo = Continue, const QString& tag = {},
        const QString& name = {});
    // A picture from encoded bytes (kept as they are), on the baseline. False,
    // and nothing added, when the bytes are not a picture Qt can read.
    bool addPicture(const QByteArray& encoded, const QString& name, const QString& tag = {}, int paraStyleNo = 0);
    bool addPicture(const RtPicture& picture, const QString& name, const QString& tag = {}, int paraStyleNo = 0);
    // A clickable picture continuing the last paragraph.
    bool addHotSpot(const QImage& image, const QString& name, const QString& tag);
    // A horizontal line in a paragraph of its own.
    void addBreak(const QColor& colour, int width, Qt::PenStyle style);
    // A table of empty cells at the end of the document.
    QTextTable* addTable(int rows, int columns, const QString& name, const QTextTableFormat& format = {});
    // Replaces the content of a cell by one paragraph of text.
    void setCellText(QTextTable* table, int row, int column, const QString& text, int styleNo, int paraStyleNo = 0);

    // Appends a copy of another document, pictures included, starting on a
    // new paragraph (an empty document appends nothing).
    void appendDocument(const QTextDocument& other);
    // Inserts a copy of another document as whole paragraphs before the
    // paragraph holding `position` (views stacked newest on top).
    void insertParagraphs(int position, const QTextDocument& other);
    // Inserts a copy of another document at the cursor, continuing the
    // cursor's paragraph, as pasting does.
    void insertDocument(QTextCursor& cursor, const QTextDocument& other);
    // A deep copy with the same style sheet and pictures.
    std::unique_ptr<RtDocument> copy(QObject* parent = nullptr) const;

    // Items in document order.
    QList<RtItem> items(RtScope scope = RtScope::TopLevel) const;
    // The item holding the character at `position`.
    std::optional<RtItem> itemAt(int position) const;
    // Whether a picture (not a hot spot) is among the items of the scope.
    bool hasPicture(RtScope scope) const;
    // The first picture (not a hot spot) with that item name.
    std::optional<RtItem> findPicture(const QString& name, RtScope scope = RtScope::Everywhere) const;
    // Gives every picture with that item name the new bytes, at their natural
    // size, keeping name, tag and alignment. Returns how many pictures changed;
    // 0 also when the bytes are not a readable picture.
    int replacePicture(const QString& name, const QByteArray& encoded);
    // Gives the top-level item number `itemNo` the new bytes in the same way,
    // only while that item is still a picture named `name`: two pictures may
    // share a name, and an item that is no longer the picture is never written.
    bool replacePictureItem(int itemNo, const QString& name, const QByteArray& encoded);
    // The top-level item number `itemNo` when it is a picture named `name`.
    std::optional<RtItem> pictureItem(int itemNo, const QString& name) const;
    // The table of a table item.
    QTextTable* table(const RtItem& item) const;
    // Sets the item name or tag of a text, picture or table item.
    void setItemName(const RtItem& item, const QString& name);
    void setItemTag(const RtItem& item, const QString& tag);

    // Gives the selected text the look and number of a text style (names and
    // tags stay; pictures are left alone).
    void applyTextStyle(const QTextCursor& selection, int styleNo);
    // Gives every occurrence of `text` (letter case ignored, also inside
    // words) the text style. Returns the number of occurrences.
    int markText(const QString& text, int styleNo);

    // Registers the picture's data and gives the format of a picture item
    // showing it at its natural size on the baseline.
    QTextImageFormat pictureFormat(const RtPicture& picture, const QString& name, const QString& tag = {});

    // Picture data by key.
    RtPicture picture(const QString& key) const { return m_pictures.value(key); }
    QString addPictureData(const RtPicture& picture);
    void adoptPicture(const QString& key, const RtPicture& picture);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QTextCursor paragraphAtEnd(int paraStyleNo);
    bool lastBlockFollowsTable() const;
    void restyleRange(int position, int length, int styleNo);
    // Points the picture items at those positions to the picture's data.
    void setPictureData(const QList<int>& positions, const RtPicture& picture);
    QTextCharFormat styledFormat(int styleNo, const QTextCharFormat& old) const;

    RtTextStyles m_styles;
    QHash<QString, RtPicture> m_pictures;
};
