// The host's calculator: arithmetic expressions with the usual operators,
// parentheses and functions (sin, sqrt, ...).
#pragma once
#include <string>

#include "sharedkit/Export.h"

class QVSHAREDKIT_API CQvCalcEngine {
public:
  // The calculator, or null when the host has none.
  static CQvCalcEngine* instancePtr();
  // The value of the expression as text; false (result untouched) when it
  // does not evaluate to a finite number.
  bool execute(const wchar_t* expression, std::wstring& result) const;
};
