/*
 * Small shared helpers: message boxes over the dialog service, time-plus-GUID record keys, shell
 * opening with warnings where it fails, the system short-date format, and dataset routines that
 * reopen, post, cancel or delete.
 */
#include "core/uWinPublic.h"

#include "platform/db/Dataset.h"
#include "platform/shell/Shell.h"
#include "platform/shell/SystemDateFormat.h"
#include "core/uDialogs.h"
#include "core/uGuard.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

void ShowError(const QString& text)
{
    dialogs().messageBox(QStringLiteral("错误"), text, DialogService::Icon::Error, false);
}

void ShowWarning(const QString& text)
{
    dialogs().messageBox(QStringLiteral("提示"), text, DialogService::Icon::Warning, false);
}

void ShowInfo(const QString& text)
{
    dialogs().messageBox(QStringLiteral("提示"), text, DialogService::Icon::Information, false);
}

int ShowConfirm(const QString& text)
{
    return dialogs().messageBox(QStringLiteral("提示"), text, DialogService::Icon::Warning, true);
}

QString GetGuidText(int count)
{
    // The braced upper-case form loses its hyphens and opening brace, leaving 32 hex digits and
    // then "}". So counts up to 32 give digits only.
    QString text = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    text.remove(QLatin1Char('-'));
    text.remove(QLatin1Char('{'));
    return text.left(count);
}

QString NewRecordId()
{
    // 17 timestamp characters plus 13 GUID characters make 30. Because the time comes first, ids
    // made later in local time sort after earlier ones.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + GetGuidText(13);
}

void ShellOpen(const QString& target)
{
    // A refused target never reaches the shell. The warning names the kinds of target that are
    // allowed.
    if (!Shell::isOpenable(target)) {
        ShowWarning(QStringLiteral("无法打开：%1\n只能打开网页地址（http、https）或本机文件。").arg(target));
        return;
    }
    if (!shell().open(target))
        ShowWarning(QStringLiteral("无法打开：%1").arg(target));
}

namespace {

void tellWhereSaved(const QString& fileName)
{
    ShowInfo(QStringLiteral("文件已保存：%1").arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())));
}

} // namespace

void OpenSavedFile(const QString& fileName)
{
    // When the shell cannot open the file, the user still learns its full native path.
    if (!shell().open(fileName))
        tellWhereSaved(fileName);
}

void ShowSavedFile(const QString& fileName)
{
    if (!shell().showInFileManager(fileName))
        tellWhereSaved(fileName);
}

QString GetShortDateFormat()
{
    // left(11) caps the format at 11 characters; a shorter format comes back whole.
    return systemDateFormat().get().left(11);
}

void SetShortDateFormat(const QString& format)
{
    systemDateFormat().set(format);
}

TControlsDisabled::TControlsDisabled(Dataset& query)
    : m_query(query)
{
    m_query.disableControls();
}

TControlsDisabled::~TControlsDisabled()
{
    RunInDestructor([this] { m_query.enableControls(); });
}

void ReOpenQuery(Dataset& query, const QString& sql, const QVariantList& params)
{
    // The guard is released on scope exit, including when open() throws, so controls come back
    // only after the reopen.
    const TControlsDisabled off(query);
    query.close();
    query.setSql(sql, params);
    query.open();
}

void PostIfEditing(Dataset& query)
{
    // In any other state, such as browse, nothing is posted.
    if (query.state() == Dataset::Edit || query.state() == Dataset::Insert)
        query.post();
}

void PostOrCancel(Dataset& query)
{
    try {
        query.post();
    } catch (...) {
        query.cancel();
        throw;
    }
}

void DeleteCurRecord(Dataset& query)
{
    // Open and non-empty are checked before asking, so an empty query raises no question.
    if (query.isOpen() && query.recordCount() > 0
        && ShowConfirm(QStringLiteral("是否确认要删除当前记录?")) == DialogService::mrYes)
        query.deleteRecord();
}
