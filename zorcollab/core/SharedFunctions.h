// Small functions that many parts of the plug-in share.
#pragma once
#include <string>

class CEdit;

namespace zorcollab {

// The last "/"-separated part of a project path, a final "/" dropped first;
// a path without "/" whole.
std::wstring pathLeafName(const std::wstring& path);
// The path ends with ".dwx", in any case: a collaborative drawing.
bool hasDwxExtension(const std::wstring& path);
// The text ends with the ending, in any case.
bool endsWithNoCase(const std::wstring& text, const std::wstring& ending);
// The text without the white space at its ends.
std::wstring trimmed(const std::wstring& text);
// Selects the characters first..last of the edit and scrolls the caret
// into view.
void editSelectAndScroll(CEdit& edit, int first, int last);
// a and b within the tolerance of each other; below a tolerance of 1e-7
// also relatively (the difference over the larger magnitude).
bool nearlyEqual(double a, double b, double tolerance);

}  // namespace zorcollab
