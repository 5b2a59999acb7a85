/*
 * Runs Qt's own file dialog in open, save or folder mode and returns the first chosen path.
 * Patterns are hidden when the captions already show them. prepare puts a proxy over the file list
 * that writes sizes and dates in Chinese. It also adds a zero-delay single-shot timer that widens
 * columns and the dialog after loads, model changes or scrolling. A dialog without its tree view
 * or file model is left untouched.
 */
#include "core/uFileDialog.h"

#include <QRegularExpression>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

// QFileSystemModel writes sizes and dates in the system's language; the
// program speaks Chinese everywhere.
class TChineseFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        enum { SizeColumn = 1, DateColumn = 3 };
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        // Only the display text of the size and date columns is rewritten; every other role and
        // column passes through.
        if (role != Qt::DisplayRole || !files || (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        if (index.column() == SizeColumn) {
            if (files->isDir(source))
                return QString();
            // Folders show no size; files get base-1024 units with two decimals.
            return chinese.formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
        }
        const QDateTime modified = files->lastModified(source);
        return modified.isValid() ? chinese.toString(modified, QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
    }
};

// Widens the columns after the name to their header and to the rows in view,
// never narrowing one the user has widened; then widens the dialog, as far as
// the screen allows, until the last column shows whole.
void fitColumns(QFileDialog* dialog, QTreeView* view)
{
    QHeaderView* header = view->header();
    auto* items = static_cast<QAbstractItemView*>(view);
    // Starts at 1, so the name column keeps its width. A column is only widened, never narrowed.
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int wanted = std::max(header->sectionSizeHint(column), items->sizeHintForColumn(column));
        if (header->sectionSize(column) < wanted)
            header->resizeSection(column, wanted);
    }
    // header->length() is the sum of the section widths. With sections of 820 and a viewport of
    // 700, the dialog grows by 120, capped at the screen's available width. Nothing happens before
    // the dialog is shown.
    const int missing = header->length() - view->viewport()->width();
    if (missing <= 0 || !dialog->isVisible())
        return;
    int width = dialog->width() + missing;
    if (const QScreen* screen = dialog->screen())
        width = std::min(width, screen->availableGeometry().width());
    if (width > dialog->width())
        dialog->resize(width, dialog->height());
}

void prepare(QFileDialog& dialog)
{
    // A dialog the platform draws has no list of ours to tune.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (!view || !files)
        return;
    auto* list = new TChineseFileList(&dialog);
    dialog.setProxyModel(list);
    // Rows arrive in batches while a folder loads; one fit after each burst.
    auto* fit = new QTimer(&dialog);
    fit->setSingleShot(true);
    fit->setInterval(0);
    // The timer is a child of the dialog, so it stops with the dialog that the lambda refers to.
    QObject::connect(fit, &QTimer::timeout, view, [&dialog, view] { fitColumns(&dialog, view); });
    const auto later = [fit] { fit->start(); };
    // Every source restarts the same timer, so a burst of signals in one event-loop pass leads to
    // a single fit.
    QObject::connect(files, &QFileSystemModel::directoryLoaded, fit, later);
    QObject::connect(list, &QAbstractItemModel::rowsInserted, fit, later);
    QObject::connect(list, &QAbstractItemModel::dataChanged, fit, later);
    QObject::connect(list, &QAbstractItemModel::layoutChanged, fit, later);
    QObject::connect(list, &QAbstractItemModel::modelReset, fit, later);
    // Scrolling brings new rows into view, whose widths sizeHintForColumn then counts.
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, fit, later);
}

} // namespace

// True only when every filter has the shape "caption (patterns)" and each of its patterns appears
// in its caption, case ignored. "Text *.txt (*.txt)" passes, "Text (*.txt)" fails, and an empty
// filter gives false.
bool FilterCaptionsShowPatterns(const QString& filter)
{
    // "caption (patterns)", one per line or separated by ";;".
    static const QRegularExpression shape(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$"));
    const QStringList filters = filter.split(QRegularExpression(QStringLiteral(";;|\\n")), Qt::SkipEmptyParts);
    if (filters.isEmpty())
        return false;
    for (const QString& one : filters) {
        const QRegularExpressionMatch match = shape.match(one.trimmed());
        if (!match.hasMatch())
            return false;
        const QString caption = match.captured(1);
        for (const QString& pattern : match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!caption.contains(pattern, Qt::CaseInsensitive))
                return false;
    }
    return true;
}

QString ExecFileDialog(FileDialogKind kind, QWidget* parent, const QString& caption, const QString& path,
    const QString& filter)
{
    QFileDialog dialog(parent, caption, path, filter);
    // The patterns are already in the captions, so showing them again would repeat them.
    if (FilterCaptionsShowPatterns(filter))
        dialog.setOption(QFileDialog::HideNameFilterDetails);
    switch (kind) {
    case FileDialogKind::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogKind::Save:
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case FileDialogKind::Directory:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    prepare(dialog);
    // A cancel gives an empty string; value(0) also gives one when nothing is selected.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
