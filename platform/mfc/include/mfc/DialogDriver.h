// Dialog drivers: what a user does in a modal dialog, for tests and
// scripted runs. A driver is registered for a dialog class (its run-time
// class name) or a template id; the class wins. It sets controls and
// presses buttons through the same messages a user's actions send.
// Without a driver a dialog is cancelled, and the notice says so.
#pragma once
#include <functional>
#include <string>

#include "mfc/Dialog.h"

namespace qvmfc {

using DialogDriver = std::function<void(CDialog& dialog)>;

QVMFC_API void setDialogDriver(const std::string& className, DialogDriver driver);
QVMFC_API void setDialogDriver(UINT templateId, DialogDriver driver);
QVMFC_API void clearDialogDrivers();
// The driver for the dialog, or null.
QVMFC_API DialogDriver findDialogDriver(const CDialog& dialog);

// Where the UI layer's notices go (the host's command line).
QVMFC_API void setNoticeSink(std::function<void(const std::wstring&)> sink);
QVMFC_API void notice(const std::wstring& text);

// A user's actions. Points are in the window's client coordinates.
QVMFC_API void click(CWnd& dialog, int controlId);
QVMFC_API void moveMouse(CWnd& window, int x, int y);
QVMFC_API void pressLeftButton(CWnd& window, int x, int y);
// Handles what the thread's queue holds, paints included.
QVMFC_API void pumpMessages();

}  // namespace qvmfc
