/*
 * Gives CQvUiCmdDialog its runtime class information, based on CQvUiDialog.
 */
#include "sharedkit/QvUiCmdDialog.h"

IMPLEMENT_DYNAMIC(CQvUiCmdDialog, CQvUiDialog)
