// The window procedures of the standard controls (win/Controls.h) and what
// they share.
#pragma once
#include <string>

#include "WindowTable.h"

namespace qvwin {

// The procedure of a standard control class by its lower-case name, or
// null for any other class.
WNDPROC controlProcedure(const std::wstring& lowerName);

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT listBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT comboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT scrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT treeViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT listViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT headerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT progressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT tabProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the control's client area with the brush its parent answers to
// the colour message (nothing when it answers none).
void fillWithParentBrush(HWND control, HDC dc, UINT colorMessage);

// Sends WM_COMMAND with the control's id and the code to its parent.
void notifyParent(HWND control, UINT code);

// Runs `read` on the control's state under the table's lock and returns
// its result (`otherwise` for a window that is gone).
template <class Result, class Read>
Result withControl(HWND window, Result otherwise, Read read) {
  Result result = otherwise;
  withWindow(window, [&](WindowEntry& entry) { result = read(entry.control, entry); });
  return result;
}

}  // namespace qvwin
