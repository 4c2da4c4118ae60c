// The module whose resources (dialog templates, strings) are looked up.
#pragma once
#include "mfc/Export.h"
#include "win/Types.h"

QVMFC_API HINSTANCE AfxGetResourceHandle();
QVMFC_API void AfxSetResourceHandle(HINSTANCE resources);
// The module holding the resource of that type and id: the current
// resource module, else the first of the extension chain
// (mfc/ExtensionModule.h) that has it; null when none has.
QVMFC_API HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type);
