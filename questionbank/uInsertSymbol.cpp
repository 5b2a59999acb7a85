/*
 * Shows a dialog with a fixed table of character groups laid out in a 16-column grid and hands
 * back the highlighted character. Choosing a group in the combo box calls showGroup, which refills
 * the grid with one character per cell. A double click or the insert button accepts only when
 * symbol() finds a current item. showEvent keeps the dialog's frame inside the screen's work area.
 */
#include "questionbank/uInsertSymbol.h"

#include <QComboBox>
#include "core/uGuard.h"
#include "questionbank/uClickTargets.h"
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The number of cells per grid row. The grid's minimum width and the row count in showGroup are
// both derived from it.
constexpr int Columns = 16;

struct Group {
    const char* name;
    const char16_t* symbols;
};

// showGroup puts one UTF-16 code unit in each cell, so every symbol here must be a single unit. A
// character outside that range would be split across two cells.
const Group Groups[] = {
    {"音标", u"ɑːɒæʌəɜɪiʊuɛeɔaɐɚɝθðʃʒŋʧʤˈˌː"},
    {"标点", u"，。、；：？！“”‘’（）《》〈〉【】「」『』…—～·"},
    {"数学符号", u"±×÷≈≠≤≥∞√∑∏∫∂∆∇∈∉∩∪⊂⊃∠⊥∥°′″‰‱％"},
    {"希腊字母", u"αβγδεζηθικλμνξοπρστυφχψωΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"},
    {"箭头", u"←↑→↓↔↕⇐⇑⇒⇓⇔↖↗↘↙"},
    {"特殊符号", u"©®™§¶†‡•◦○●◎□■△▲▽▼◇◆☆★※√✓✗♂♀℃℉€£¥¢"},
    {"拉丁字母", u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝàáâãäåæçèéêëìíîïñòóôõöøùúûüýÿßœŒ"},
    {"序号", u"①②③④⑤⑥⑦⑧⑨⑩⑴⑵⑶⑷⑸⑹⑺⑻⑼⑽ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩ"},
};

} // namespace

TfrmInsertSymbol::TfrmInsertSymbol(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInsertSymbol"));
    setWindowTitle(QStringLiteral("插入符号"));
    cbbGroup = new QComboBox(this);
    cbbGroup->addItems(groupNames());
    cbbGroup->setAccessibleName(QStringLiteral("符号类别"));
    grdSymbols = new QTableWidget(this);
    grdSymbols->setAccessibleName(QStringLiteral("符号"));
    // The arrow keys move between the symbols; Tab goes on to the buttons.
    grdSymbols->setTabKeyNavigation(false);
    grdSymbols->setColumnCount(Columns);
    grdSymbols->horizontalHeader()->hide();
    grdSymbols->verticalHeader()->hide();
    grdSymbols->horizontalHeader()->setDefaultSectionSize(30);
    grdSymbols->verticalHeader()->setDefaultSectionSize(30);
    grdSymbols->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSymbols->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont big = grdSymbols->font();
    big.setPointSize(14);
    grdSymbols->setFont(big);
    // Sixteen 30-pixel columns plus 24 pixels of width, and room for six 30-pixel rows.
    grdSymbols->setMinimumSize(Columns * 30 + 24, 6 * 30);
    buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("插入"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbbGroup);
    layout->addWidget(grdSymbols, 1);
    layout->addWidget(buttons);

    ConnectGuarded(cbbGroup, &QComboBox::currentIndexChanged, this, &TfrmInsertSymbol::showGroup);
    // With no current item the double click is ignored. So an accepted result always comes with a
    // non-empty symbol().
    ConnectGuarded(grdSymbols, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!symbol().isEmpty())
            accept();
    });
    ConnectGuarded(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!symbol().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first group is filled directly. The combo box already showed index 0 before the
    // connection was made, so no signal fills it.
    showGroup(0);
    GrowClickTargets(this);
}

void TfrmInsertSymbol::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on a window that reaches past the screen (a small screen, a
    // window near its edge), the grid would run off it: keep the whole
    // dialog, frame included, on the screen's work area.
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    // Clamps the frame's left edge into the range from the area's left to right + 1 - width. The
    // max keeps the range valid when the dialog is wider than the area, which pins it to the left
    // edge. Example: an area from 0 to 1279 with a 600-wide frame at x 900 gives x 680.
    const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    if (x != frame.x() || y != frame.y())
        move(pos() + QPoint(x - frame.x(), y - frame.y()));
}

QStringList TfrmInsertSymbol::groupNames()
{
    QStringList names;
    for (const Group& g : Groups)
        names.append(QString::fromUtf8(g.name));
    return names;
}

void TfrmInsertSymbol::showGroup(int index)
{
    grdSymbols->clearContents();
    // An index of -1 or one past the table leaves the cells cleared but the row count unchanged.
    if (index < 0 || index >= int(std::size(Groups)))
        return;
    const QString symbols = QString::fromUtf16(Groups[index].symbols);
    // The row count rounds up: 30 characters need 2 rows, and the last 2 cells stay empty.
    grdSymbols->setRowCount(int((symbols.size() + Columns - 1) / Columns));
    for (int i = 0; i < symbols.size(); ++i) {
        auto* item = new QTableWidgetItem(symbols.at(i));
        item->setTextAlignment(Qt::AlignCenter);
        grdSymbols->setItem(i / Columns, i % Columns, item);
    }
    // The first symbol starts highlighted, so the insert button works without a click.
    grdSymbols->setCurrentCell(0, 0);
}

QString TfrmInsertSymbol::symbol() const
{
    const QTableWidgetItem* item = grdSymbols->currentItem();
    return item ? item->text() : QString();
}
