#include "app/uNoteMgrAttach.h"

#include "app/uTolvarnMain.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "listening/uThd_Dictation.h"
#include "notes/uFraModuleNoteMgr.h"
#include "platform/speech/SpVoice.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>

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
    QPointer<TfraModuleNoteMgr> m_module;
};

} // namespace

void AttachNoteManager(TfrmTolvarnMain& window)
{
    auto* module = new TfraModuleNoteMgr;
    module->StartDictation = [](const QString& noteId, int option) { new TThd_Dictation(false, noteId, option); };
    module->InitModuleLayout();
    fraModuleNoteMgr = module;
    QObject::connect(module, &QObject::destroyed, [] { fraModuleNoteMgr = nullptr; });
    window.attachModule(QStringLiteral("tileItemNoteMgr"), module, [m = QPointer<TfraModuleNoteMgr>(module)] {
        if (!m)
            return;
        m->baritemEmailRec->setText(IniOptions->EmailRec);
        m->baritemEmailSend->setText(IniOptions->EmailSend);
        m->InitPackItems();
        m->GetData(QString());
        if (SharedVoice && VoiceTokens.Count() > 0)
            SharedVoice->SetVoice(VoiceTokens.Item(0));
    });
    window.setNoteManager(new TNoteManagerAdapter(module, &window));
    window.addLayoutStore([m = QPointer<TfraModuleNoteMgr>(module)] {
        if (m)
            m->StoreLayout();
    });
}
