// The run behind VLISP and _VLIDE, on a worker thread of its own:
// refresh the editor extension from the package, find the installed
// editor through the uninstall entries of the registry, and raise it when
// it runs or start it; when the editor or the package is missing, the tips
// dialog says so. Runs are taken one at a time; what a run prints and the
// dialog go to the host's main thread.
#pragma once
#include <string>

#include "win/Registry.h"

class CQvUnZipLispIDE;

struct EditorInstallation {
  std::wstring displayName;
  std::wstring displayIcon;  // the editor's program, handed to the shell as it stands
  std::wstring displayVersion;
};

void installAndLaunchEditor();
// The same run with the installer given.
void installAndLaunchEditor(CQvUnZipLispIDE& installer);
// The owner of the runs' work on the main thread (see host/Dispatcher.h).
const void* editorRunTag();

bool findEditorInstallation(EditorInstallation& out);
bool scanUninstallKey(HKEY root, const wchar_t* path, EditorInstallation& out);
bool isEditorEntry(const EditorInstallation& entry);
// 0 when no "Code.exe" runs.
DWORD findRunningEditorProcess();
HWND findProcessWindow(DWORD processId);
void bringWindowToFront(HWND window);
// With `process`, the started editor's process handle goes there (the
// caller closes it; null when none was started).
bool launchEditor(const std::wstring& path, HANDLE* process = nullptr);
// Kind 3: the installation starts; kind 0: it is done and the editor
// comes up. Any other kind prints nothing.
void printInstallMessage(int kind);
// Zeroes the host profile's "ProcessMask" when it exists.
void resetProfileProcessMask();
