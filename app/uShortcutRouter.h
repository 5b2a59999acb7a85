#pragma once

#include <Qt>

// Which page of the launcher is open when a key arrives.
enum class OpenPage { None, NoteManager, QuestionInput, OtherModule };

// What the main window does with a key.
enum class ShortcutAction {
    None,
    // Actions of the question input module (actInput_New, actInput_SaveAll,
    // actInput_ClearFormat, actInput_EditImages, rvActUndo1, rvActRedo1,
    // rvActFind1, rvActReplace1).
    InputNew,
    InputSaveAll,
    InputClearFormat,
    InputEditImages,
    InputUndo,
    InputRedo,
    InputFind,
    InputReplace,
    HideHelp,        // the note manager's actDisp_HideHelp
    CloseModule,     // back to the tiles
    MinimizeWindow,
};

struct ShortcutRoute {
    ShortcutAction action = ShortcutAction::None;
    // A consumed key reaches neither the focused control nor another shortcut.
    bool consumed = false;

    friend bool operator==(const ShortcutRoute&, const ShortcutRoute&) = default;
};

// The main window sees every key of its own controls before they do. In the
// question input module Ctrl with N, S, D, E, Z, Y, F or R runs the module's
// action; Esc hides the note manager's help pane, closes any other module and,
// with no module open, minimises the window. Other keys pass on.
ShortcutRoute RouteShortcut(OpenPage page, int key, Qt::KeyboardModifiers modifiers);

const char* ShortcutActionName(ShortcutAction action);
