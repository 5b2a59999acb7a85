// Whatever a window posts as it closes includes the cell still being edited,
// in every window of the program: the application hands open cell editors to
// their models before the window's own close handling runs.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Stands for a window that posts its grid when it closes.
class PostingWindow : public QDialog {
public:
    PostingWindow()
    {
        model.setRowCount(2);
        model.setColumnCount(2);
        grid = new QTableView(this);
        grid->setModel(&model);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
    }
    QStandardItemModel model;
    QTableView* grid;
    QString posted;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        posted = model.index(1, 1).data().toString();
        QDialog::closeEvent(event);
    }
};

TEST(CellEditorClose, TheCloseBoxPostsTheCellBeingEdited)
{
    PostingWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.grid->setFocus();
    window.grid->setCurrentIndex(window.model.index(1, 1));
    window.grid->edit(window.grid->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("typed"));
    QCloseEvent close;
    QApplication::sendEvent(&window, &close);
    EXPECT_EQ(window.posted, QStringLiteral("typed"));
    EXPECT_EQ(window.grid->indexWidget(window.grid->currentIndex()), nullptr);
}

} // namespace
