// The module's texts: prompts and messages by string id from pinnoteres,
// local command names and keyword lists from the host's qvadkwlres, each
// with its built-in default for a missing module or id.
#pragma once
#include "oda/OdString.h"

// One look-up, filled in place; the text lives as long as the record.
struct CResText {
  CResText(unsigned textId, const wchar_t* builtIn) : defaultText(builtIn), id(textId) {}
  // The string of the id (at most 999 characters) from pinnoteres, else
  // the default (empty without one).
  const wchar_t* load();
  // The same from qvadkwlres.
  const wchar_t* loadKwl();

  wchar_t text[1000] = L"";
  const wchar_t* defaultText;
  unsigned id;
};

// A text of pinnoteres (a prompt, message or label).
OdString pinnoteText(unsigned id, const wchar_t* defaultText);
// A keyword list or local name of qvadkwlres.
OdString keywordList(unsigned id, const wchar_t* defaultText);
