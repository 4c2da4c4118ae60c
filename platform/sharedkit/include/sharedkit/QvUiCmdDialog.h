// The base of the dialogs that commands show.
#pragma once
#include "host/UiDialog.h"
#include "sharedkit/Export.h"

class QVSHAREDKIT_API CQvUiCmdDialog : public CQvUiDialog {
  DECLARE_DYNAMIC(CQvUiCmdDialog)

public:
  using CQvUiDialog::CQvUiDialog;
};
