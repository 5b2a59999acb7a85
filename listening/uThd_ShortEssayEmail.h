#pragma once

#include <QStringList>

// Renders a short essay into an MP3 file and mails it when asked. The job
// runs on the audio worker; nobody waits for it.
namespace TThd_ShortEssayEmail {
// The voice and rate are the essay settings as they are now; the mail body is
// the lines as typed.
void Create(bool iEmail, const QString& ifn, const QStringList& iItems);
}
