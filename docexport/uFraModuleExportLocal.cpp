/*
 * Builds the export frame: a tab control holding one document page, with its tab bar hidden.
 * Module actions cover printing, page set-up and saving, and a second action list covers font
 * toggles, open and new. Each document action looks up the active page's TfraRTFDoc when it fires,
 * so actions connected once in the constructor follow whatever page CreateRTFDoc has made; with no
 * page they do nothing. Closing the last page emits OnDocCleared.
 */
#include "docexport/uFraModuleExportLocal.h"

#include "core/uActionList.h"
#include "core/uDialogs.h"
#include "core/uFlowToolBar.h"
#include "core/uGuard.h"
#include "core/uWinPublic.h"
#include "docexport/ufraRTFDoc.h"
#include "platform/richtext/RichEditor.h"

#include <QAction>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These values become the action tags and ToggleFont's cases. An unknown tag merges an empty
// format, which changes nothing.
enum FontTag { Bold = 1, Italic = 2, Underline = 3 };

} // namespace

TfraModuleExportLocal::TfraModuleExportLocal(QWidget* AOwner)
    : TfraModuleBase(AOwner)
{
    setObjectName(QStringLiteral("fraModuleExportLocal"));
    pcExport = new QTabWidget(this);
    pcExport->setObjectName(QStringLiteral("pcExport"));
    moduleLayout()->addWidget(pcExport, 1);
    connect(pcExport, &QTabWidget::tabCloseRequested, this, [this](int index) { RunGuarded([&] { ClosePage(index); }); });

    // The member pointer is captured, but ActiveDoc is looked up on each trigger rather than at
    // connect time, so a replaced page is still reached.
    const auto docAction = [this](QAction* action, void (TfraRTFDoc::*operation)()) {
        ConnectGuarded(action, &QAction::triggered, this, [this, operation](bool) {
            if (TfraRTFDoc* doc = ActiveDoc())
                (doc->*operation)();
        });
    };
    actPrint1 = actlstModule->addAction(QStringLiteral("actPrint1"), QStringLiteral("打印"));
    actPrint1->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    actPageSetup1 = actlstModule->addAction(QStringLiteral("actPageSetup1"), QStringLiteral("页面设置"));
    actMySave = actlstModule->addAction(QStringLiteral("actMySave"), QStringLiteral("存成文档"));
    actMySave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    docAction(actPrint1, &TfraRTFDoc::Print);
    docAction(actPageSetup1, &TfraRTFDoc::PageSetup);
    docAction(actMySave, &TfraRTFDoc::SaveRTF);
    for (QAction* a : {actPrint1, actPageSetup1, actMySave}) {
        // With this context, a shortcut fires only while focus is in a widget the action was added
        // to, or in one of that widget's children.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        barModuleBase->addAction(a);
    }

    actlstRV = new TActionList(QStringLiteral("actlstRV"), this);
    const struct {
        const char* name;
        const char* text;
        const char* key;
        int tag;
    } fontActions[] = {{"rvActionFontBold1", "粗体", "Ctrl+B", Bold}, {"rvActionFontItalic1", "斜体", "Ctrl+I", Italic},
        {"rvActionFontUnderline1", "下划线", "Ctrl+U", Underline}};
    for (const auto& f : fontActions) {
        QAction* a = actlstRV->addAction(QLatin1String(f.name), QString::fromUtf8(f.text), f.tag);
        a->setShortcut(QKeySequence(QLatin1String(f.key)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The tag is captured by value, because the fontActions array is gone once the constructor
        // returns.
        ConnectGuarded(a, &QAction::triggered, this, [this, tag = f.tag](bool) { ToggleFont(tag); });
    }
    QAction* open = actlstRV->addAction(QStringLiteral("rvActionOpen1"), QStringLiteral("打开"));
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    QAction* newDoc = actlstRV->addAction(QStringLiteral("rvActionNew1"), QStringLiteral("新建"));
    newDoc->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    for (QAction* a : {open, newDoc})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    docAction(open, &TfraRTFDoc::OpenDocument);
    docAction(newDoc, &TfraRTFDoc::NewDocument);
}

void TfraModuleExportLocal::InitModuleLayout()
{
    pcExport->tabBar()->hide();
    // With its tab bar hidden the page control takes no focus of its own;
    // otherwise Tab finds no way out of the document back to the toolbar.
    pcExport->setFocusPolicy(Qt::NoFocus);
}

TfraRTFDoc* TfraModuleExportLocal::CreateRTFDoc()
{
    // The control holds at most one page, so only page 0 is removed. The new page then always
    // becomes tab 1: count 0 after removal, 1 after addTab, giving "未命名1".
    if (pcExport->count() > 0) {
        QWidget* old = pcExport->widget(0);
        pcExport->removeTab(0);
        delete old;
    }
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* doc = new TfraRTFDoc(page);
    layout->addWidget(doc);
    const int index = pcExport->addTab(page, QString());
    pcExport->setTabText(index, QStringLiteral("未命名%1").arg(pcExport->count()));
    pcExport->setCurrentIndex(index);
    doc->InitModuleLayout();
    return doc;
}

TfraRTFDoc* TfraModuleExportLocal::ActiveDoc() const
{
    QWidget* page = pcExport->currentWidget();
    // findChild searches recursively, which reaches the document inside its wrapper page.
    return page ? page->findChild<TfraRTFDoc*>() : nullptr;
}

void TfraModuleExportLocal::ClosePage(int index)
{
    // A stale or out-of-range index is dropped before any question is asked.
    if (index < 0 || index >= pcExport->count())
        return;
    if (ShowConfirm(QStringLiteral("是否要关闭当前文档？")) != DialogService::mrYes)
        return;
    QWidget* page = pcExport->widget(index);
    pcExport->removeTab(index);
    // deleteLater keeps the page alive until control returns to the event loop, so the signal that
    // asked for the close finishes on a live widget.
    page->deleteLater();
    if (pcExport->count() == 0)
        emit OnDocCleared();
}

void TfraModuleExportLocal::ToggleFont(int tag)
{
    TfraRTFDoc* doc = ActiveDoc();
    if (!doc)
        return;
    RichEditor* editor = doc->CurRVEdit();
    const QTextCharFormat current = editor->currentCharFormat();
    QTextCharFormat change;
    switch (tag) {
    case Bold:
        // Any weight from DemiBold up counts as bold. For example, DemiBold turns Normal, and
        // Normal turns Bold.
        change.setFontWeight(current.fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
        break;
    case Italic:
        change.setFontItalic(!current.fontItalic());
        break;
    case Underline:
        change.setFontUnderline(!current.fontUnderline());
        break;
    }
    // Merging sets only the toggled property and leaves family, size and colour as they were, on
    // the selection or on the text typed next.
    editor->mergeCurrentCharFormat(change);
}
