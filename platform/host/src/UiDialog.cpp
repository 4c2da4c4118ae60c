#include "host/UiDialog.h"

#include "host/Host.h"

IMPLEMENT_DYNAMIC(CQdUiBaseDialog, CDialog)
IMPLEMENT_DYNAMIC(CQdUiDialog, CQdUiBaseDialog)
IMPLEMENT_DYNAMIC(CQvUiDialog, CQdUiDialog)

CWnd* qvedGetQvadFrame() {
  return QvHost::instance().mainFrame();
}
