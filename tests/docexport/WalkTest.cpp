#include "docexport/uFraModuleExportLocal.h"
#include "docexport/uPrintOptions.h"
#include "docexport/uPrintPreview.h"
#include "docexport/ufraRTFDoc.h"
#include "tests/docexport/DocExportFixture.h"
#include "tests/support/AccessAudit.h"
#include "tests/support/TargetSize.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>

namespace {

class DocExportWalk : public DocExportFixture {};

struct WalkCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

} // namespace

TEST_F(DocExportWalk, EveryWindowIsNamedAndWalkedByTab)
{
    const WalkCase cases[] = {
        {"print options", [] { return std::make_unique<TfrmPrintOptions>(nullptr); }},
        {"print preview",
            [] {
                auto preview = std::make_unique<TfrmPrintPreview>(nullptr);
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
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window = c.make();
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        const QStringList problems = AccessAudit::Problems(window.get()) + SmallTargets(window.get());
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    }
}
