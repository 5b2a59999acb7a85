/*
 * Gives printers the export page layout and turns a printer's layout into the set-up that the page
 * loop and the RTF writer take.
 */
#include "docexport/uDocPrint.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

void InitExportPrinter(QPrinter& printer)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 10, 10),
        QPageLayout::Millimeter));
}

RtPageSetup PrinterPageSetup(const QPrinter& printer)
{
    RtPageSetup setup;
    setup.marginsMm = printer.pageLayout().margins(QPageLayout::Millimeter);
    setup.headerMm = 10;
    setup.headerFormat = QStringLiteral("- %1 -");
    return setup;
}

RtfPage PrinterRtfPage(const QPrinter& printer)
{
    RtfPage page;
    // fullRect is the whole sheet in millimetres for the current orientation, with no margins
    // removed.
    page.paperMm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    page.setup = PrinterPageSetup(printer);
    return page;
}

bool HasSystemPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}
