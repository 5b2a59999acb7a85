// Qt's own dialogs, as the program opens them, speak Chinese and show their
// texts whole: no English word a pupil would have to read, no header or cell
// cut short.
#include "core/uQtDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every text a dialog shows: its title, labels, buttons, group titles, combo
// box entries, tab names, field contents, the headers and items of its lists,
// and its context-menu actions.
QStringList visibleTexts(QWidget* dialog)
{
    QStringList texts{dialog->windowTitle()};
    const auto modelTexts = [&texts](QAbstractItemView* view, bool columns) {
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const QModelIndex root = view->rootIndex();
        const int columnCount = columns ? model->columnCount(root) : 1;
        for (int row = 0; row < model->rowCount(root); ++row) {
            for (int column = 0; column < columnCount; ++column)
                texts.append(model->index(row, column, root).data().toString());
        }
    };
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(dialog))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts.append(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text() << button->toolTip();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            texts.append(group->title());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->text() << edit->placeholderText();
        else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts.append(tabs->tabText(i));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                texts.append(combo->itemText(i));
        } else if (auto* tree = qobject_cast<QTreeView*>(w)) {
            for (int i = 0; i < tree->header()->count(); ++i) {
                if (!tree->isHeaderHidden() && !tree->header()->isSectionHidden(i))
                    texts.append(tree->model()->headerData(i, Qt::Horizontal).toString());
            }
            modelTexts(tree, true);
        } else if (auto* list = qobject_cast<QListView*>(w)) {
            if (!qobject_cast<QComboBox*>(list->parentWidget()))
                modelTexts(list, false);
        }
    }
    for (QAction* action : dialog->findChildren<QAction*>())
        texts.append(action->text());
    texts.removeAll(QString());
    return texts;
}

// The English words of a text. Not words: mnemonics, all-capital
// abbreviations and codes (PDF, HTML, A4, JIS B5, MB) except "OK", the units
// of paper sizes and of file sizes, and a name in brackets after its Chinese translation
// ("美国信纸 (Letter)").
QStringList englishWords(QString text)
{
    static const QRegularExpression chinese(QStringLiteral(R"([\x{4e00}-\x{9fff}])"));
    static const QRegularExpression gloss(QStringLiteral(R"(\([^)]*\))"));
    static const QRegularExpression word(QStringLiteral(R"([A-Za-z]+)"));
    static const QRegularExpression code(QStringLiteral(R"(^[A-Z]+$)"));
    static const QStringList units{QStringLiteral("mm"), QStringLiteral("in"), QStringLiteral("pt"),
        QStringLiteral("x"), QStringLiteral("kB")};
    text.remove(QStringLiteral("&&")).remove(QLatin1Char('&'));
    if (text.contains(chinese))
        text.remove(gloss);
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if ((code.match(w).hasMatch() && w != QLatin1String("OK")) || units.contains(w))
            continue;
        words.append(w);
    }
    return words;
}

// Fails naming every text of the dialog with an English word, apart from
// the texts listed (file names, paths, filters).
void expectChinese(QWidget* dialog, const QStringList& allowed = {})
{
    for (const QString& text : visibleTexts(dialog)) {
        if (allowed.contains(text) || text.startsWith(QLatin1Char('/')))
            continue;
        const QStringList words = englishWords(text);
        EXPECT_TRUE(words.isEmpty()) << "English in \"" << text.toStdString() << "\": "
                                     << words.join(QLatin1Char(' ')).toStdString();
    }
}

// Runs `act` on the modal dialog of type T the call opens, then cancels it
// unless `act` closed it.
template <typename T>
bool whileOpen(const std::function<void()>& open, const std::function<void(T*)>& act)
{
    bool seen = false;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&seen, act, poll] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            seen = true;
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
            return;
        }
        QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
    open();
    return seen;
}

// As the dialog's own button does.
void accept(QFileDialog* dialog)
{
    static_cast<QDialog*>(dialog)->accept();
}

// Waits until the file list shows `rows` entries with their dates, and until
// the dialog has handled what that loading posted.
bool waitForRows(QTreeView* view, int rows)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        bool loaded = model->rowCount(root) == rows;
        for (int row = 0; loaded && row < rows; ++row)
            loaded = !model->index(row, 3, root).data().toString().isEmpty();
        if (loaded) {
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            return true;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return false;
}

// Every header section at least as wide as its title, every cell after the
// name at least as wide as its text, and the last column within the list.
void expectWholeTexts(QTreeView* view)
{
    QHeaderView* header = view->header();
    QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    EXPECT_LE(header->length(), view->viewport()->width()) << "the last column is cut off";
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
            << "header \"" << title.toStdString() << "\" is cut";
        for (int row = 0; column > 0 && row < model->rowCount(root); ++row) {
            const QString text = model->index(row, column, root).data().toString();
            EXPECT_GE(view->columnWidth(column), view->fontMetrics().horizontalAdvance(text) + margin)
                << "\"" << text.toStdString() << "\" under \"" << title.toStdString() << "\" is cut";
        }
    }
}

class QtDialogTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("单词")));
        write(QStringLiteral("notes.txt"), 3);
        write(QStringLiteral("听写.mp3"), 150000);
        // A type whose Chinese name is longer than the column Qt starts with.
        write(QStringLiteral("映像.raw-disk-image.xz"), 10);
    }

    void write(const QString& name, int bytes)
    {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    QTemporaryDir folder;
    QtDialogService service;
};

TEST_F(QtDialogTexts, FileDialogsListTheFolderInChineseAndInFull)
{
    const QString filter = QStringLiteral("文本文件 (*.txt *.mp3 *.xz)");
    struct Case {
        const char* name;
        std::function<QString()> open;
        int rows;
    };
    const Case cases[] = {
        {"open", [&] { return service.openFileName(QStringLiteral("打开"), folder.path(), filter); }, 4},
        {"save",
            [&] {
                return service.saveFileName(
                    QStringLiteral("保存"), QDir(folder.path()).filePath(QStringLiteral("新笔记.txt")), filter);
            },
            4},
        {"folder", [&] { return service.existingDirectory(QStringLiteral("选择文件夹"), folder.path()); }, 1},
    };
    const QStringList allowed = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
        + QStringList{filter, QStringLiteral("新笔记.txt"), QDir::home().dirName()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString chosen = QStringLiteral("not cancelled");
        const bool shown = whileOpen<QFileDialog>([&] { chosen = c.open(); }, [&](QFileDialog* dialog) {
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            // The list as a pupil switching to the detailed view sees it.
            dialog->setViewMode(QFileDialog::Detail);
            ASSERT_TRUE(waitForRows(view, c.rows));
            expectChinese(dialog, allowed);
            expectWholeTexts(view);
        });
        EXPECT_TRUE(shown);
        EXPECT_TRUE(chosen.isEmpty());
    }
}

TEST_F(QtDialogTexts, FileDialogsReturnTheChoice)
{
    const QDir dir(folder.path());
    QString chosen;
    EXPECT_TRUE(whileOpen<QFileDialog>([&] { chosen = service.openFileName(QStringLiteral("打开"), dir.path(), {}); },
        [&](QFileDialog* dialog) {
            dialog->selectFile(dir.filePath(QStringLiteral("notes.txt")));
            accept(dialog);
        }));
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("notes.txt")));

    // The proposed name comes up in the name field.
    EXPECT_TRUE(whileOpen<QFileDialog>(
        [&] { chosen = service.saveFileName(QStringLiteral("保存"), dir.filePath(QStringLiteral("新笔记.txt")), {}); },
        [&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), QStringLiteral("新笔记.txt"));
            accept(dialog);
        }));
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("新笔记.txt")));

    EXPECT_TRUE(whileOpen<QFileDialog>(
        [&] { chosen = service.existingDirectory(QStringLiteral("选择文件夹"), dir.filePath(QStringLiteral("单词"))); },
        [&](QFileDialog* dialog) { accept(dialog); }));
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("单词")));
}

// A filter names its patterns once: a caption that already holds them shows
// alone; one without them keeps its patterns beside it.
TEST_F(QtDialogTexts, FileDialogsShowEachFilterOnce)
{
    const struct {
        const char* filter;
        QStringList shown;
    } cases[] = {
        {"音频文件（*.mp3） (*.mp3)", {QStringLiteral("音频文件（*.mp3）")}},
        {"导出文件（*.itvr） (*.itvr)", {QStringLiteral("导出文件（*.itvr）")}},
        {"备份文件 (*.zip)", {QStringLiteral("备份文件 (*.zip)")}},
        {"外部文件(*.txt *.rtf)", {QStringLiteral("外部文件(*.txt *.rtf)")}},
        {"PNG (*.png);;JPEG (*.jpg *.jpeg)", {QStringLiteral("PNG (*.png)"), QStringLiteral("JPEG (*.jpg *.jpeg)")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const QString filter = QString::fromUtf8(c.filter);
        QStringList shown;
        EXPECT_TRUE(whileOpen<QFileDialog>([&] { service.saveFileName(QStringLiteral("保存"), folder.path(), filter); },
            [&](QFileDialog* dialog) {
                auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                ASSERT_NE(types, nullptr);
                for (int i = 0; i < types->count(); ++i)
                    shown << types->itemText(i);
                dialog->reject();
            }));
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(QtDialogTexts, PrintingAndColourDialogsSpeakChinese)
{
    QPrinter printer(QPrinter::HighResolution);
    EXPECT_TRUE(whileOpen<QPageSetupDialog>([&] { QPageSetupDialog(&printer).exec(); },
        [](QPageSetupDialog* dialog) { expectChinese(dialog); }));
    EXPECT_TRUE(whileOpen<QPrintDialog>([&] { QPrintDialog(&printer).exec(); }, [](QPrintDialog* dialog) {
        // With its options shown.
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            if (button->text().contains(QLatin1String(">>")))
                button->click();
        }
        expectChinese(dialog);
    }));
    EXPECT_TRUE(whileOpen<QColorDialog>([] { QColorDialog::getColor(Qt::red, nullptr, QStringLiteral("颜色")); },
        [](QColorDialog* dialog) { expectChinese(dialog, {QColor(Qt::red).name()}); }));
    EXPECT_TRUE(whileOpen<QMessageBox>(
        [&] { service.messageBox(QStringLiteral("提示"), QStringLiteral("删除吗？"), DialogService::Icon::Warning, true); },
        [](QMessageBox* box) { expectChinese(box); }));
}

// The type names file lists give a folder, a drive, a dangling link and a
// device.
TEST_F(QtDialogTexts, FileTypesAreNamedInChinese)
{
    const QDir dir(folder.path());
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("link"))));
    const QFileIconProvider icons;
    for (const QString& path : {dir.filePath(QStringLiteral("单词")), QStringLiteral("/"),
             dir.filePath(QStringLiteral("link")), QStringLiteral("/dev/null")}) {
        const QString type = icons.type(QFileInfo(path));
        EXPECT_FALSE(type.isEmpty()) << path.toStdString();
        EXPECT_TRUE(englishWords(type).isEmpty()) << path.toStdString() << ": " << type.toStdString();
    }
}

TEST(EnglishWords, FindsWordsButNotCodesUnitsOrGlosses)
{
    EXPECT_EQ(englishWords(QStringLiteral("Folder")), QStringList{QStringLiteral("Folder")});
    EXPECT_EQ(englishWords(QStringLiteral("13 Dec 2026")), QStringList{QStringLiteral("Dec")});
    EXPECT_EQ(englishWords(QStringLiteral("OK")), QStringList{QStringLiteral("OK")});
    EXPECT_EQ(englishWords(QStringLiteral("1 bytes")), QStringList{QStringLiteral("bytes")});
    EXPECT_EQ(englishWords(QStringLiteral("Show (hidden)")), QStringList({QStringLiteral("Show"), QStringLiteral("hidden")}));
    for (const char* chinese : {"文件夹", "打开(&O)", "HTML(&H)：", "美国信纸 (Letter) / ANSI A", "JIS B5", "7 x 9 in",
             "毫米 (mm)", "2.93 kB", "3.5 MB", "2026-12-13 01:40"})
        EXPECT_TRUE(englishWords(QString::fromUtf8(chinese)).isEmpty()) << chinese;
}

} // namespace
