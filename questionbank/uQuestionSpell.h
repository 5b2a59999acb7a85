#pragma once

class SpellChecker;

// The one spell checker of the question documents: US English from
// "custom\en_US.aff" and "custom\en_US.dic" with the user's words from
// "custom\User.dic", all in the program folder. It starts loading in the
// background on the first call.
SpellChecker* SharedSpellChecker();
