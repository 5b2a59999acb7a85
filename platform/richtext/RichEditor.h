#pragma once

#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtFind.h"
#include "platform/richtext/RtItem.h"
#include "platform/richtext/RtWords.h"

#include <QTextEdit>
#include <functional>
#include <optional>

// The rich-text editor of the program: a QTextEdit over an RtDocument that
// loads and saves blobs, reports its items, handles pictures by name, knows
// the word at the caret, finds and replaces, and reports clicks on links and
// hot spots (a plain click when read-only, Ctrl+click when editable).
//
// A blob that cannot be read leaves the editor empty and is remembered: as
// long as the editor is not changed, saving hands back the very same bytes;
// once changed, saving is refused, so the unreadable document is never
// replaced by what the editor shows without the caller knowing.
class RichEditor : public QTextEdit {
    Q_OBJECT
public:
    // Clipboard format: a blob of the selection, pictures included.
    static constexpr const char* MimeType = "application/x-tolvarn-richtext";

    explicit RichEditor(QWidget* parent = nullptr);

    RtDocument* rtDocument() const { return m_doc; }

    // Replaces the content with the blob's; clears undo and the modified flag.
    RtLoadResult loadBlob(const QByteArray& blob);
    // False, with the reason in `error`, when the editor was loaded from a
    // blob it could not read and has been changed since.
    bool saveBlob(QByteArray* blob, QString* error = nullptr) const;
    // Whether the last load failed (and its bytes are kept for saving).
    bool holdsUnreadableBlob() const { return !m_loadResult.ok(); }
    const RtLoadResult& loadResult() const { return m_loadResult; }
    // An empty document; forgets an unreadable blob.
    void newDocument();
    // Appends a blob's document (see RtBlob::append).
    RtLoadResult appendBlob(const QByteArray& blob);
    void appendDocument(const QTextDocument& other);

    QList<RtItem> items(RtScope scope = RtScope::TopLevel) const { return m_doc->items(scope); }
    bool hasPicture(RtScope scope = RtScope::TopLevel) const { return m_doc->hasPicture(scope); }
    // The item under a point of the viewport.
    std::optional<RtItem> itemAtPoint(const QPoint& viewportPos) const;

    // A picture at the caret, replacing the selection, as an editing step.
    bool insertPicture(const QByteArray& encoded, const QString& name, const QString& tag = {});
    // A picture at the end of the document in a new paragraph of paragraph
    // style 0. Not an editing step: it cannot be undone, and the undo
    // history before it is dropped.
    bool appendPicture(const QByteArray& encoded, const QString& name, const QString& tag = {});
    int replacePicture(const QString& name, const QByteArray& encoded) { return m_doc->replacePicture(name, encoded); }
    // Gives the top-level item `itemNo` the new bytes while it is still a
    // picture named `name` (see RtDocument::replacePictureItem). Not an
    // editing step, as appendPicture: undo never brings the old picture back.
    bool replacePictureItem(int itemNo, const QString& name, const QByteArray& encoded);

    RtWords::Span wordSpanAtCaret() const;
    QString wordAtCaret() const { return wordSpanAtCaret().text; }
    // Selects the word at the caret; false (selection unchanged) when there is none.
    bool selectWordAtCaret();

    // Selects the next occurrence; false when there is none.
    bool find(const QString& text, const RtFindOptions& options);
    // Replaces the selection when it is an occurrence, then selects the next
    // one. False when nothing was replaced and nothing found.
    bool replace(const QString& text, const QString& replacement, const RtFindOptions& options);
    int replaceAll(const QString& text, const QString& replacement, const RtFindOptions& options);
    // Gives every occurrence of each text the text style (see RtDocument::markText).
    int markTexts(const QStringList& texts, int styleNo);

    // Names a pasted picture whose name another picture of the document
    // already has (a copy pasted beside its original). Without a namer the
    // copy is left unnamed.
    void setPictureNamer(std::function<QString()> namer) { m_pictureNamer = std::move(namer); }

signals:
    // A link or hot spot was clicked, or, in a read-only editor, Enter was
    // pressed with the caret on or right after it.
    void jumpClicked(const RtItem& item);

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void keepTypingOutOfObjects();
    std::optional<RtItem> jumpAt(const QPoint& viewportPos, Qt::KeyboardModifiers modifiers) const;
    std::optional<RtItem> jumpAtCaret() const;
    void renameCopiedPictures(int from, int to);
    bool changeOutsideHistory(const std::function<bool()>& change);

    RtDocument* m_doc;
    RtLoadResult m_loadResult;
    QByteArray m_unreadableBlob;
    QPoint m_pressPos;
    std::function<QString()> m_pictureNamer;
};
