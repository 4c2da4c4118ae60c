// Data exchange between a dialog and the objects bound to its controls.
#pragma once
#include "mfc/Wnd.h"

class QVMFC_API CDataExchange {
public:
  CDataExchange(CWnd* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  bool m_bSaveAndValidate;
};

// Binds the object to the dialog's control of that id, once.
QVMFC_API void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
