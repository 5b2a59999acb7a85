#pragma once

#include "tests/support/FakeDialogs.h"
#include "tests/support/TempAppPath.h"
#include "app/uMainWindowPorts.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A program folder holding the two skins, the configuration at its defaults
// and answered dialogs; the skin is reset afterwards.
class LauncherEnvironment {
public:
    LauncherEnvironment();
    ~LauncherEnvironment();
    QString skinFile(int index) const;

    TempAppPath appPath;
    FakeDialogs dialogs;
};

// The launcher's folder with a real data module on its database, holding one
// note "Fruit" (id n1) in the current pack "默认": what the composed modules
// need to start. The data module is freed again afterwards.
class ComposedEnvironment : public LauncherEnvironment {
public:
    ComposedEnvironment();
    ~ComposedEnvironment();
};

// A test run once in each of the two skins (the parameter, 0 or 1), on a
// composed program folder, with that skin applied to the application.
class ComposedSkinTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override;

    ComposedEnvironment env;
};

class FakeQuestionInput;

class FakeQuestionItem : public QuestionItemPort {
public:
    explicit FakeQuestionItem(FakeQuestionInput* owner) : m_owner(owner) { }
    void LoadData(const QString& id) override;

private:
    FakeQuestionInput* m_owner;
};

// The question input module as the main window sees it.
class FakeQuestionInput : public QuestionInputPort {
public:
    int questionCount() const override { return int(open.size()); }
    bool FindItem(const QString& id) override
    {
        found.append(id);
        return open.contains(id);
    }
    QuestionItemPort* CreateQuestion() override
    {
        items.push_back(std::make_unique<FakeQuestionItem>(this));
        return items.back().get();
    }
    void runAction(ShortcutAction action) override { actions.append(action); }

    QStringList open;   // ids of the open question pages
    QStringList found;  // FindItem calls
    QStringList loaded; // LoadData calls
    QList<ShortcutAction> actions;
    std::vector<std::unique_ptr<FakeQuestionItem>> items;
};

class FakeNoteManager : public NoteManagerPort {
public:
    void HideHelp() override { ++hideHelpCalls; }
    int hideHelpCalls = 0;
};
