#pragma once

#include <QStringList>

// Renders a quick dictation list into an MP3 file and mails it when asked.
// The job runs on the audio worker; nobody waits for it.
namespace TThd_QuickChi2EngEmail {
// The voice, rate, repeat count and pause are the quick-dictation settings as
// they are now; the mail body is the lines.
void Create(bool iEmail, const QString& ifn, const QStringList& iItems);
}
