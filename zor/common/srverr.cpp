#include "common/srverr.h"
const wchar_t *xHttpStatusText(int) { return L""; }
