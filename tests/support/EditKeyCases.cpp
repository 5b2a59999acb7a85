/*
 * Checks over four pairs of capture keys that F2 opens the cell editor only when neither capture
 * key is plain F2, closing any opened editor before the next case. The options keep the last pair
 * once the function returns.
 */
#include "tests/support/EditKeyCases.h"

#include "core/uIniOptions.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>

void ExpectF2EditsOnlyWhileNoCaptureKeyTakesIt(QAbstractItemView* grid, QWidget* away, const QModelIndex& cell)
{
    const struct {
        const char* tiMu;
        const char* daAn;
        bool edits;
    } cases[] = {{"F2", "F3", false}, {"F9", "F3", true}, {"F9", "F2", false}, {"F9", "Ctrl+F2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tiMu << " " << c.daAn);
        IniOptions->HotKeyCapture_TiMu = QLatin1String(c.tiMu);
        IniOptions->HotKeyCapture_DaAn = QLatin1String(c.daAn);
        away->setFocus(Qt::OtherFocusReason);
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_F2);
        EXPECT_EQ(grid->indexWidget(grid->currentIndex()) != nullptr, c.edits);
        // Dropped as the grid drops an edit (Esc belongs to the window).
        if (QWidget* editor = grid->indexWidget(grid->currentIndex())) {
            // closeEditor is a protected slot of QAbstractItemView, so it is reached through the
            // meta-object system; RevertModelCache drops the edit without committing it.
            EXPECT_TRUE(QMetaObject::invokeMethod(grid, "closeEditor", Q_ARG(QWidget*, editor),
                Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache)));
            EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr);
        }
    }
}
