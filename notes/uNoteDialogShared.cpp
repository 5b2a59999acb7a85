/*
 * Shared helpers for the note dialogs. The pack box is filled from the data module's note-pack
 * list, and AddNewNotePack adds to that same list, so every later box lists the new pack. The
 * other helpers build or place widgets: the border, font and centring on opening, centring on the
 * outermost owner, a separator, the OK/Cancel row and a search button inside a field.
 */
#include "notes/uNoteDialogShared.h"

#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "core/uMyInputBox.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace {

void showPacks(QComboBox* cbbPack, const QString& text)
{
    // The blocker keeps clear() and the refill from emitting the box's change signals, so no one
    // reacts to the empty or in-between selection.
    const QSignalBlocker blocker(cbbPack);
    cbbPack->clear();
    cbbPack->addItems(dmMain->cbbItemNotePack->items());
    // findText gives -1 for a name that is not in the list, which leaves the box with no current
    // item.
    cbbPack->setCurrentIndex(cbbPack->findText(text));
}

} // namespace

void FillNotePackBox(QComboBox* cbbPack)
{
    showPacks(cbbPack, IniOptions->NoteCurPack);
}

void AddNewNotePack(QComboBox* cbbPack)
{
    const QString name = MyInputBox(QStringLiteral("新分类"), QStringLiteral("请输入分类名称"), QStringLiteral("新分类"));
    if (name.isEmpty())
        return;
    TComboItems* packs = dmMain->cbbItemNotePack;
    // A name already in the list is not added again; it is only selected.
    if (!packs->items().contains(name)) {
        packs->append(name);
        packs->sort();
    }
    showPacks(cbbPack, name);
}

void SetUpNoteDialog(QDialog* dialog, int width, int height, const char* fontFamily, bool onScreen)
{
    dialog->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QString::fromUtf8(fontFamily));
    font.setPixelSize(16);
    dialog->setFont(font);
    dialog->setFixedSize(width, height);
    QRect area;
    // window() gives the owner's top-level window, so a dialog owned by an inner widget still
    // centres on the whole window.
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (owner && !onScreen)
        area = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        dialog->move(area.center() - dialog->rect().center());
}

void CentreOnMainWindow(QWidget* dialog)
{
    QWidget* main = nullptr;
    // Each step takes the top-level window of the current owner and moves on to that window's
    // parent, so the last window kept is the outermost one.
    for (QWidget* owner = dialog->parentWidget(); owner; owner = owner->window()->parentWidget())
        main = owner->window();
    if (!main)
        return;
    const QRect frame = dialog->frameGeometry();
    // Moves by the gap between the frame centres, borders included. Example: a frame centred at x
    // 150 and a main window centred at x 500 moves the dialog right by 350.
    dialog->move(dialog->pos() + main->frameGeometry().center() - frame.center());
}

QFrame* NoteDialogSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QHBoxLayout* NoteDialogButtons(QDialog* dialog, QPushButton* btnOK, QPushButton* btnCancel, bool centred, bool acceptOnOk)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    if (centred)
        row->addStretch();
    if (acceptOnOk)
        QObject::connect(btnOK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(btnCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

void AddSearchButton(QLineEdit* field, QAction* search)
{
    // A real button inside the field's right end, on the Tab ring after the
    // field (an icon action of the field takes no focus, so the keyboard
    // never reaches it).
    auto* button = new QToolButton(field);
    button->setObjectName(field->objectName() + QStringLiteral("Button"));
    button->setIcon(field->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setToolTip(QStringLiteral("查找"));
    button->setAccessibleName(QStringLiteral("查找"));
    button->setAutoRaise(true);
    button->setCursor(Qt::ArrowCursor);
    button->setFocusPolicy(Qt::TabFocus);
    auto* inside = new QHBoxLayout(field);
    inside->setContentsMargins(0, 0, 1, 0);
    inside->addStretch(1);
    inside->addWidget(button);
    // The button is two pixels shorter than the field. A right text margin of the same width keeps
    // typed text from running under it.
    const int side = field->sizeHint().height() - 2;
    button->setFixedSize(side, side);
    field->setTextMargins(0, 0, side, 0);
    QWidget::setTabOrder(field, button);
    QObject::connect(button, &QToolButton::clicked, search, &QAction::trigger);
    QObject::connect(field, &QLineEdit::returnPressed, search, &QAction::trigger);
}
