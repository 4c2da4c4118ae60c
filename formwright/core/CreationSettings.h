// The line EXTRUDE, REVOLVE, SWEEP and LOFT start with: the wire frame
// density and whether closed profiles make solids or surfaces.
#pragma once

void promptCreationSettings(short isolines, bool solidMode);
// Asks whether closed profiles make solids or surfaces, with the command's
// keywords and prompt: on RTNORM, or RTNONE (Enter: solids), solidMode
// holds the answer; on any other status it stays as it was.
int askSolidMode(unsigned keywordsId, unsigned promptId, const wchar_t* prompt, bool& solidMode);
