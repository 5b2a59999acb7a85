#include "platform/completion/ComboWordCompleter.h"

#include "platform/completion/WordMatch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

ComboWordCompleter::ComboWordCompleter(const QStringList* words, QComboBox* combo)
    : QObject(combo)
    , m_words(words)
    , m_combo(combo)
{
    Q_ASSERT(combo && combo->isEditable());
    // No search of its own: the list is what the completion put there.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    m_completer = new QCompleter(combo->model(), this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setWidget(combo->lineEdit());
    // The chosen word is the pupil's answer to the list: it does not open
    // the list again.
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        if (!m_combo)
            return;
        m_openList = false;
        m_combo->setEditText(text);
        m_openList = true;
        m_completer->popup()->hide();
    });
    connect(combo, &QComboBox::editTextChanged, this, &ComboWordCompleter::textChanged);
    combo->installEventFilter(this);
}

bool ComboWordCompleter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_combo && event->type() == QEvent::FocusIn) {
        // Entering the field selects nothing (the line edit would select all
        // on Tab): the pupil goes on typing after what is there.
        QMetaObject::invokeMethod(this, [this] {
            if (m_combo && m_combo->hasFocus()) {
                m_combo->lineEdit()->deselect();
                m_combo->lineEdit()->end(false);
            }
        }, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    if (watched != m_completer->popup())
        return false;
    if (event->type() == QEvent::KeyPress && m_combo && !m_combo->hasFocus()) {
        // The list stands under a field the pupil has left (the text was set
        // as the field was left): the key belongs to the field the pupil is
        // in now, and the list goes.
        m_completer->popup()->hide();
        if (QWidget* focus = QApplication::focusWidget(); focus && focus != m_completer->popup())
            QApplication::sendEvent(focus, event);
        return true;
    }
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // The list's Esc, not the window's.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        m_completer->popup()->hide();
        return true;
    }
    return false;
}

QAbstractItemView* ComboWordCompleter::popup() const
{
    return m_completer->popup();
}

bool ComboWordCompleter::isPopupVisible() const
{
    return m_completer->popup()->isVisible();
}

void ComboWordCompleter::textChanged(const QString& text)
{
    if (!m_connected || m_filling || !m_combo)
        return;
    m_completer->popup()->hide();
    if (text.isEmpty())
        return;
    m_filling = true;
    {
        // Refilling the items would otherwise reset the text being typed.
        const QSignalBlocker blocker(m_combo);
        m_combo->clear();
        m_combo->addItems(m_words ? WordMatch::matching(*m_words, text) : QStringList());
        m_combo->setCurrentIndex(-1);
        m_combo->setEditText(text);
    }
    m_filling = false;
    // Also when the text was set as the pupil left the field (the prefill).
    if (!m_openList)
        return;
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
    if (m_combo->count() == 0)
        showEmptyList();
    // Esc closes the list: seen before the completer's own filter (which lets
    // the field take it), as the last filter installed is asked first.
    m_completer->popup()->installEventFilter(this);
    // Nothing chosen yet: Enter keeps what was typed until Down picks a word.
    m_completer->popup()->setCurrentIndex({});
    m_combo->lineEdit()->deselect();
    m_combo->lineEdit()->setCursorPosition(int(text.size()));
}

void SetTextQuietly(ComboWordCompleter* completer, const QString& text)
{
    const bool was = completer->isConnected();
    completer->setConnected(false);
    completer->combo()->setEditText(text);
    completer->setConnected(was);
}

void ComboWordCompleter::showEmptyList()
{
    // The completer keeps its list closed when nothing matches; the pupil
    // still sees that the bank has no such word. One empty row high, under
    // the field, as wide as the combo.
    QAbstractItemView* list = m_completer->popup();
    QLineEdit* field = m_combo->lineEdit();
    const QPoint below = field->mapToGlobal(QPoint(0, field->height()));
    const QPoint left = m_combo->mapToGlobal(QPoint(0, 0));
    const int rows = qMax(list->sizeHintForRow(0), m_combo->fontMetrics().height() + 4);
    list->setGeometry(left.x(), below.y() + 2, m_combo->width(), rows + 2 * list->frameWidth());
    list->show();
}
