// Texts of the library by string id from the resource module "zorres",
// with the built-in default where the module lacks the id.
#pragma once
#include "oda/OdString.h"

OdString dwxText(unsigned id, const wchar_t* fallback);
// The text of an IDwx result code; false for a code that is none.
bool dwxResultText(int code, OdString& text);
