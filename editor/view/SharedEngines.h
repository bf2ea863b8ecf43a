// The program-wide regular-expression engine and spell checker as the editor control reads them.
#pragma once

class TCustomOnigRegEx;
class THunSpell;

// Not owned: the main form makes both at start-up and frees them at the end; nullptr until then
// (search-hit highlighting by regular expression and spell marking then mark nothing).
extern TCustomOnigRegEx* RegExEngine;
extern THunSpell* SpellChecker;
