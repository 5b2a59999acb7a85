#pragma once

class RichEditor;

// The windows' own text views are drawn on the system's active-border colour
// (a light grey) with black text, in either skin.
void UseActiveBorderPaper(RichEditor* rve);
