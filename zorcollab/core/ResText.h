// Texts of the plug-in: each is read by its string id from the resource
// module, falling back to its built-in default (mostly Chinese).
#pragma once
#include <string>

struct CResText {
  wchar_t text[1000];
  const wchar_t* defaultText;
  int id;

  // Fills `text` and answers it: the resource module's text of the id
  // (the host program's without a resource module), else the default, else
  // an empty text.
  const wchar_t* load();
};

namespace zorcollab {
// The text of the id with its default, as a string.
std::wstring resText(int id, const wchar_t* defaultText);
}  // namespace zorcollab
