// The module whose resources (dialog templates, strings) are looked up.
#pragma once
#include "mfc/Export.h"
#include "win/Types.h"

QVMFC_API HINSTANCE AfxGetResourceHandle();
QVMFC_API void AfxSetResourceHandle(HINSTANCE resources);
