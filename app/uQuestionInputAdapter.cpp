/*
 * Presents the question input module through QuestionInputPort. Each call first checks that the
 * module still exists and otherwise answers as an empty module. CreateQuestion wraps each new page
 * in a small adapter parented to that page. runAction maps each input action to the module's own
 * QAction or to its editor's actions, then triggers it.
 */
#include "app/uQuestionInputAdapter.h"

#include "questionbank/uFraModuleQuestionInput.h"
#include "questionbank/uFraQuestionItem.h"
#include "questionbank/uRveActions.h"

#include <QAction>

namespace {

class TQuestionItemAdapter : public QObject, public QuestionItemPort {
public:
    // Because it is parented to the item, the adapter is deleted with the item and lives exactly
    // as long as it.
    explicit TQuestionItemAdapter(TfraQuestionItem* item)
        : QObject(item)
        , m_item(item)
    {
    }
    void LoadData(const QString& id) override { m_item->LoadData(id); }

private:
    TfraQuestionItem* m_item;
};

} // namespace

TQuestionInputAdapter::TQuestionInputAdapter(TfraModuleQuestionInput* module, QObject* parent)
    : QObject(parent)
    , m_module(module)
{
}

int TQuestionInputAdapter::questionCount() const
{
    return m_module ? m_module->ItemCount() : 0;
}

bool TQuestionInputAdapter::FindItem(const QString& id)
{
    return m_module && m_module->FindItem(id);
}

QuestionItemPort* TQuestionInputAdapter::CreateQuestion()
{
    if (!m_module)
        return nullptr;
    return new TQuestionItemAdapter(m_module->CreateQuestion());
}

void TQuestionInputAdapter::runAction(ShortcutAction action)
{
    if (!m_module)
        return;
    // Only the undo, redo, find and replace cases read from rv.
    TRveActions* rv = m_module->rvaCtrlPnlInput;
    QAction* target = nullptr;
    switch (action) {
    case ShortcutAction::InputNew:
        target = m_module->actInput_New;
        break;
    case ShortcutAction::InputSaveAll:
        target = m_module->actInput_SaveAll;
        break;
    case ShortcutAction::InputClearFormat:
        target = m_module->actInput_ClearFormat;
        break;
    case ShortcutAction::InputEditImages:
        target = m_module->actInput_EditImages;
        break;
    case ShortcutAction::InputUndo:
        target = rv->rvActUndo1;
        break;
    case ShortcutAction::InputRedo:
        target = rv->rvActRedo1;
        break;
    case ShortcutAction::InputFind:
        target = rv->rvActFind1;
        break;
    case ShortcutAction::InputReplace:
        target = rv->rvActReplace1;
        break;
    // Actions outside the input range, such as HideHelp, leave target null, so nothing runs.
    default:
        break;
    }
    if (target)
        target->trigger();
}
