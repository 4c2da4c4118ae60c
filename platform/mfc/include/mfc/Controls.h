// The plain controls: their windows come from a dialog template.
#pragma once
#include "mfc/Wnd.h"

class QVMFC_API CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
};

class QVMFC_API CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
};
