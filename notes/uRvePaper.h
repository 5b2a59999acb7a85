#pragma once

class RichEditor;

// The windows' own text views and the note inputs are drawn on the system's
// active-border colour. Each skin defines that paper (a rule for
// RichEditor[paper="activeBorder"]); without a skin it is the classic light
// grey with black text. `flat`: without a border of its own (the skins'
// RichEditor[paper="activeBorder"][flat="true"]).
void UseActiveBorderPaper(RichEditor* rve, bool flat = false);
