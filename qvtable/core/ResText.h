// The table module's texts: every user-visible text is looked up by id in
// the table resource module qvtableres (keyword lists and local command
// names in the host keyword module qvadkwlres), with a built-in default.
#pragma once
#include "oda/OdString.h"
#include "win/Types.h"

// One look-up, filled in place; the text lives as long as the record.
struct STableResText {
  STableResText(unsigned textId, const wchar_t* builtIn) : defaultText(builtIn), id(textId) {}
  wchar_t text[1000] = L"";
  const wchar_t* defaultText;
  unsigned id;
};

// The table resource module beside the module's own file, loaded on first
// use and kept; null (and an error line on the command line, at every try)
// when it cannot be loaded.
HINSTANCE loadTableResModule();
// The string of the id (at most 999 characters), else the default (an
// empty text without one).
const wchar_t* loadTableResText(STableResText& record);
const wchar_t* loadKwlResText(STableResText& record);
// The same from a module of the caller's (null: none, the default).
const wchar_t* loadResTextFrom(HINSTANCE module, STableResText& record);

// A table text as a string.
OdString tableText(unsigned id, const wchar_t* defaultText);
OdString keywordText(unsigned id, const wchar_t* defaultText);
