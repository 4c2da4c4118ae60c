// Dialog drivers written in the dialect's syntax, for scripted runs of the
// host: each form names a dialog (its DCL name or title) and what a user
// does in it, in order:
//
//   ("Pizza" (type "name" "Ada") (select "size" 2) (click "accept"))
//
// Actions: (type KEY TEXT), (click KEY), (double-click KEY),
// (select KEY INDEX), (focus KEY), (key "RETURN") or (key "ESCAPE").
#pragma once
#include <string>

#include "lisp/Export.h"

// Registers a driver per form; false (with the reason) when the file
// cannot be read or a form is not one of the above.
QVLISP_API bool qvlispLoadDialogDrivers(const std::string& path, std::string& failure);
// The same for a text already read.
QVLISP_API bool qvlispDefineDialogDrivers(const std::wstring& text, std::string& failure);
