#pragma once

#include "app/uMainWindowPorts.h"

#include <QObject>
#include <QPointer>

class TfraModuleQuestionInput;

// The question input module as the main window sees it. Once the module is
// gone (its page replaced) the adapter answers as a module without questions.
class TQuestionInputAdapter : public QObject, public QuestionInputPort {
    Q_OBJECT
public:
    TQuestionInputAdapter(TfraModuleQuestionInput* module, QObject* parent);

    int questionCount() const override;
    bool FindItem(const QString& id) override;
    // The item's face for the main window is owned by the item.
    QuestionItemPort* CreateQuestion() override;
    void runAction(ShortcutAction action) override;

private:
    QPointer<TfraModuleQuestionInput> m_module;
};
