/*
 * Builds each docexport window and hands it to WalkWindows, which per the test name checks that
 * every control is named and reachable by Tab: print options, the print preview and the document
 * frame after its layout is set up and sized.
 */
#include "docexport/uFraModuleExportLocal.h"
#include "docexport/uPrintOptions.h"
#include "docexport/uPrintPreview.h"
#include "docexport/ufraRTFDoc.h"
#include "tests/docexport/DocExportFixture.h"
#include "tests/support/WindowWalk.h"

namespace {

class DocExportWalk : public DocExportFixture {};

} // namespace

TEST_F(DocExportWalk, EveryWindowIsNamedAndWalkedByTab)
{
    WalkWindows({
        {"print options", [] { return std::make_unique<TfrmPrintOptions>(nullptr); }},
        {"print preview",
            [] {
                auto preview = std::make_unique<TfrmPrintPreview>(nullptr);
                // Gives the preview a heading and a two-item table, so the walk passes through a
                // filled document.
                preview->ExportFrame()->CreateRTFDoc()->DisplayQuickChi2Eng(
                    QStringLiteral("第一课"), QStringLiteral("苹果\n梨"), 2, true);
                return preview;
            }},
        {"document frame",
            [] {
                auto doc = std::make_unique<TfraRTFDoc>();
                doc->InitModuleLayout();
                doc->resize(900, 600);
                return doc;
            }},
    });
}
