#pragma once

#include <QDialog>

class TfraModuleExportLocal;

// The modal window of every print and export: it fills the screen's work
// area and holds one export frame; Esc closes it. While it exists,
// fraModuleExportLocal points to its export frame.
//
//   TfrmPrintPreview preview(owner);
//   fraModuleExportLocal->CreateRTFDoc()->DisplayQuestions(ids, options);
//   preview.exec();
class TfrmPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintPreview(QWidget* AOwner = nullptr);
    ~TfrmPrintPreview() override;

    TfraModuleExportLocal* ExportFrame() const { return m_frame; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    TfraModuleExportLocal* m_frame;
};

extern TfraModuleExportLocal* fraModuleExportLocal;
