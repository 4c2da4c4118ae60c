/*
 * Maps class names to the control procedures and passes control notifications on to the parent.
 */
#include "ControlProcedures.h"

namespace qvwin {

// The comparison is exact, so the caller must lower-case the name first.
WNDPROC controlProcedure(const std::wstring& lowerName) {
  if (lowerName == L"button")
    return &buttonProcedure;
  if (lowerName == L"edit")
    return &editProcedure;
  if (lowerName == L"listbox")
    return &listBoxProcedure;
  if (lowerName == L"combobox")
    return &comboBoxProcedure;
  if (lowerName == L"scrollbar")
    return &scrollBarProcedure;
  if (lowerName == L"systreeview32")
    return &treeViewProcedure;
  if (lowerName == L"syslistview32")
    return &listViewProcedure;
  if (lowerName == L"sysheader32")
    return &headerProcedure;
  if (lowerName == L"msctls_progress32")
    return &progressProcedure;
  if (lowerName == L"systabcontrol32")
    return &tabProcedure;
  if (lowerName == L"static")
    return &staticProcedure;
  return nullptr;
}

void notifyParent(HWND control, UINT code) {
  // GetParent gives a pop-up's owner, so a control without a parent but with an owner notifies
  // that owner. The send is synchronous: the handler has run on return.
  HWND parent = GetParent(control);
  if (parent)
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

}  // namespace qvwin
