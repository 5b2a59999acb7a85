#pragma once

#include "core/uFraModuleBase.h"

class QAction;
class QTabWidget;
class TActionList;
class TfraRTFDoc;

// The export frame of the print preview: one document page, with printing,
// page set-up, saving as RTF, and the editing shortcuts Ctrl+B, Ctrl+I,
// Ctrl+U, Ctrl+O (open a document of the program's own format) and Ctrl+N
// (empty document).
class TfraModuleExportLocal : public TfraModuleBase {
    Q_OBJECT
public:
    explicit TfraModuleExportLocal(QWidget* AOwner = nullptr);

    void InitModuleLayout() override;
    // A new document page "未命名<n>", replacing the one there was.
    TfraRTFDoc* CreateRTFDoc();
    // The document of the active page, or nullptr.
    TfraRTFDoc* ActiveDoc() const;

    // The page control's close request: asks, then closes the page.
    void ClosePage(int index);

    QTabWidget* pcExport;
    QAction* actPrint1;
    QAction* actPageSetup1;
    QAction* actMySave;
    TActionList* actlstRV;

signals:
    // The last page was closed.
    void OnDocCleared();

private:
    void ToggleFont(int tag);
};
