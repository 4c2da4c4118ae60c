// Data exchange between a dialog and the objects and values bound to its
// controls. A value that cannot be taken (no number, out of range) shows
// MFC's message, gives its control the focus and fails the exchange: the
// later exchanges of that run do nothing, and UpdateData answers false.
#pragma once
#include <string>

#include "mfc/Wnd.h"

class QVMFC_API CDataExchange {
public:
  CDataExchange(CWnd* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  // Names the control whose value the next validation checks.
  HWND PrepareCtrl(int id);
  // Fails the exchange: the last prepared control takes the focus.
  void Fail();

  CWnd* m_pDlgWnd;
  bool m_bSaveAndValidate;
  bool m_failed = false;
  HWND m_lastControl = nullptr;
};

// Binds the object to the dialog's control of that id, once.
QVMFC_API void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
// An edit's text as a whole number ("Please enter an integer." when it is
// none), or as text.
QVMFC_API void DDX_Text(CDataExchange* exchange, int id, int& value);
QVMFC_API void DDX_Text(CDataExchange* exchange, int id, std::wstring& value);
// "Please enter an integer between %d and %d." for a value out of range.
QVMFC_API void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum);
QVMFC_API void DDX_Check(CDataExchange* exchange, int id, int& value);
// The index of the checked button among the group that starts at the id
// (-1 when none is checked).
QVMFC_API void DDX_Radio(CDataExchange* exchange, int id, int& value);
// A combo box's text.
QVMFC_API void DDX_CBString(CDataExchange* exchange, int id, std::wstring& value);
