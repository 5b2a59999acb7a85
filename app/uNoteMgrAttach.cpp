/*
 * Builds the note manager module, adds its audio and mail commands, publishes it through
 * fraModuleNoteMgr and attaches it to its tile. TNoteManagerAdapter gives the main window its Esc
 * action. CreateNoteAudio asks for an MP3 name and starts the file-creating thread. The opening
 * refresh and the layout store hold the module by QPointer and skip it once it is deleted.
 */
#include "app/uNoteMgrAttach.h"

#include "app/uTolvarnMain.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "listening/uEmailSendOptions.h"
#include "listening/uMp3FileName.h"
#include "listening/uThd_CreateFileEmail.h"
#include "listening/uThd_Dictation.h"
#include "notes/uCLS_Note.h"
#include "notes/uFraModuleNoteMgr.h"
#include "platform/speech/SpVoice.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>

namespace {

class TNoteManagerAdapter : public QObject, public NoteManagerPort {
public:
    TNoteManagerAdapter(TfraModuleNoteMgr* module, QObject* parent)
        : QObject(parent)
        , m_module(module)
    {
    }
    void HideHelp() override
    {
        if (m_module)
            m_module->actDisp_HideHelp->trigger();
    }

private:
    // QPointer turns null when the module is deleted, so HideHelp then does nothing instead of
    // reaching a freed object.
    QPointer<TfraModuleNoteMgr> m_module;
};

// "生成音频" and "生成音频并邮件": the current note's dictation rendered to MP3.
void CreateNoteAudio(TfraModuleNoteMgr* module, bool email)
{
    QString offered;
    if (email) {
        // The mailed file is offered under the note's title (a slash in it
        // would name a folder).
        TMyNote note;
        note.LoadData(module->CurrentNoteId());
        offered = note.Title;
        // For example, a note titled "Unit 3/4" is offered as "Unit 3_4".
        offered.replace(QLatin1Char('/'), QLatin1Char('_'));
    }
    const QString fileName = AskMp3FileName(offered, QStringLiteral("音频文件（*.mp3） (*.mp3)"));
    // An empty name starts no thread.
    if (fileName.isEmpty())
        return;
    TThd_CreateFileEmail::Create(email, module->CurrentNoteId(), fileName, AppPath, module->DisplayOption());
}

} // namespace

void AttachNoteManager(TfrmTolvarnMain& window)
{
    auto* module = new TfraModuleNoteMgr;
    // Each dictation request creates a TThd_Dictation with false as its first argument; the
    // pointer is not kept here.
    module->StartDictation = [](const QString& noteId, int option) { new TThd_Dictation(false, noteId, option); };
    module->AddCommand(QStringLiteral("actCreateFile"), QStringLiteral("生成音频"), 0,
        module->style()->standardIcon(QStyle::SP_DriveCDIcon), [module] { CreateNoteAudio(module, false); });
    module->AddCommand(QStringLiteral("actNoteEmail"), QStringLiteral("生成音频并邮件"), 1,
        module->style()->standardIcon(QStyle::SP_DriveNetIcon), [module] { CreateNoteAudio(module, true); });
    module->AddCommand(QStringLiteral("actEmail_Options"), QStringLiteral("详细设置"), 0,
        module->style()->standardIcon(QStyle::SP_FileDialogListView), [module] {
            if (TfrmEmailSendOptions::Execute(module)) {
                // The status items take the new addresses only when the options dialog is
                // accepted.
                module->baritemEmailRec->setText(IniOptions->EmailRec);
                module->baritemEmailSend->setText(IniOptions->EmailSend);
            }
        });
    module->InitModuleLayout();
    // The global is set before attaching and cleared when the module is destroyed, so readers see
    // null rather than a freed module.
    fraModuleNoteMgr = module;
    QObject::connect(module, &QObject::destroyed, [] { fraModuleNoteMgr = nullptr; });
    window.attachModule(QStringLiteral("tileItemNoteMgr"), module, [m = QPointer<TfraModuleNoteMgr>(module)] {
        if (!m)
            return;
        m->baritemEmailRec->setText(IniOptions->EmailRec);
        m->baritemEmailSend->setText(IniOptions->EmailSend);
        m->InitPackItems();
        m->GetData(QString());
        // Selects the first voice token on each opening, provided a shared voice exists and has at
        // least one token.
        if (SharedVoice && VoiceTokens.Count() > 0)
            SharedVoice->SetVoice(VoiceTokens.Item(0));
    });
    window.setNoteManager(new TNoteManagerAdapter(module, &window));
    window.addLayoutStore([m = QPointer<TfraModuleNoteMgr>(module)] {
        if (m)
            m->StoreLayout();
    });
}
