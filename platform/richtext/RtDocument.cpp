/*
 * RtDocument is a text document that also keeps a style sheet (m_styles) and a store of pictures
 * under generated keys, which loadResource hands to the layout as images. Building calls append at
 * the end through paragraphAtEnd, and each is wrapped in one undo step. items() walks the frame
 * tree into a flat list of RtItem (text runs, pictures, hot spots, breaks, tables) carrying
 * positions and table depth. The lookup, rename and replace calls act on the positions in that
 * list. Copying and inserting other documents goes through RtCodec: the body is encoded with
 * pictures by key, then inserted with the source document supplying the picture data.
 */
#include "platform/richtext/RtDocument.h"

#include "platform/richtext/RtBreakObject.h"
#include "platform/richtext/RtCodec.h"
#include "platform/richtext/RtFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <atomic>

namespace {

QString newPictureKey()
{
    // The static atomic counter is shared by every document in the process, so one document's keys
    // do not repeat another's. A picture taken over by key from another document therefore keeps
    // its name here. The first key made is "tvrt:1".
    static std::atomic<quint64> counter {0};
    return QStringLiteral("tvrt:%1").arg(++counter);
}

// Only table frames count, matching walkFrame, where plain frames are transparent. Example: a
// position inside a cell of a table that sits in a cell of a top-level table gives 2.
int tableDepthAt(const QTextDocument* doc, int position)
{
    int depth = 0;
    for (QTextFrame* f = doc->frameAt(position); f; f = f->parentFrame()) {
        if (qobject_cast<QTextTable*>(f))
            ++depth;
    }
    return depth;
}

// The items of one paragraph: runs of characters with one format, and one
// item per picture or break character.
void blockItems(const QTextBlock& block, int depth, QList<RtItem>& out)
{
    // Read once, because every item of the block shares the paragraph style.
    const int paraStyle = RtFormat::paraStyleNo(block.blockFormat());
    bool first = true;
    // textIndex is reset to -1 after any object character, so text that follows a picture or break
    // starts a new item.
    int textIndex = -1; // index in `out` of the text item being extended
    int textFormat = -1;
    // Only the first item added for the block is marked paragraphStart. Items of an empty
    // paragraph add nothing, so such a paragraph yields no item at all.
    const auto add = [&](RtItem item) {
        item.blockNumber = block.blockNumber();
        item.paraStyleNo = paraStyle;
        item.depth = depth;
        item.paragraphStart = first;
        first = false;
        out.append(item);
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        if (cf.objectType() != QTextFormat::NoObject) {
            textIndex = -1;
            // A fragment may hold several adjacent object characters with one format; each becomes
            // its own item of length 1.
            for (int i = 0; i < fragment.length(); ++i) {
                RtItem item;
                item.position = fragment.position() + i;
                item.length = 1;
                if (cf.isImageFormat()) {
                    item.jump = RtFormat::isJump(cf);
                    item.kind = item.jump ? RtItemKind::HotSpot : RtItemKind::Picture;
                    item.pictureKey = cf.toImageFormat().name();
                } else if (RtFormat::isBreak(cf)) {
                    item.kind = RtItemKind::Break;
                } else {
                    // Objects that are neither images nor breaks get no item; the continue moves
                    // on to the next character.
                    continue;
                }
                item.name = RtFormat::itemName(cf);
                item.tag = RtFormat::itemTag(cf);
                add(item);
            }
            continue;
        }
        // Qt can split text with the same format into several fragments. Such fragments are
        // joined, so "ab" and "cd" sharing format index 3 become one item "abcd" of length 4.
        if (textIndex >= 0 && fragment.charFormatIndex() == textFormat) {
            out[textIndex].text += fragment.text();
            out[textIndex].length += fragment.length();
            continue;
        }
        RtItem item;
        item.kind = RtItemKind::Text;
        item.position = fragment.position();
        item.length = fragment.length();
        item.text = fragment.text();
        item.styleNo = RtFormat::styleNo(cf);
        item.name = RtFormat::itemName(cf);
        item.tag = RtFormat::itemTag(cf);
        item.jump = RtFormat::isJump(cf);
        add(item);
        textIndex = out.size() - 1;
        textFormat = fragment.charFormatIndex();
    }
}

// Items are listed in document order. A table is listed before its cells, and cells are walked in
// row-major order.
void walkFrame(QTextFrame::iterator it, int depth, RtScope scope, QList<RtItem>& out)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!table) {
                walkFrame(frame->begin(), depth, scope, out); // plain frames are transparent
                continue;
            }
            RtItem item;
            item.kind = RtItemKind::Table;
            // The table item starts one character before firstPosition and spans both boundary
            // characters. Example: firstPosition 10 and lastPosition 20 give position 9 and length
            // 12.
            item.position = table->firstPosition() - 1;
            item.length = table->lastPosition() - table->firstPosition() + 2;
            item.paragraphStart = true;
            item.depth = depth;
            item.name = RtFormat::itemName(table->format());
            out.append(item);
            if (scope == RtScope::Everywhere) {
                for (int r = 0; r < table->rows(); ++r) {
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        // A merged cell is returned for every grid position it covers, so it is
                        // walked only at its top-left position. This avoids listing its items more
                        // than once.
                        if (cell.row() == r && cell.column() == c)
                            walkFrame(cell.begin(), depth + 1, scope, out);
                    }
                }
            }
        } else if (it.currentBlock().isValid()) {
            blockItems(it.currentBlock(), depth, out);
        }
    }
}

// Makes the changes of one building call one undo step.
class EditStep {
public:
    // Because the block is ended in the destructor, every return path of a building call closes
    // it. Edit blocks opened inside it by nested calls join this one undo step.
    explicit EditStep(QTextDocument* doc)
        : m_cursor(doc)
    {
        m_cursor.beginEditBlock();
    }
    ~EditStep() { m_cursor.endEditBlock(); }

private:
    QTextCursor m_cursor;
};

// The cursor selects characters [position, position + length).
QTextCursor charCursor(QTextDocument* doc, int position, int length)
{
    QTextCursor c(doc);
    c.setPosition(position);
    c.setPosition(position + length, QTextCursor::KeepAnchor);
    return c;
}

} // namespace

RtDocument::RtDocument(QObject* parent)
    : QTextDocument(parent)
    , m_styles(RtTextStyles::defaults())
{
    RtBreakObject::registerWith(this);
    // Object handlers in Qt belong to the layout, so registration is redone whenever
    // documentLayoutChanged reports a new one.
    connect(this, &QTextDocument::documentLayoutChanged, this, [this] { RtBreakObject::registerWith(this); });
}

void RtDocument::setStyles(const RtTextStyles& styles)
{
    // Only the sheet is replaced; text already in the document keeps the formats it has.
    m_styles = styles;
}

void RtDocument::setTextStyle(int no, const RtTextStyle& style)
{
    // The style number, item name and item tag are removed from the stored look. Names and tags
    // stay with each run through styledFormat.
    RtTextStyle s = style;
    s.look.clearProperty(RtFormat::StyleNo);
    s.look.clearProperty(RtFormat::ItemName);
    s.look.clearProperty(RtFormat::ItemTag);
    m_styles.setTextStyle(no, s);

    struct Range {
        int position, length;
    };
    QList<Range> runs;
    QList<QTextBlock> emptyBlocks;
    // Ranges are collected before any edit, since changing formats while iterating would
    // invalidate the fragment iterators.
    for (QTextBlock b = begin(); b.isValid(); b = b.next()) {
        // An empty paragraph (length 1, only its separator) has no fragments. Its block char
        // format is restyled instead, so text typed there later takes the new style.
        if (b.length() == 1 && RtFormat::styleNo(b.charFormat()) == no)
            emptyBlocks.append(b);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Pictures and breaks are skipped even if their format carries this style number.
            if (f.isValid() && f.charFormat().objectType() == QTextFormat::NoObject
                && RtFormat::styleNo(f.charFormat()) == no)
                runs.append({f.position(), f.length()});
        }
    }
    if (runs.isEmpty() && emptyBlocks.isEmpty())
        return;
    QTextCursor edit(this);
    edit.beginEditBlock();
    for (const Range& r : runs)
        restyleRange(r.position, r.length, no);
    for (const QTextBlock& b : emptyBlocks)
        QTextCursor(b).setBlockCharFormat(styledFormat(no, b.charFormat()));
    edit.endEditBlock();
}

void RtDocument::setParaStyle(int no, const RtParaStyle& style)
{
    RtParaStyle s = style;
    s.look.clearProperty(RtFormat::ParaStyleNo);
    m_styles.setParaStyle(no, s);
    QList<int> positions;
    for (QTextBlock b = begin(); b.isValid(); b = b.next()) {
        if (RtFormat::paraStyleNo(b.blockFormat()) == no)
            positions.append(b.position());
    }
    if (positions.isEmpty())
        return;
    QTextCursor edit(this);
    edit.beginEditBlock();
    for (int pos : positions) {
        QTextCursor c(this);
        c.setPosition(pos);
        // The whole block format is replaced by the style's, so direct paragraph formatting on
        // these blocks is lost.
        c.setBlockFormat(m_styles.blockFormat(no));
    }
    edit.endEditBlock();
}

void RtDocument::restyleRange(int position, int length, int styleNo)
{
    // The range is a single fragment or part of one, so one source format describes all of it.
    QTextCursor c = charCursor(this, position, length);
    QTextCursor probe(this);
    // A cursor reports the format of the character before it, so position + 1 reads the format of
    // the first character in the range.
    probe.setPosition(position + 1);
    c.setCharFormat(styledFormat(styleNo, probe.charFormat()));
}

// Names and tags belong to the items, the look to the style.
QTextCharFormat RtDocument::styledFormat(int styleNo, const QTextCharFormat& old) const
{
    // Every other property of old is dropped, so direct formatting on the run gives way to the
    // style's look.
    QTextCharFormat f = m_styles.charFormat(styleNo);
    if (old.hasProperty(RtFormat::ItemName))
        f.setProperty(RtFormat::ItemName, old.property(RtFormat::ItemName));
    if (old.hasProperty(RtFormat::ItemTag))
        f.setProperty(RtFormat::ItemTag, old.property(RtFormat::ItemTag));
    return f;
}

bool RtDocument::isEmpty() const
{
    // characterCount includes the final paragraph separator, so an empty document counts 1.
    return characterCount() <= 1;
}

void RtDocument::clear()
{
    QTextDocument::clear();
    // Picture data goes with the content. The key counter is not reset, so keys made later differ
    // from the old ones.
    m_pictures.clear();
}

bool RtDocument::lastBlockFollowsTable() const
{
    // Stepping back from end() lands on the last block, which Qt always keeps after the last
    // frame.
    QTextFrame::iterator it = rootFrame()->end();
    --it; // the last block
    if (it == rootFrame()->begin())
        return false;
    --it;
    // If the element before the last block is a frame, the last paragraph directly follows a
    // table.
    return it.currentFrame() != nullptr;
}

QTextCursor RtDocument::paragraphAtEnd(int paraStyleNo)
{
    QTextCursor c(this);
    c.movePosition(QTextCursor::End);
    // Continue keeps adding to the last paragraph with its current formats.
    if (paraStyleNo == Continue)
        return c;
    // The last paragraph is reused when the document is empty or when it is the empty paragraph
    // after a table. Example: after a table, an added heading fills that paragraph instead of
    // leaving an empty line above it. The new paragraph otherwise starts with the char format of
    // style 0.
    if (isEmpty() || (c.block().length() == 1 && lastBlockFollowsTable()))
        c.setBlockFormat(m_styles.blockFormat(paraStyleNo));
    else
        c.insertBlock(m_styles.blockFormat(paraStyleNo), m_styles.charFormat(0));
    return c;
}

void RtDocument::addText(const QString& text, int styleNo, int paraStyleNo, const QString& tag, const QString& name)
{
    EditStep step(this);
    // Compiled once and shared by every call. "a\n\nb" splits into "a", "", "b", giving three
    // paragraphs.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n|\u2029"));
    const QStringList lines = text.split(lineBreak);
    QTextCharFormat f = m_styles.charFormat(styleNo);
    if (!tag.isEmpty())
        f.setProperty(RtFormat::ItemTag, tag);
    if (!name.isEmpty())
        f.setProperty(RtFormat::ItemName, name);
    QTextCursor c = paragraphAtEnd(paraStyleNo);
    // With Continue, the lines after the first take the style of the paragraph the first line
    // continued.
    const int lineStyle = paraStyleNo == Continue ? RtFormat::paraStyleNo(c.blockFormat()) : paraStyleNo;
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            c = paragraphAtEnd(lineStyle);
        if (!lines[i].isEmpty())
            c.insertText(lines[i], f);
        else if (c.block().length() == 1)
            c.setBlockCharFormat(f);
    }
}

bool RtDocument::addPicture(const QByteArray& encoded, const QString& name, const QString& tag, int paraStyleNo)
{
    // The other overload returns false when the bytes do not decode into a picture.
    return addPicture(RtPicture::fromEncoded(encoded), name, tag, paraStyleNo);
}

bool RtDocument::addPicture(const RtPicture& picture, const QString& name, const QString& tag, int paraStyleNo)
{
    // A picture without a valid size is refused before any edit or stored data.
    if (picture.isNull() || !picture.size().isValid())
        return false;
    const QTextImageFormat f = pictureFormat(picture, name, tag);
    EditStep step(this);
    QTextCursor c = paragraphAtEnd(paraStyleNo);
    c.insertImage(f);
    return true;
}

QTextImageFormat RtDocument::pictureFormat(const RtPicture& picture, const QString& name, const QString& tag)
{
    QTextImageFormat f;
    // The picture is stored under a new key even when equal data is already held.
    f.setName(addPictureData(picture));
    f.setWidth(picture.size().width());
    f.setHeight(picture.size().height());
    f.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    // The name is set even when empty; the tag only when given.
    f.setProperty(RtFormat::ItemName, name);
    if (!tag.isEmpty())
        f.setProperty(RtFormat::ItemTag, tag);
    return f;
}

// The Jump property is what makes blockItems list this image as a HotSpot and not a Picture. It
// always continues the last paragraph.
bool RtDocument::addHotSpot(const QImage& image, const QString& name, const QString& tag)
{
    EditStep step(this);
    const RtPicture picture = RtPicture::fromImage(image);
    if (picture.isNull())
        return false;
    QTextImageFormat f;
    f.setName(addPictureData(picture));
    f.setWidth(image.width());
    f.setHeight(image.height());
    f.setProperty(RtFormat::ItemName, name);
    f.setProperty(RtFormat::ItemTag, tag);
    f.setProperty(RtFormat::Jump, true);
    QTextCursor c = paragraphAtEnd(Continue);
    c.insertImage(f);
    return true;
}

void RtDocument::addBreak(const QColor& colour, int width, Qt::PenStyle style)
{
    EditStep step(this);
    QTextCharFormat f;
    // The break is one object replacement character. It gets a paragraph of its own unless
    // paragraphAtEnd reuses the empty last one.
    f.setObjectType(RtFormat::BreakObject);
    f.setProperty(RtFormat::BreakColor, colour);
    f.setProperty(RtFormat::BreakWidth, width);
    f.setProperty(RtFormat::BreakStyle, int(style));
    QTextCursor c = paragraphAtEnd(0);
    c.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

QTextTable* RtDocument::addTable(int rows, int columns, const QString& name, const QTextTableFormat& format)
{
    // Returns nullptr without changing the document when either count is below 1.
    if (rows < 1 || columns < 1)
        return nullptr;
    QTextTableFormat f = format;
    f.setProperty(RtFormat::ItemName, name);
    QTextCursor c(this);
    c.movePosition(QTextCursor::End);
    // The table is inserted at the end of the document.
    return c.insertTable(rows, columns, f);
}

void RtDocument::setCellText(QTextTable* table, int row, int column, const QString& text, int styleNo, int paraStyleNo)
{
    EditStep step(this);
    const QTextTableCell cell = table->cellAt(row, column);
    // An out-of-range cell leaves the document unchanged.
    if (!cell.isValid())
        return;
    QTextCursor c = cell.firstCursorPosition();
    // Selecting from the first to the last cursor position removes all of the cell's content,
    // leaving one empty paragraph to fill.
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.setBlockFormat(m_styles.blockFormat(paraStyleNo));
    QString line = text;
    // Line breaks become U+2028 line separators, so the cell keeps a single paragraph.
    line.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n|\u2029")), QString(QChar::LineSeparator));
    if (line.isEmpty())
        c.setBlockCharFormat(m_styles.charFormat(styleNo));
    else
        c.insertText(line, m_styles.charFormat(styleNo));
}

void RtDocument::appendDocument(const QTextDocument& other)
{
    const auto* rt = qobject_cast<const RtDocument*>(&other);
    // Nothing is inserted when the source holds only its final separator.
    if ((rt && rt->isEmpty()) || other.characterCount() <= 1)
        return;
    const QCborArray body = RtCodec::encodeBody(other, RtCodec::Pictures::ByKey);
    QTextCursor c(this);
    c.movePosition(QTextCursor::End);
    c.beginEditBlock();
    // A new paragraph is started unless the document is empty or ends in the empty paragraph after
    // a table. The first inserted paragraph then takes that block's formats.
    if (!isEmpty() && !(c.block().length() == 1 && lastBlockFollowsTable()))
        c.insertBlock();
    // For a source that is not an RtDocument, rt is null, so no picture source is passed.
    RtCodec::insertBody(body, c, this, true, rt);
    c.endEditBlock();
}

void RtDocument::insertParagraphs(int position, const QTextDocument& other)
{
    if (other.characterCount() <= 1)
        return;
    if (isEmpty()) {
        appendDocument(other);
        return;
    }
    const QCborArray body = RtCodec::encodeBody(other, RtCodec::Pictures::ByKey);
    QTextCursor c(this);
    // Any position inside a paragraph inserts before that whole paragraph.
    c.setPosition(findBlock(position).position());
    c.beginEditBlock();
    // The paragraph moves down, keeping its formats; the empty one left in
    // its place takes the first inserted paragraph.
    c.insertBlock();
    // Moves back to the empty paragraph left in the original place.
    c.movePosition(QTextCursor::PreviousBlock);
    RtCodec::insertBody(body, c, this, true, qobject_cast<const RtDocument*>(&other));
    c.endEditBlock();
}

void RtDocument::insertDocument(QTextCursor& cursor, const QTextDocument& other)
{
    const auto* rt = qobject_cast<const RtDocument*>(&other);
    const QCborArray body = RtCodec::encodeBody(other, RtCodec::Pictures::ByKey);
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    // Without formatFirstBlock, the first paragraph's runs continue the cursor's paragraph. The
    // removal and the insertion form one undo step.
    RtCodec::insertBody(body, cursor, this, false, rt);
    cursor.endEditBlock();
}

std::unique_ptr<RtDocument> RtDocument::copy(QObject* parent) const
{
    auto doc = std::make_unique<RtDocument>(parent);
    doc->setStyles(m_styles);
    doc->setDefaultFont(defaultFont());
    doc->setDocumentMargin(documentMargin());
    doc->setPageSize(pageSize());
    doc->setIndentWidth(indentWidth());
    // Undo is off while filling, so the copy's starting content cannot be undone. It also starts
    // unmodified.
    doc->setUndoRedoEnabled(false);
    QTextCursor c(doc.get());
    // Pictures are encoded by key and read from this document, so their bytes are not encoded
    // again.
    RtCodec::insertBody(RtCodec::encodeBody(*this, RtCodec::Pictures::ByKey), c, doc.get(), true, this);
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    return doc;
}

QList<RtItem> RtDocument::items(RtScope scope) const
{
    QList<RtItem> out;
    walkFrame(rootFrame()->begin(), 0, scope, out);
    return out;
}

std::optional<RtItem> RtDocument::itemAt(int position) const
{
    const QTextBlock block = findBlock(position);
    if (!block.isValid())
        return std::nullopt;
    QList<RtItem> list;
    // Only the block holding the position is walked. Inside a cell this yields the cell
    // paragraph's items, never the table item, and the paragraph separator matches no item.
    blockItems(block, tableDepthAt(this, position), list);
    for (const RtItem& item : list) {
        if (position >= item.position && position < item.position + item.length)
            return item;
    }
    return std::nullopt;
}

bool RtDocument::hasPicture(RtScope scope) const
{
    for (const RtItem& item : items(scope)) {
        // Hot spots are a separate kind and do not count as pictures here or in findPicture.
        if (item.kind == RtItemKind::Picture)
            return true;
    }
    return false;
}

std::optional<RtItem> RtDocument::findPicture(const QString& name, RtScope scope) const
{
    for (const RtItem& item : items(scope)) {
        if (item.kind == RtItemKind::Picture && item.name == name)
            return item;
    }
    return std::nullopt;
}

int RtDocument::replacePicture(const QString& name, const QByteArray& encoded)
{
    const RtPicture picture = RtPicture::fromEncoded(encoded);
    if (picture.isNull())
        return 0;
    // Positions are gathered first and changed afterwards; all matches then share one newly stored
    // key. The count of changed pictures is returned.
    QList<int> positions;
    for (const RtItem& item : items(RtScope::Everywhere)) {
        if (item.kind == RtItemKind::Picture && item.name == name)
            positions.append(item.position);
    }
    setPictureData(positions, picture);
    return positions.size();
}

std::optional<RtItem> RtDocument::pictureItem(int itemNo, const QString& name) const
{
    // itemNo counts top-level items only, so a table is one item and its contents are not counted.
    const QList<RtItem> list = items(RtScope::TopLevel);
    if (itemNo < 0 || itemNo >= list.size())
        return std::nullopt;
    const RtItem& item = list[itemNo];
    if (item.kind != RtItemKind::Picture || item.name != name)
        return std::nullopt;
    return item;
}

bool RtDocument::replacePictureItem(int itemNo, const QString& name, const QByteArray& encoded)
{
    const std::optional<RtItem> item = pictureItem(itemNo, name);
    const RtPicture picture = RtPicture::fromEncoded(encoded);
    if (!item || picture.isNull())
        return false;
    setPictureData({item->position}, picture);
    return true;
}

void RtDocument::setPictureData(const QList<int>& positions, const RtPicture& picture)
{
    if (positions.isEmpty())
        return;
    const QString key = addPictureData(picture);
    QTextCursor edit(this);
    edit.beginEditBlock();
    for (int pos : positions) {
        QTextCursor c = charCursor(this, pos, 1);
        // Only the key and size change; name, tag, alignment and jump stay on the format.
        QTextImageFormat f = c.charFormat().toImageFormat();
        f.setName(key);
        f.setWidth(picture.size().width());
        f.setHeight(picture.size().height());
        c.setCharFormat(f);
    }
    edit.endEditBlock();
}

QTextTable* RtDocument::table(const RtItem& item) const
{
    if (item.kind != RtItemKind::Table)
        return nullptr;
    // item.position + 1 is the table's firstPosition as recorded by walkFrame.
    return qobject_cast<QTextTable*>(frameAt(item.position + 1));
}

void RtDocument::setItemName(const RtItem& item, const QString& name)
{
    // A table keeps its name in its table format, not in character formats.
    if (item.kind == RtItemKind::Table) {
        if (QTextTable* t = table(item)) {
            QTextTableFormat f = t->format();
            f.setProperty(RtFormat::ItemName, name);
            t->setFormat(f);
        }
        return;
    }
    QTextCharFormat f;
    f.setProperty(RtFormat::ItemName, name);
    // Merging sets the name on every character of the item and keeps the rest of its format.
    charCursor(this, item.position, item.length).mergeCharFormat(f);
}

void RtDocument::setItemTag(const RtItem& item, const QString& tag)
{
    // Tables take no tag; the call has no effect for them.
    if (item.kind == RtItemKind::Table)
        return;
    QTextCharFormat f;
    f.setProperty(RtFormat::ItemTag, tag);
    charCursor(this, item.position, item.length).mergeCharFormat(f);
}

void RtDocument::applyTextStyle(const QTextCursor& selection, int styleNo)
{
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    struct Range {
        int position, length;
    };
    QList<Range> ranges;
    for (QTextBlock b = findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || f.charFormat().objectType() != QTextFormat::NoObject)
                continue;
            // Each text fragment is clipped to the selection. Example: selection 5–12 over
            // fragments [0,8) and [8,20) gives ranges (5,3) and (8,4). Pictures and breaks are
            // skipped.
            const int start = qMax(from, f.position());
            const int end = qMin(to, f.position() + f.length());
            if (start < end)
                ranges.append({start, end - start});
        }
    }
    QTextCursor edit(this);
    edit.beginEditBlock();
    for (const Range& r : ranges)
        restyleRange(r.position, r.length, styleNo);
    edit.endEditBlock();
}

int RtDocument::markText(const QString& text, int styleNo)
{
    if (text.isEmpty())
        return 0;
    int count = 0;
    QTextCursor edit(this);
    edit.beginEditBlock();
    QTextCursor hit(this);
    while (true) {
        // QTextDocument::find without flags matches case-insensitively.
        hit = find(text, hit);
        if (hit.isNull())
            break;
        // Each inner edit block joins the outer one, so all marks are one undo step.
        applyTextStyle(hit, styleNo);
        ++count;
        // Searching on from the end of a hit keeps hits from overlapping: "aa" in "aaaa" is marked
        // twice.
        hit.setPosition(hit.selectionEnd());
    }
    edit.endEditBlock();
    return count;
}

QString RtDocument::addPictureData(const RtPicture& picture)
{
    const QString key = newPictureKey();
    m_pictures.insert(key, picture);
    return key;
}

void RtDocument::adoptPicture(const QString& key, const RtPicture& picture)
{
    // The source document's key is kept so formats copied by key still resolve. An entry already
    // under that key is replaced.
    m_pictures.insert(key, picture);
}

QVariant RtDocument::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::ImageResource) {
        // Names that are not stored keys fall through to QTextDocument's own resource lookup.
        const auto it = m_pictures.constFind(name.toString());
        if (it != m_pictures.cend())
            return it->image();
    }
    return QTextDocument::loadResource(type, name);
}
