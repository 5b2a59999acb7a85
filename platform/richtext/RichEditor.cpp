/*
 * A QTextEdit over its own RtDocument. It loads and saves the document as an RtBlob, follows jump
 * items on a click or on Enter, and copies and pastes through its own MIME type so pictures keep
 * their data. A blob that fails to load is kept aside and returned unchanged by saveBlob while the
 * document is unmodified. Picture changes that must not be undone go through changeOutsideHistory.
 * Pasted pictures whose names clash with existing ones are renamed in the same undo step as the
 * paste.
 */
#include "platform/richtext/RichEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <algorithm>

RichEditor::RichEditor(QWidget* parent)
    : QTextEdit(parent)
    , m_doc(new RtDocument(this))
{
    setDocument(m_doc);
    // Needed so mouseMoveEvent sees moves without a pressed button and can show the hand over a
    // link.
    setMouseTracking(true);
    // Runs on each caret move, besides the direct calls before key and input-method events.
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichEditor::keepTypingOutOfObjects);
}

void RichEditor::keepTypingOutOfObjects()
{
    // Next to a picture or break Qt would type with the object's format, so
    // the text would take the picture's name and tag: type normal text instead.
    if (textCursor().hasSelection() || textCursor().charFormat().objectType() == QTextFormat::NoObject)
        return;
    setCurrentCharFormat(m_doc->styles().charFormat(0));
}

RtLoadResult RichEditor::loadBlob(const QByteArray& blob)
{
    m_loadResult = RtBlob::load(blob, m_doc);
    // The raw bytes are kept only after a failed load; a good load empties them, so saveBlob
    // writes from the document.
    m_unreadableBlob = m_loadResult.ok() ? QByteArray() : blob;
    moveCursor(QTextCursor::Start);
    ensureCursorVisible();
    return m_loadResult;
}

bool RichEditor::saveBlob(QByteArray* blob, QString* error) const
{
    if (holdsUnreadableBlob()) {
        // A modified document is refused rather than saved over bytes that could not be read; an
        // unmodified one hands back those bytes as loaded.
        if (m_doc->isModified()) {
            if (error)
                *error = QStringLiteral("%1，不能保存，以免覆盖原有内容").arg(m_loadResult.message);
            return false;
        }
        *blob = m_unreadableBlob;
        return true;
    }
    *blob = RtBlob::save(*m_doc);
    return true;
}

void RichEditor::newDocument()
{
    const bool undo = m_doc->isUndoRedoEnabled();
    // With undo disabled, Qt drops its undo stack, so the clear is not an undo step and older
    // steps go too; the previous setting is restored afterwards.
    m_doc->setUndoRedoEnabled(false);
    m_doc->clear();
    m_doc->setUndoRedoEnabled(undo);
    m_doc->setModified(false);
    m_loadResult = RtLoadResult();
    m_unreadableBlob.clear();
}

RtLoadResult RichEditor::appendBlob(const QByteArray& blob)
{
    return RtBlob::append(blob, m_doc);
}

void RichEditor::appendDocument(const QTextDocument& other)
{
    m_doc->appendDocument(other);
}

std::optional<RtItem> RichEditor::itemAtPoint(const QPoint& viewportPos) const
{
    // Viewport to document coordinates: with the view scrolled down 300 pixels, a point at (10,
    // 20) is (10, 320) in the document.
    const QPointF docPoint = QPointF(viewportPos) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int pos = m_doc->documentLayout()->hitTest(docPoint, Qt::ExactHit);
    if (pos < 0)
        return std::nullopt;
    // hitTest gives the cursor position nearest the point: the character under
    // the point is the one after it when the point lies right of it.
    QTextCursor c(m_doc);
    c.setPosition(pos);
    // Example: with the caret slot at x 40, a point at x 45 names the character at pos, and a
    // point at x 38 names the one at pos - 1.
    const int charPos = viewportPos.x() >= cursorRect(c).x() ? pos : pos - 1;
    if (charPos < 0)
        return std::nullopt;
    return m_doc->itemAt(charPos);
}

std::optional<RtItem> RichEditor::jumpAt(const QPoint& viewportPos, Qt::KeyboardModifiers modifiers) const
{
    // In an editable view only Ctrl turns a click into a jump; a read-only view jumps on any
    // click.
    if (!isReadOnly() && !(modifiers & Qt::ControlModifier))
        return std::nullopt;
    const std::optional<RtItem> item = itemAtPoint(viewportPos);
    if (item && item->jump)
        return item;
    return std::nullopt;
}

bool RichEditor::insertPicture(const QByteArray& encoded, const QString& name, const QString& tag)
{
    const RtPicture picture = RtPicture::fromEncoded(encoded);
    if (picture.isNull())
        return false;
    QTextCursor c = textCursor();
    c.insertImage(m_doc->pictureFormat(picture, name, tag));
    // The edited copy is set back on the editor, so the caret follows the inserted picture.
    setTextCursor(c);
    return true;
}

bool RichEditor::appendPicture(const QByteArray& encoded, const QString& name, const QString& tag)
{
    // Not an editing step: Ctrl+Z must never take an appended capture away.
    return changeOutsideHistory([&] { return m_doc->addPicture(encoded, name, tag, 0); });
}

bool RichEditor::replacePictureItem(int itemNo, const QString& name, const QByteArray& encoded)
{
    // Checked first, so that a write that cannot happen keeps the history.
    if (!m_doc->pictureItem(itemNo, name) || RtPicture::fromEncoded(encoded).isNull())
        return false;
    return changeOutsideHistory([&] { return m_doc->replacePictureItem(itemNo, name, encoded); });
}

bool RichEditor::changeOutsideHistory(const std::function<bool()>& change)
{
    // Qt keeps no history with a gap in it, so the steps before the change go too.
    m_doc->setUndoRedoEnabled(false);
    const bool changed = change();
    m_doc->setUndoRedoEnabled(true);
    if (changed)
        m_doc->setModified(true);
    return changed;
}

RtWords::Span RichEditor::wordSpanAtCaret() const
{
    return RtWords::wordAt(m_doc, textCursor().position());
}

bool RichEditor::selectWordAtCaret()
{
    const RtWords::Span span = wordSpanAtCaret();
    if (span.isEmpty())
        return false;
    QTextCursor c = textCursor();
    // With the anchor at the word's start and the position at its end, the word is selected with
    // the caret after it.
    c.setPosition(span.start);
    c.setPosition(span.end, QTextCursor::KeepAnchor);
    setTextCursor(c);
    return true;
}

bool RichEditor::find(const QString& text, const RtFindOptions& options)
{
    const RtFindResult r = RtFind::find(m_doc, text, textCursor(), options);
    if (!r.found())
        return false;
    setTextCursor(r.cursor);
    return true;
}

bool RichEditor::replace(const QString& text, const QString& replacement, const RtFindOptions& options)
{
    if (isReadOnly())
        return false;
    QTextCursor c = textCursor();
    bool replaced = false;
    if (RtFind::selectionMatches(c, text, options)) {
        RtFind::replaceSelection(c, replacement);
        // Going backward, the caret moves back by the replacement's length (3 for "abc"), so the
        // backward search that follows starts that much earlier.
        if (options.backward)
            c.setPosition(c.position() - replacement.size());
        setTextCursor(c);
        replaced = true;
    }
    // The next match is searched for even after a replacement; the result is true when either
    // happened.
    return find(text, options) || replaced;
}

int RichEditor::replaceAll(const QString& text, const QString& replacement, const RtFindOptions& options)
{
    if (isReadOnly())
        return 0;
    return RtFind::replaceAll(m_doc, text, replacement, options);
}

int RichEditor::markTexts(const QStringList& texts, int styleNo)
{
    int count = 0;
    for (const QString& text : texts)
        count += m_doc->markText(text, styleNo);
    return count;
}

std::optional<RtItem> RichEditor::jumpAtCaret() const
{
    const int position = textCursor().position();
    // The caret's own position is tried first, then the one before it, so a caret just after a
    // link still finds it.
    for (int at : {position, position - 1}) {
        if (const std::optional<RtItem> item = m_doc->itemAt(at); item && item->jump)
            return item;
    }
    return std::nullopt;
}

void RichEditor::changeEvent(QEvent* e)
{
    // A read-only view keeps a caret the keyboard moves, so its text can be
    // read and its links followed without a mouse.
    if (e->type() == QEvent::ReadOnlyChange && isReadOnly())
        setTextInteractionFlags(textInteractionFlags() | Qt::TextSelectableByKeyboard);
    QTextEdit::changeEvent(e);
}

void RichEditor::keyPressEvent(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // The keypad bit is masked out so the keypad's Enter counts as plain Enter; any other modifier
    // leaves the key to Qt.
    if (enter && isReadOnly() && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (const std::optional<RtItem> item = jumpAtCaret()) {
            e->accept();
            emit jumpClicked(*item);
            return;
        }
    }
    // Called before Qt inserts the key's text, so the text takes the normal format and not a
    // neighbouring picture's.
    keepTypingOutOfObjects();
    QTextEdit::keyPressEvent(e);
}

void RichEditor::inputMethodEvent(QInputMethodEvent* e)
{
    keepTypingOutOfObjects();
    QTextEdit::inputMethodEvent(e);
}

void RichEditor::mousePressEvent(QMouseEvent* e)
{
    m_pressPos = e->position().toPoint();
    QTextEdit::mousePressEvent(e);
}

void RichEditor::mouseMoveEvent(QMouseEvent* e)
{
    QTextEdit::mouseMoveEvent(e);
    if (e->buttons() == Qt::NoButton) {
        const bool link = jumpAt(e->position().toPoint(), e->modifiers()).has_value();
        viewport()->setCursor(link ? Qt::PointingHandCursor : (isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor));
    }
}

void RichEditor::mouseReleaseEvent(QMouseEvent* e)
{
    QTextEdit::mouseReleaseEvent(e);
    const QPoint pos = e->position().toPoint();
    // A release beyond the drag distance is a selection, not a click: with a distance of 10, a
    // release 3 right and 4 down (7 in all) still counts as a click.
    if (e->button() != Qt::LeftButton || (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        return;
    if (const std::optional<RtItem> item = jumpAt(pos, e->modifiers()))
        emit jumpClicked(*item);
}

QMimeData* RichEditor::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection())
        return QTextEdit::createMimeDataFromSelection();
    // Qt's own mime data lists only its own formats, so build ours whole:
    // plain text and HTML for other programs, the blob for our editors.
    const QTextDocumentFragment fragment = selection.selection();
    // Qt takes ownership of the returned mime data.
    auto* data = new QMimeData;
    data->setText(fragment.toPlainText());
    data->setHtml(fragment.toHtml());
    // The fragment keeps our format properties but not the picture data:
    // the part gets the data under the same keys.
    RtDocument part;
    part.setUndoRedoEnabled(false);
    // The part gets the same styles as this document, so the blob's style numbers give the same
    // formats.
    part.setStyles(m_doc->styles());
    QTextCursor c(&part);
    c.insertFragment(fragment);
    QList<RtItem> pictures;
    for (const RtItem& item : part.items(RtScope::Everywhere)) {
        if (item.isPicture()) {
            part.adoptPicture(item.pictureKey, m_doc->picture(item.pictureKey));
            pictures.append(item);
        }
    }
    data->setData(QString::fromLatin1(MimeType), RtBlob::save(part));
    // When exactly one character is selected and it is a picture, the image is also offered to
    // programs that take only pictures.
    if (selection.selectionEnd() - selection.selectionStart() == 1 && pictures.size() == 1)
        data->setImageData(m_doc->picture(pictures.first().pictureKey).image());
    return data;
}

void RichEditor::renameCopiedPictures(int from, int to)
{
    const QList<RtItem> all = m_doc->items(RtScope::Everywhere);
    for (const RtItem& pasted : all) {
        // Only named pictures inside the pasted range [from, to) are checked.
        if (pasted.kind != RtItemKind::Picture || pasted.name.isEmpty() || pasted.position < from
            || pasted.position >= to)
            continue;
        // A name is shared when a picture at another position has it. Pasting a copy of "p1"
        // leaves two "p1", so the pasted one gets a new name, or an empty one when no namer is
        // set; two pasted pictures with one name both get new names.
        const bool shared = std::any_of(all.begin(), all.end(), [&](const RtItem& other) {
            return other.kind == RtItemKind::Picture && other.position != pasted.position
                && other.name == pasted.name;
        });
        if (shared)
            m_doc->setItemName(pasted, m_pictureNamer ? m_pictureNamer() : QString());
    }
}

bool RichEditor::canInsertFromMimeData(const QMimeData* source) const
{
    // Accepts the editor's own blob, any image, or whatever QTextEdit accepts; insertFromMimeData
    // tries them in that order.
    return source->hasFormat(QString::fromLatin1(MimeType)) || source->hasImage()
        || QTextEdit::canInsertFromMimeData(source);
}

void RichEditor::insertFromMimeData(const QMimeData* source)
{
    if (source->hasFormat(QString::fromLatin1(MimeType))) {
        RtDocument part;
        part.setUndoRedoEnabled(false);
        // A blob that fails to load falls through to the image and then to Qt's own handling.
        if (RtBlob::load(source->data(QString::fromLatin1(MimeType)), &part).status == RtBlobStatus::Ok) {
            QTextCursor c = textCursor();
            c.beginEditBlock(); // the paste and the new names undo as one step
            // The paste's range runs from the selection start to the cursor position after
            // insertDocument, and that range is what renameCopiedPictures checks.
            const int from = c.selectionStart();
            m_doc->insertDocument(c, part);
            renameCopiedPictures(from, c.position());
            c.endEditBlock();
            setTextCursor(c);
            ensureCursorVisible();
            return;
        }
    }
    if (source->hasImage()) {
        const RtPicture picture = RtPicture::fromImage(qvariant_cast<QImage>(source->imageData()));
        if (!picture.isNull()) {
            QTextCursor c = textCursor();
            c.insertImage(m_doc->pictureFormat(picture, QString()));
            setTextCursor(c);
            ensureCursorVisible();
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}
