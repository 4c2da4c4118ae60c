/*
 * Loads the keyword module during static initialization; the handle is null if loading fails.
 */
#include "core/ResString.h"

#include "win/Module.h"

namespace {
const HINSTANCE g_keywordModule = LoadLibraryW(L"qvadkwlres");
}

HINSTANCE keywordModule() {
  return g_keywordModule;
}
