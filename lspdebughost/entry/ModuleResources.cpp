#include "entry/ModuleResources.h"

#include "win/Module.h"

namespace {

// The host's keyword module is loaded beside, as the commands' names
// would come from it; its handle is not needed.
const HMODULE g_keywordModule = LoadLibraryW(L"qvadkwlres");
const HINSTANCE g_resources = LoadLibraryW(L"lspdebughostres.dll");

}  // namespace

HINSTANCE lspResourceInstance() {
  (void)g_keywordModule;
  return g_resources;
}
