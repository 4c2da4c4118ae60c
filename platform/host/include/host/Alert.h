// The host's alert: a message box with an OK button, answered by the
// message-box driver (mfc/DialogDriver.h).
#pragma once
#include "host/Export.h"

QVHOST_API int qvedAlert(const wchar_t* text);
