/*
 * Builds toolbar pieces for the listening modules and sets standard style icons on their actions.
 * barGroup packs a caption and the controls it names into one zero-margin widget, so the flowing
 * toolbar wraps them as one item. AddCaptionedActions reaches barGroup through AddCaptionedWidget,
 * while AddEmailGroup calls it directly.
 */
#include "listening/uListeningBar.h"

#include "core/uFlowToolBar.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

// One toolbar item of several controls side by side.
QWidget* barGroup(TFlowToolBar* bar, const QList<QWidget*>& controls)
{
    // The group is parented to the bar, and its row layout has no margins and 2 pixels of spacing,
    // so the caption sits tight against its control.
    auto* group = new QWidget(bar);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (QWidget* control : controls)
        row->addWidget(control);
    return group;
}

} // namespace

void AddCaptionedActions(TFlowToolBar* bar, const QString& caption, const QList<QAction*>& actions)
{
    // An empty list adds nothing, not even the caption.
    if (actions.isEmpty())
        return;
    // Only the first action becomes a button grouped with the caption; the rest go on the bar as
    // plain actions. Three actions give one captioned button and two separate ones.
    auto* first = new QToolButton;
    first->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    first->setAutoRaise(true);
    first->setDefaultAction(actions.first());
    AddCaptionedWidget(bar, caption, first);
    for (qsizetype i = 1; i < actions.size(); ++i)
        bar->addAction(actions.at(i));
}

void AddCaptionedWidget(TFlowToolBar* bar, const QString& caption, QWidget* widget)
{
    bar->addWidget(barGroup(bar, {BarCaption(caption, bar), widget}));
}

QLineEdit* MailAddressField(const char* name, const QString& caption, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(true);
    field->setFixedWidth(200);
    field->setToolTip(caption);
    return field;
}

void AddEmailGroup(TFlowToolBar* bar, QLineEdit* receiver, QLineEdit* sender, QAction* settings)
{
    // The "邮箱设定：" caption shares an item with the receiver field, and the sender has an item of
    // its own. A wrap can fall between the two fields, but never between a field and its caption.
    bar->addWidget(barGroup(bar, {BarCaption(QStringLiteral("邮箱设定："), bar),
        BarCaption(QStringLiteral("接收邮箱"), bar, receiver), receiver}));
    bar->addWidget(barGroup(bar, {BarCaption(QStringLiteral("发送邮箱"), bar, sender), sender}));
    bar->addAction(settings);
}

void SetListeningIcons(const TListeningActions& a)
{
    QStyle* style = QApplication::style();
    const std::pair<QAction*, QStyle::StandardPixmap> icons[] = {
        {a.dictate, QStyle::SP_MediaPlay},
        {a.createMp3, QStyle::SP_DriveCDIcon},
        {a.createMp3Email, QStyle::SP_DriveNetIcon},
        {a.save, QStyle::SP_DialogSaveButton},
        {a.update, QStyle::SP_BrowserReload},
        {a.exportList, QStyle::SP_FileDialogContentsView},
        {a.clear, QStyle::SP_DialogResetButton},
        {a.emailSettings, QStyle::SP_FileDialogListView},
    };
    // Null entries are skipped, so a caller fills in only the actions it has.
    for (const auto& [action, icon] : icons)
        if (action)
            action->setIcon(style->standardIcon(icon));
}
