// Loading applications and menus as a module or a user asks the host to:
// plug-in modules by path, the modules of the start-up list, partial menu
// files and the menu macros that menu items run.
#pragma once
#include "host/Export.h"

// Loads the module (a path, or a name in the program folder): RTNORM (5100)
// when it is loaded afterwards, also when it was loaded before; RTERROR
// when it cannot be loaded.
QVHOST_API int qvedArxLoad(const wchar_t* path);
// RTNORM when the module was loaded and is unloaded now.
QVHOST_API int qvedArxUnload(const wchar_t* path);

// Loads the modules listed in $QV_HOME/startup, one name or path a line
// (blank lines and lines beginning with "#" are skipped); a module that
// cannot be loaded is reported on the command line. The number loaded.
QVHOST_API int qvhostLoadStartupModules();

// Partial menu files: a text file (UTF-8) whose first line names the menu
// group ("MENUGROUP=NAME"), then one item a line ("label<TAB>macro").
// Non-zero when a group of that name (ignoring case) is loaded.
QVHOST_API int qvedIsMenuGroupLoaded(const wchar_t* group);
// RTNORM when the file's group is loaded now; RTERROR for a file that
// cannot be read or names no group, or a group loaded already.
QVHOST_API int qvedLoadPartialMenu(const wchar_t* path);
// Forgets every loaded menu group (a new session of the host).
QVHOST_API void qvhostUnloadMenus();

// Runs a menu macro as menu items do: its inputs are put before the
// script's next lines. "^C" is Escape, "^P" switches the echo (ignored
// here), a blank or ";" is Enter, a text in double quotes is one input as
// it stands (blanks included, quotes dropped), "\" waits for the user (the
// script's next line). The macro ends with Enter. RTNORM, or RTERROR for
// a null macro.
QVHOST_API int qvedMenuMacro(const wchar_t* macro, int echo = 0);
