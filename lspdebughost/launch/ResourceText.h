// The module's user-visible texts: loaded by id from its resource
// library, with a built-in default.
#pragma once
#include <string>

#include "win/Types.h"

class ResourceText {
public:
  // At most 999 characters; empty without text and default.
  ResourceText(UINT id, const wchar_t* defaultText);
  const wchar_t* c_str() const { return m_text; }

private:
  wchar_t m_text[1000];
};

// The text with each "%s" replaced by the value and "%%" by "%"; nothing
// else in it is read as a format.
std::wstring formatWithValue(const wchar_t* format, const std::wstring& value);
