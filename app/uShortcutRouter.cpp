/*
 * Maps a key and the open page to the action the main window runs, and gives each action a name.
 * RouteShortcut checks in order: Esc on the tile screen, the question input's Ctrl table, then Esc
 * for each page. ShortcutActionName returns the matching QAction name or a plain label.
 */
#include "app/uShortcutRouter.h"

#include <utility>

namespace {

// Only Control is tested and other modifiers are ignored, so Ctrl+Shift+N still gives InputNew.
constexpr std::pair<int, ShortcutAction> InputKeys[] = {
    {Qt::Key_N, ShortcutAction::InputNew},
    {Qt::Key_S, ShortcutAction::InputSaveAll},
    {Qt::Key_D, ShortcutAction::InputClearFormat},
    {Qt::Key_E, ShortcutAction::InputEditImages},
    {Qt::Key_Z, ShortcutAction::InputUndo},
    {Qt::Key_Y, ShortcutAction::InputRedo},
    {Qt::Key_F, ShortcutAction::InputFind},
    {Qt::Key_R, ShortcutAction::InputReplace},
};

} // namespace

ShortcutRoute RouteShortcut(OpenPage page, int key, Qt::KeyboardModifiers modifiers)
{
    // With no page open, every key but Esc passes on unconsumed, Ctrl shortcuts included.
    if (page == OpenPage::None) {
        if (key == Qt::Key_Escape)
            return {ShortcutAction::MinimizeWindow, true};
        return {};
    }
    if (page == OpenPage::QuestionInput && modifiers.testFlag(Qt::ControlModifier)) {
        for (const auto& [inputKey, action] : InputKeys)
            if (key == inputKey)
                return {action, true};
    }
    // Esc reaches this point with or without Ctrl, so Ctrl+Esc in the question input still closes
    // the module.
    if (key == Qt::Key_Escape) {
        if (page == OpenPage::NoteManager)
            return {ShortcutAction::HideHelp, true};
        return {ShortcutAction::CloseModule, true};
    }
    return {};
}

const char* ShortcutActionName(ShortcutAction action)
{
    switch (action) {
    case ShortcutAction::None:
        return "None";
    case ShortcutAction::InputNew:
        return "actInput_New";
    case ShortcutAction::InputSaveAll:
        return "actInput_SaveAll";
    case ShortcutAction::InputClearFormat:
        return "actInput_ClearFormat";
    case ShortcutAction::InputEditImages:
        return "actInput_EditImages";
    case ShortcutAction::InputUndo:
        return "rvActUndo1";
    case ShortcutAction::InputRedo:
        return "rvActRedo1";
    case ShortcutAction::InputFind:
        return "rvActFind1";
    case ShortcutAction::InputReplace:
        return "rvActReplace1";
    case ShortcutAction::HideHelp:
        return "actDisp_HideHelp";
    case ShortcutAction::CloseModule:
        return "CloseModule";
    case ShortcutAction::MinimizeWindow:
        return "Minimize";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}
