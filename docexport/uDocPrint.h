#pragma once

#include "platform/richtext/RtPagePrinter.h"
#include "platform/richtext/RtfWriter.h"

class QPrinter;

// Page set-up of the export documents: A4 portrait, margins left 15, top 15,
// right 10, bottom 10 mm, the page number "- N -" 10 mm from the top edge.
void InitExportPrinter(QPrinter& printer);
// The page loop's set-up from what the printer holds (its margins, after a
// page set-up dialog too).
RtPageSetup PrinterPageSetup(const QPrinter& printer);
// The printer's paper and margins for an RTF file.
RtfPage PrinterRtfPage(const QPrinter& printer);
// Whether the print system knows a printer; without one, printing writes a PDF file.
bool HasSystemPrinter();
