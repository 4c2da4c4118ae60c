// What happens inside the plug-in from load to unload: the load sequence
// that brings it up (library, commands, overrides, projects, context
// menu, options page, current project, run-time class, file icons), the
// unload sequence, and its tab of the host's options dialog.
#pragma once
#include "win/Types.h"

class CQvUiTabExtensionManager;

namespace zorcollab {

// The host's messages: 1 load, 2 unload, 14 a tabbed dialog starts (the
// packet is its tab-extension interface), 15 it has ended. Answers 0.
int entryPoint(unsigned message, void* packet);

void loadModule(void* packet);
// True when the plug-in was up and is torn down now.
bool unloadModule();
void onTabbedDialogStart(CQvUiTabExtensionManager* tabs);
void onTabbedDialogEnd();
// How the load sequence starts the collaboration library (gGlobalInit
// by default); tests start a library that fails.
using LibraryStart = bool (*)();
void setLibraryStart(LibraryStart start);

// Points the extension's files (".dwx", ".drf") at the plug-in's icon of
// that index, when the user's file classes can be opened.
void registerFileIcon(const wchar_t* extension, const wchar_t* iconIndex);

}  // namespace zorcollab
