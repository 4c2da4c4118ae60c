// Texts of the modelling plug-in: prompts and messages from formwrightres,
// keyword lists and local command names from the host's keyword module,
// each with its built-in default.
#pragma once
#include "verbhub3d/ResourceHandle.h"

// The host keyword module, loaded once for the life of the process.
HINSTANCE keywordModule();

inline ResText loadResString(unsigned id, const wchar_t* defaultText) {
  return ResText(id, defaultText);
}

inline ResText loadKwResString(unsigned id, const wchar_t* defaultText) {
  return ResText(keywordModule(), id, defaultText);
}
