/*
 * Builds the export frame as a grid, with the tab-kind button in the corner, the two rulers along
 * the top and left edges, and the paged editor filling the rest. One high-resolution QPrinter
 * holds the page layout used by the editor's pages, printing, PDF output and the RTF file. Both
 * ruler margin drags and the page set-up dialog write into that printer. Each display or load
 * method fills the document and then calls Reformat. DisplayNotes also needs the process-wide note
 * source installed beforehand through SetNotePrintSource.
 */
#include "docexport/ufraRTFDoc.h"

#include "core/uDMMain.h"
#include "core/uDialogs.h"
#include "core/uGuard.h"
#include "core/uWinPublic.h"
#include "docexport/uDocPrint.h"
#include "docexport/uPageSetup.h"
#include "docexport/uPagedRichEdit.h"
#include "docexport/uRuler.h"
#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QToolButton>
#include <QGridLayout>

namespace {

// A function-local static shared by every frame; it stays empty until SetNotePrintSource runs,
// which DisplayNotes asserts.
TfraRTFDoc::TNotePrintSource& notePrintSource()
{
    static TfraRTFDoc::TNotePrintSource source;
    return source;
}

// A file name as the user gave it, with the extension added when none was typed.
QString withSuffix(const QString& fileName, const QString& suffix)
{
    // Only a missing suffix adds one: "notes" becomes "notes.rtf", while "notes.txt" is kept as
    // typed.
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QLatin1Char('.') + suffix : fileName;
}

} // namespace

void TfraRTFDoc::SetNotePrintSource(TNotePrintSource source)
{
    notePrintSource() = std::move(source);
}

TfraRTFDoc::TfraRTFDoc(QWidget* AOwner)
    : QWidget(AOwner)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    QFont frameFont(QStringLiteral("宋体"));
    frameFont.setPixelSize(13);
    setFont(frameFont);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sRichEdtExport = new TPagedRichEdit(this);
    sRichEdtExport->setAccessibleName(QStringLiteral("文档"));
    rulerHorizontal = new TRuler(Qt::Horizontal, sRichEdtExport, this);
    rulerVertical = new TRuler(Qt::Vertical, sRichEdtExport, this);
    rulerItemSelector = new QToolButton(this);
    rulerItemSelector->setObjectName(QStringLiteral("rulerItemSelector"));
    rulerItemSelector->setAutoRaise(true);
    // The corner button takes the vertical ruler's width and the horizontal ruler's height, so it
    // fills the grid cell where the two rulers meet.
    rulerItemSelector->setFixedSize(rulerVertical->sizeHint().width(), rulerHorizontal->sizeHint().height());
    const auto showTabKind = [this] {
        // The rows follow the numeric order of QTextOption::TabType, and qBound keeps any other
        // value on the first or last row.
        static const char16_t* const names[][2] = {
            {u"左", u"左对齐制表位"}, {u"右", u"右对齐制表位"}, {u"中", u"居中制表位"}, {u"点", u"小数点对齐制表位"}};
        const auto& name = names[qBound(0, int(rulerHorizontal->tabKind()), 3)];
        rulerItemSelector->setText(QString::fromUtf16(name[0]));
        rulerItemSelector->setToolTip(QString::fromUtf16(name[1]));
        rulerItemSelector->setAccessibleName(QString::fromUtf16(name[1]));
    };
    // Called once here so the button shows the initial kind before any click.
    showTabKind();
    // Each click steps the ruler to the next kind first, then relabels the button from the ruler's
    // new value.
    connect(rulerItemSelector, &QToolButton::clicked, this, [this, showTabKind] {
        rulerHorizontal->setTabKind(TRuler::nextTabKind(rulerHorizontal->tabKind()));
        showTabKind();
    });
    layout->addWidget(rulerItemSelector, 0, 0);
    layout->addWidget(rulerHorizontal, 0, 1);
    layout->addWidget(rulerVertical, 1, 0);
    layout->addWidget(sRichEdtExport, 1, 1);
    InitExportPrinter(*m_printer);
    // Ctrl+click on a link opens its target (the editor reports only Ctrl+clicks
    // while it is editable); the shell layer opens web addresses and files only.
    ConnectGuarded(sRichEdtExport, &RichEditor::jumpClicked, this, [](const RtItem& item) {
        // A link's tag wins over its shown text; when both are empty, nothing is opened.
        const QString target = item.tag.isEmpty() ? item.text.trimmed() : item.tag;
        if (!target.isEmpty())
            ShellOpen(target);
    });
    // Each ruler's margin drag is copied into the printer, so a later print, PDF or RTF save uses
    // the margins the editor already shows.
    for (TRuler* ruler : {rulerHorizontal, rulerVertical})
        connect(ruler, &TRuler::marginsChanged, this,
            [this](const QMarginsF& margins) { m_printer->setPageMargins(margins, QPageLayout::Millimeter); });
}

TfraRTFDoc::~TfraRTFDoc() = default;

RichEditor* TfraRTFDoc::CurRVEdit() const
{
    return sRichEdtExport;
}

RtDocument* TfraRTFDoc::Document() const
{
    return sRichEdtExport->rtDocument();
}

void TfraRTFDoc::InitModuleLayout()
{
    InitExportStyles(*Document());
    const QPageLayout page = m_printer->pageLayout();
    // The editor receives paper size and margins in millimetres taken from the printer, so the
    // screen pages match the printed ones.
    sRichEdtExport->setPage(page.fullRect(QPageLayout::Millimeter).size(), page.margins(QPageLayout::Millimeter));
}

void TfraRTFDoc::Reformat()
{
    // After layout, the caret and the scroll position return to the document's start, so every
    // refill is shown from its top.
    sRichEdtExport->reformat();
    sRichEdtExport->moveCursor(QTextCursor::Start);
    sRichEdtExport->verticalScrollBar()->setValue(0);
}

void TfraRTFDoc::DisplayNotes(const QStringList& ids, int eType)
{
    Q_ASSERT_X(notePrintSource(), "DisplayNotes", "no note print source installed");
    RtDocument& doc = *Document();
    // The document is cleared first; each id then appends its tables in the order given.
    doc.clear();
    try {
        const TNotePrintColumns columns = NotePrintColumns();
        for (const QString& id : ids)
            AddNoteTables(doc, notePrintSource()(id, eType), eType, columns);
    } catch (...) {
        // When a note throws, the tables already added are still laid out before the exception
        // goes on to the caller.
        Reformat();
        throw;
    }
    Reformat();
}

void TfraRTFDoc::DisplayQuickChi2Eng(const QString& Title, const QString& Content, int ColCount, bool ClearOld)
{
    ::DisplayQuickChi2Eng(*Document(), Title, Content, ColCount, ClearOld);
    Reformat();
}

void TfraRTFDoc::DisplayQuestions(const QStringList& ids, TExportOptions eOptions)
{
    // The call returns the ids whose documents could not be read; the rest are already in the
    // document.
    const QStringList unreadable = ::DisplayQuestions(*Document(), dmMain->conMain, ids, eOptions);
    Reformat();
    if (!unreadable.isEmpty())
        ShowWarning(QStringLiteral("以下题目的文档无法读取，没有输出：\n%1").arg(unreadable.join(QLatin1Char('\n'))));
}

void TfraRTFDoc::SaveRTF()
{
    QString fileName = dialogs().saveFileName(QString(), QString(), QStringLiteral("富文本文档 (*.rtf)"));
    if (fileName.isEmpty())
        return;
    fileName = withSuffix(fileName, QStringLiteral("rtf"));
    QString error;
    // The RTF file takes its page size and margins from the printer, so it matches the print.
    if (!RtfWriter::save(*Document(), fileName, PrinterRtfPage(*m_printer), &error)) {
        ShowError(QStringLiteral("文档没有保存：%1\n%2").arg(QDir::toNativeSeparators(fileName), error));
        return;
    }
    OpenSavedFile(fileName);
}

int TfraRTFDoc::PrintTo(QPrinter* printer)
{
    return RtPagePrinter::print(*Document(), printer, PrinterPageSetup(*m_printer));
}

void TfraRTFDoc::Print()
{
    // The print dialog is offered only for a native-format printer while a system printer exists;
    // every other case writes a PDF instead.
    if (HasSystemPrinter() && m_printer->outputFormat() == QPrinter::NativeFormat) {
        QPrintDialog dialog(m_printer.get(), this);
        dialog.setWindowTitle(QStringLiteral("打印"));
        if (dialog.exec() != QDialog::Accepted)
            return;
        // PrintTo counts the printed pages, so 0 means the device could not be written.
        if (PrintTo(m_printer.get()) == 0)
            ShowError(QStringLiteral("打印失败：打印机无法使用。"));
        return;
    }
    QString fileName = dialogs().saveFileName(QStringLiteral("打印到 PDF 文件"), QStringLiteral("未命名.pdf"),
        QStringLiteral("PDF 文档 (*.pdf)"));
    if (fileName.isEmpty())
        return;
    fileName = withSuffix(fileName, QStringLiteral("pdf"));
    // A separate PDF printer copies the page layout, so the shared printer keeps its own output
    // format.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(fileName);
    pdf.setPageLayout(m_printer->pageLayout());
    if (PrintTo(&pdf) == 0) {
        ShowError(QStringLiteral("打印失败：无法写入文件 %1").arg(QDir::toNativeSeparators(fileName)));
        return;
    }
    OpenSavedFile(fileName);
}

void TfraRTFDoc::PageSetup()
{
    TfrmPageSetup dialog(m_printer->pageLayout(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_printer->setPageLayout(dialog.PageLayout());
    // The new layout reaches the editor's pages here; printing and saving read it from the printer
    // directly.
    InitModuleLayout();
}

void TfraRTFDoc::OpenDocument()
{
    const QString fileName =
        dialogs().openFileName(QString(), QString(), QStringLiteral("错题本默认格式 (*.rvf)"));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("文档无法打开：%1\n%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    // The file is parsed into a throwaway document first, so a refused file leaves the current one
    // untouched; only after that check does the editor load the same bytes.
    RtDocument probe;
    const RtLoadResult result = RtBlob::load(bytes, &probe);
    if (result.status != RtBlobStatus::Ok) {
        // An empty file is reported with the message for a foreign file.
        const QString reason = result.status == RtBlobStatus::Empty ? RtBlob::message(RtBlobStatus::Foreign) : result.message;
        ShowWarning(QStringLiteral("无法打开“%1”：%2").arg(QFileInfo(fileName).fileName(), reason));
        return;
    }
    sRichEdtExport->loadBlob(bytes);
    Reformat();
}

void TfraRTFDoc::NewDocument()
{
    sRichEdtExport->newDocument();
    Reformat();
}
