/*
 * Edits three comma lists of IniOptions in one memo, one item per line, with a vertical tab bar
 * choosing the list. On showing, the tabs are rebuilt and the memo is filled from the chosen
 * list's parsed comma text. Before each tab switch, and on closing through "关闭", the memo's lines
 * are joined back into comma text. That text is written straight into the property through the
 * pointer textProperty returns. m_eventsAttached keeps the rebuild in FormShow from writing the
 * memo into a list. m_shownTab remembers which list the memo holds, because by the time
 * currentChanged fires, currentIndex already names the new tab.
 */
#include "core/uSysParams.h"

#include "platform/ini/CommaText.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The array order is the tab order, so aIndex 0, 1 and 2 pick these rows in turn.
struct ParamRow {
    const char* property;
    const char* caption;
};

// Each tab edits one comma list of the configuration.
constexpr ParamRow ParamRows[] = {
    {"ConstNianJi", "年级"},
    {"ConstXueQi", "学期"},
    {"ConstTiXing", "题型"},
};
// The element count, 3 here, bounds both the tab index and paramProperty.
constexpr int ParamRowCount = int(sizeof(ParamRows) / sizeof(ParamRows[0]));

// Edits go straight into IniOptions through this pointer. It is null for row -1 (no current tab)
// or when there are no options, and callers then skip.
QString* paramProperty(int row)
{
    if (row < 0 || row >= ParamRowCount || !IniOptions)
        return nullptr;
    return IniOptions->textProperty(QString::fromLatin1(ParamRows[row].property));
}

} // namespace

TfrmSysParams::TfrmSysParams(QWidget* AOwner, int aIndex)
    : QDialog(AOwner, Qt::Tool)
    , tabIndex(aIndex)
{
    setObjectName(QStringLiteral("frmSysParams"));
    setWindowTitle(QStringLiteral("系统参数设置"));
    QFont formFont(QStringLiteral("宋体"));
    formFont.setPixelSize(16);
    setFont(formFont);
    resize(589, 380);

    tabCtrlParams = new QTabBar(this);
    tabCtrlParams->setObjectName(QStringLiteral("tabCtrlParams"));
    // West-shaped tabs stack down the left side, each 32 pixels wide.
    tabCtrlParams->setShape(QTabBar::RoundedWest);
    tabCtrlParams->setExpanding(false);
    tabCtrlParams->setStyleSheet(QStringLiteral("QTabBar::tab { width: 32px; }"));
    // The filter adds Up and Down keys to the tab bar (see eventFilter).
    tabCtrlParams->installEventFilter(this);
    mmoParams = new QPlainTextEdit(this);
    mmoParams->setObjectName(QStringLiteral("mmoParams"));
    // One item per line: a tab character has no place in an item, so Tab
    // moves on to "关闭".
    mmoParams->setTabChangesFocus(true);
    mmoParams->clear();
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    btnCancel = new QPushButton(QStringLiteral("关闭"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* page = new QHBoxLayout;
    page->setSpacing(0);
    page->addWidget(tabCtrlParams, 0, Qt::AlignTop);
    page->addWidget(mmoParams, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(page, 1);
    layout->addWidget(separator);
    layout->addLayout(buttons);

    // The old list is saved before the new one is loaded. Example: from tab 0 to tab 2, the memo
    // goes into ConstNianJi, then ConstTiXing is shown.
    ConnectGuarded(tabCtrlParams, &QTabBar::currentChanged, this, [this](int) {
        if (!m_eventsAttached)
            return;
        tabCtrlParamsChanging(m_shownTab);
        tabCtrlParamsChange();
    });
    ConnectGuarded(btnCancel, &QPushButton::clicked, this, &TfrmSysParams::btnCancelClick);

    // Centres the dialog on the primary screen's free area; with no screen, the position is left
    // as it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Examples: "a\nb\n" gives [a, b]; "\n" gives one empty item; "" gives none.
QStringList TfrmSysParams::memoLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TfrmSysParams::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the show the program asks for rebuilds the tabs, so a show from the window system does
    // not reload the memo over unsaved text.
    if (!event->spontaneous())
        RunGuarded([this] { FormShow(); });
}

bool TfrmSysParams::eventFilter(QObject* watched, QEvent* event)
{
    // The tabs stand one above the other: Up and Down move between them too.
    if (watched == tabCtrlParams && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Example: Down on tab 2 gives 3, out of range, so nothing moves.
            const int next = tabCtrlParams->currentIndex() + (key == Qt::Key_Down ? 1 : -1);
            if (next >= 0 && next < tabCtrlParams->count())
                tabCtrlParams->setCurrentIndex(next);
            // The key is taken even at the ends, so the bar never handles Up or Down itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSysParams::FormShow()
{
    // removeTab and setCurrentIndex emit currentChanged; while detached, the handler does not
    // write the memo into a list.
    attachEvents(false);
    while (tabCtrlParams->count() > 0)
        tabCtrlParams->removeTab(0);
    for (const ParamRow& row : ParamRows)
        tabCtrlParams->addTab(QString::fromUtf8(row.caption));
    // A tabIndex outside 0 to 2 falls back to tab 0.
    tabCtrlParams->setCurrentIndex(tabIndex >= 0 && tabIndex < ParamRowCount ? tabIndex : 0);
    // Called directly because the handler is detached at this point.
    tabCtrlParamsChange();
    attachEvents(true);
}

void TfrmSysParams::tabCtrlParamsChange()
{
    m_shownTab = tabCtrlParams->currentIndex();
    // The memo is named after the list it shows.
    mmoParams->setAccessibleName(tabCtrlParams->tabText(m_shownTab));
    const QString* list = paramProperty(m_shownTab);
    // With no property, the memo is left empty.
    mmoParams->setPlainText(list ? CommaText::parse(*list).join(QLatin1Char('\n')) : QString());
}

void TfrmSysParams::tabCtrlParamsChanging(int leaving)
{
    // A leaving of -1, or no IniOptions, writes nothing.
    if (QString* list = paramProperty(leaving))
        *list = CommaText::join(memoLines(mmoParams->toPlainText()));
}

void TfrmSysParams::btnCancelClick()
{
    // No tab change happens on closing, so the visible tab is saved here; leaving the dialog by a
    // path that skips this method writes nothing back.
    tabCtrlParamsChanging(tabCtrlParams->currentIndex());
    accept();
}
