#pragma once

#include <QString>
#include <QVariantList>

class Dataset;

// Message helpers: the program's own checks report through these.
void ShowError(const QString& text);
void ShowWarning(const QString& text);
void ShowInfo(const QString& text);
// Returns the button pressed; callers go on only on DialogService::mrYes (6).
int ShowConfirm(const QString& text);

// The first count characters of a new GUID written upper case without "{" and "-".
QString GetGuidText(int count);
// 30 characters: local time "yyyyMMddhhmmsszzz" and 13 characters of a new GUID.
QString NewRecordId();

// Opens a saved file or a web page. Only http/https addresses and local files
// are opened; anything else is refused with a warning.
void ShellOpen(const QString& target);
// Opens a file the program has just saved with its program, or shows it
// selected in the file manager. Where the desktop cannot, it says where the
// file was saved: the save itself has succeeded.
void OpenSavedFile(const QString& fileName);
void ShowSavedFile(const QString& fileName);

// Read and write the system's short-date format.
QString GetShortDateFormat();
void SetShortDateFormat(const QString& format);

// Closes the query, gives it the text and its bound values, and opens it again
// with its controls held, so that bound views reload once.
void ReOpenQuery(Dataset& query, const QString& sql, const QVariantList& params = {});
// Switches a query's bound controls off for its lifetime (nests).
class TControlsDisabled {
public:
    explicit TControlsDisabled(Dataset& query);
    ~TControlsDisabled();
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    Dataset& m_query;
};
void PostIfEditing(Dataset& query);
// Posts the pending change; when that fails the row goes back to what is
// stored and the error goes on to the caller.
void PostOrCancel(Dataset& query);
void DeleteCurRecord(Dataset& query);
