#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <functional>

class QListView;
class QStringListModel;
class QWidget;
class RichEditor;

// English word completion for rich-text editors: while the pupil types, a
// floating list under the caret offers every word of a word list that begins
// with the word at the caret; Up and Down choose, Enter puts the chosen word
// in place of the typed one. One completer serves any number of editors of
// one window; its list lives on that window's host widget.
//
// The completer sees each key before the editor does, so the word at the
// caret does not yet hold the key being pressed.
class WordCompleter : public QObject {
    Q_OBJECT
public:
    enum State {
        insNormal, // typing without a list
        insSelect, // the list was opened at the caret; Enter, Up and Down act on it
    };

    struct Options {
        // Esc hides the list in every state; otherwise only while selecting
        // (elsewhere it counts as any other key).
        bool escAlwaysHides = true;
        int rowHeight = 16;
        QSize listSize = QSize(201, 188);
    };

    // Where the list goes when it opens: its top left corner in the host's
    // coordinates, given the caret's rectangle in the host's coordinates.
    using Placement = std::function<QPoint(const QRect& caret, const QSize& list, const QSize& host)>;

    // `words` is read at every refill, so entries added to it later are offered.
    WordCompleter(const QStringList* words, QWidget* host, const Options& options);
    ~WordCompleter() override;

    // The editor's keys go through the completer until it is detached.
    void attach(RichEditor* editor);
    void detach(RichEditor* editor);
    bool isAttached(const RichEditor* editor) const;

    // The key-down handler; true when the key was consumed (the editor must
    // not see it).
    bool keyDown(RichEditor* editor, int key, Qt::KeyboardModifiers modifiers);

    // Hides the list and returns to insNormal.
    void close();
    State state() const { return m_state; }
    QListView* list() const { return m_list; }
    QStringList entries() const;
    // The highlighted entry's row, -1 for none.
    int selectedRow() const;
    bool isListVisible() const;

    void setPlacement(Placement placement) { m_placement = std::move(placement); }
    // Under the caret's line, or above it when the list would pass the host's
    // bottom edge; kept inside the host's width.
    static QPoint belowCaret(const QRect& caret, const QSize& list, const QSize& host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hideList();
    // Hides and empties the list, fills it with the matches of `typed`, and
    // shows it with the first entry chosen when there is any.
    void FillWordList(const QString& typed);
    void placeList(RichEditor* editor);
    void moveSelection(int delta);

    const QStringList* m_words;
    QPointer<QWidget> m_host;
    Options m_options;
    QListView* m_list;
    QStringListModel* m_model;
    Placement m_placement = &WordCompleter::belowCaret;
    QList<QPointer<RichEditor>> m_editors;
    State m_state = insNormal;
    // The document and word start the list was last filled for.
    QPointer<RichEditor> m_listEditor;
    int m_wordStart = -1;
};
