#pragma once

#include "core/uConst.h"
#include "docexport/uRTFDocLayout.h"

#include <QWidget>
#include <functional>
#include <memory>

class QPrinter;
class RichEditor;
class RtDocument;
class TPagedRichEdit;
class QToolButton;
class TRuler;

// One paged, editable export document: filled with notes, a quick dictation
// list or questions, then printed, set up and saved as RTF.
class TfraRTFDoc : public QWidget {
    Q_OBJECT
public:
    // Loads one note and gives its title and print lines of the print type.
    // The note subsystem installs it; DisplayNotes needs it.
    using TNotePrintSource = std::function<TNotePrintLines(const QString& id, int eType)>;
    static void SetNotePrintSource(TNotePrintSource source);

    explicit TfraRTFDoc(QWidget* AOwner = nullptr);
    ~TfraRTFDoc() override;

    // A4 pages with the export margins; paragraph style 0 at 150 % line spacing.
    void InitModuleLayout();

    // Notes by id, each its title and the tables of its words, phrases and
    // sentences; eType is the note manager's display option (0 both sides,
    // 1 English, 2 Chinese). The pages are laid out again also when a note fails.
    void DisplayNotes(const QStringList& ids, int eType);
    void DisplayQuickChi2Eng(const QString& Title, const QString& Content, int ColCount, bool ClearOld);
    // Raw question ids. A question whose document cannot be read is printed
    // without it, and the user is told which.
    void DisplayQuestions(const QStringList& ids, TExportOptions eOptions);

    // "存成文档": asks for a file, writes the document as RTF and opens it in
    // the desktop's word processor.
    void SaveRTF();
    // Prints through the system's printer dialog, or, with no printer, into
    // a PDF file the user names, which is then opened.
    void Print();
    // The page set-up dialog (centimetres); paper and margins then apply to the pages on
    // screen, the print and the RTF file.
    void PageSetup();
    // Prints on the device's paper; returns the pages printed, 0 when the
    // device could not be written.
    int PrintTo(QPrinter* printer);
    // Ctrl+O: a document of the program's own format replaces this one;
    // anything else is refused with a message. Ctrl+N: an empty document.
    void OpenDocument();
    void NewDocument();

    RichEditor* CurRVEdit() const;
    TPagedRichEdit* PagedEditor() const { return sRichEdtExport; }
    RtDocument* Document() const;
    QPrinter* Printer() const { return m_printer.get(); }

    // Rulers bound to the editor; dragging a margin on them changes the page
    // set-up the print and the RTF file use.
    TRuler* rulerHorizontal;
    TRuler* rulerVertical;
    // In the rulers' corner: the kind of tab stop a click on the ruler adds.
    QToolButton* rulerItemSelector;

private:
    void Reformat();

    TPagedRichEdit* sRichEdtExport;
    std::unique_ptr<QPrinter> m_printer;
};
