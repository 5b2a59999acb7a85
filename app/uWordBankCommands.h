#pragma once

class TfrmTolvarnMain;

// Puts the word-bank editor and the dictionary on their tiles: each click
// creates the window, shows it modally and frees it.
void AttachWordBankCommands(TfrmTolvarnMain& window);
