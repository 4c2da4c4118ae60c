// What the plug-in asks of the host's state before it acts: reference and
// block editing, a running command, the current document.
#pragma once
#include <string>

namespace zorcollab {

// A reference edit is in progress (REFEDITNAME is not empty).
bool isRefEditing();
// The block editor is open on the working drawing, a reference or an
// array is being edited.
bool isEditingBlocked();
// A command runs (CMDACTIVE is not 0).
bool isCommandActive();
// The host's current document's file with "/" separators; empty without
// one.
std::wstring currentDocumentPath();
// True when at least one drawing is open.
bool isDrawingOpen();
// A value of the host's profile (the section under the product's key),
// empty when it is missing.
std::wstring hostProfileString(const wchar_t* section, const wchar_t* name);
// The host starts new drawings in metric units (MEASUREINIT 1, and when
// the host does not say).
bool isMetricHost();
// The same place, compared ignoring case and separator style.
bool isSameFile(const std::wstring& a, const std::wstring& b);

}  // namespace zorcollab
