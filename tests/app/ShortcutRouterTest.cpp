/*
 * Checks RouteShortcut against a table of rows, each giving the open page, a key and its
 * modifiers, and the action and consumption expected. The loop calls RouteShortcut once per row
 * and keeps no state between rows, so the rows can be reordered or extended freely.
 */
#include "app/uShortcutRouter.h"

#include <gtest/gtest.h>

namespace {

using A = ShortcutAction;
// None and Ctrl keep the rows short; a combination such as Ctrl | Qt::ShiftModifier is built from
// them.
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

// One expectation: consumed is the value the route's consumed flag must have for this page, key
// and modifiers.
struct Row {
    OpenPage page;
    int key;
    Qt::KeyboardModifiers modifiers;
    ShortcutAction action;
    bool consumed;
};

// Labels for the trace; "?" is reached only by an OpenPage value outside the four named cases.
const char* pageName(OpenPage page)
{
    switch (page) {
    case OpenPage::None:
        return "tiles";
    case OpenPage::NoteManager:
        return "note manager";
    case OpenPage::QuestionInput:
        return "question input";
    case OpenPage::OtherModule:
        return "other module";
    }
    return "?";
}

} // namespace

TEST(ShortcutRouter, OpenPageAndKeyDecideActionAndConsumption)
{
    // Grouped by what is checked: the question input's Ctrl letters, the modifiers that do or
    // don't count, other pages, then Esc on each page.
    const Row table[] = {
        // The question input module's shortcuts.
        {OpenPage::QuestionInput, Qt::Key_N, Ctrl, A::InputNew, true},
        {OpenPage::QuestionInput, Qt::Key_S, Ctrl, A::InputSaveAll, true},
        {OpenPage::QuestionInput, Qt::Key_D, Ctrl, A::InputClearFormat, true},
        {OpenPage::QuestionInput, Qt::Key_E, Ctrl, A::InputEditImages, true},
        {OpenPage::QuestionInput, Qt::Key_Z, Ctrl, A::InputUndo, true},
        {OpenPage::QuestionInput, Qt::Key_Y, Ctrl, A::InputRedo, true},
        {OpenPage::QuestionInput, Qt::Key_F, Ctrl, A::InputFind, true},
        {OpenPage::QuestionInput, Qt::Key_R, Ctrl, A::InputReplace, true},
        // Ctrl held with further modifiers still counts.
        {OpenPage::QuestionInput, Qt::Key_S, Ctrl | Qt::ShiftModifier, A::InputSaveAll, true},
        // Without Ctrl the letters are typing.
        {OpenPage::QuestionInput, Qt::Key_S, None, A::None, false},
        {OpenPage::QuestionInput, Qt::Key_Z, Qt::AltModifier, A::None, false},
        // Other Ctrl keys stay with the editor.
        {OpenPage::QuestionInput, Qt::Key_A, Ctrl, A::None, false},
        {OpenPage::QuestionInput, Qt::Key_C, Ctrl, A::None, false},
        // Ctrl+S elsewhere is not the window's.
        {OpenPage::None, Qt::Key_S, Ctrl, A::None, false},
        {OpenPage::NoteManager, Qt::Key_S, Ctrl, A::None, false},
        {OpenPage::OtherModule, Qt::Key_S, Ctrl, A::None, false},
        {OpenPage::OtherModule, Qt::Key_Z, Ctrl, A::None, false},
        // Esc: back to the tiles, except the note manager's help pane; minimise on the tiles.
        {OpenPage::QuestionInput, Qt::Key_Escape, None, A::CloseModule, true},
        {OpenPage::QuestionInput, Qt::Key_Escape, Ctrl, A::CloseModule, true},
        {OpenPage::OtherModule, Qt::Key_Escape, None, A::CloseModule, true},
        {OpenPage::NoteManager, Qt::Key_Escape, None, A::HideHelp, true},
        {OpenPage::None, Qt::Key_Escape, None, A::MinimizeWindow, true},
        {OpenPage::None, Qt::Key_Return, None, A::None, false},
    };
    for (const Row& row : table) {
        // Key and modifiers print as integers, e.g. Ctrl+S shows key 83 and mods 67108864.
        SCOPED_TRACE(std::string(pageName(row.page)) + " key " + std::to_string(row.key) + " mods "
            + std::to_string(int(row.modifiers)));
        const ShortcutRoute route = RouteShortcut(row.page, row.key, row.modifiers);
        // Comparing names, not enum values, makes a failure print both actions readably.
        EXPECT_STREQ(ShortcutActionName(route.action), ShortcutActionName(row.action));
        EXPECT_EQ(route.consumed, row.consumed);
    }
}
