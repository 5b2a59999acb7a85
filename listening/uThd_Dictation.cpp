/*
 * Reads a note's dictation lines and speaks them live. The constructor loads the lines through the
 * given source and builds the script on the calling thread. Execute hands that script back through
 * Synchronize to be spoken.
 */
#include "listening/uThd_Dictation.h"

#include "core/uIniOptions.h"
#include "listening/uDictationScripts.h"
#include "notes/uCLS_Note.h"
#include "platform/error/UserError.h"

QStringList LoadNoteDictationLines(const QString& noteId)
{
    TMyNote note;
    if (!note.LoadData(noteId))
        throw UserError(QStringLiteral("笔记 %1 无法读取").arg(noteId));
    return note.GetDictateItems();
}

TThd_Dictation::TThd_Dictation(bool suspend, const QString& iid, int ivOption, const TDictationLinesSource& source)
    : noteid(iid)
    , vOption(ivOption)
{
    // Any failure leaves m_loaded false, so Execute speaks nothing.
    try {
        m_script = NoteScript(source(noteid), vOption, *IniOptions);
        m_loaded = true;
    } catch (const std::exception& e) {
        qWarning("TThd_Dictation ended: %s", e.what());
    } catch (...) {
        qWarning("TThd_Dictation ended by an unknown error");
    }
    if (!suspend)
        start();
}

void TThd_Dictation::Execute()
{
    if (m_loaded)
        Synchronize([this] { SpeakLive(m_script); });
}
