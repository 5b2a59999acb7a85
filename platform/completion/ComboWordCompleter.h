#pragma once

#include <QObject>
#include <QComboBox>
#include <QPointer>
#include <QStringList>

class QAbstractItemView;
class QCompleter;

// English word completion for an editable combo box: each change of its text,
// typed or set by the program, fills the combo's items with every word of the
// list that begins with the text (WordMatch) and opens them under the field,
// also when none does (an empty list).
// Entering the field selects nothing. The list opens on every change, also
// when the text is set while the pupil leaves the field; the typing stays in
// the field that has the focus; Up, Down and Enter choose from the list. An
// empty text closes the list and leaves the items as they were.
class ComboWordCompleter : public QObject {
    Q_OBJECT
public:
    // `words` is read at every change, so entries added later are offered.
    ComboWordCompleter(const QStringList* words, QComboBox* combo);

    // A disconnected completer leaves the combo alone (texts the program sets
    // while loading a row are not completed).
    void setConnected(bool connected) { m_connected = connected; }
    bool isConnected() const { return m_connected; }

    QComboBox* combo() const { return m_combo; }
    QAbstractItemView* popup() const;
    bool isPopupVisible() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged(const QString& text);
    void showEmptyList();

    const QStringList* m_words;
    QPointer<QComboBox> m_combo;
    QCompleter* m_completer;
    bool m_connected = true;
    bool m_filling = false;
    bool m_openList = true;
};

// Sets a combo's text with its completion disconnected.
void SetTextQuietly(ComboWordCompleter* completer, const QString& text);
