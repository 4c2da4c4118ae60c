// The templates of the host's own dialogs, entered into the resource chain
// when the library loads, so that they are found whatever module is the
// current resource module.
#include "host/TabDialog.h"
#include "mfc/ExtensionModule.h"
#include "win/Controls.h"
#include "win/Module.h"

namespace {

constexpr uint32_t kButton = WS_TABSTOP;
const QvResControl kOptionsControls[] = {
    {IDOK, L"Button", L"OK", 340, 470, 75, 24, BS_DEFPUSHBUTTON | kButton},
    {IDCANCEL, L"Button", L"Cancel", 425, 470, 75, 24, kButton},
    {QVUI_OPTIONS_APPLY, L"Button", L"Apply", 510, 470, 75, 24, kButton},
    {CQvOptionsDialog::kHelpId, L"Button", L"Help", 595, 470, 75, 24, kButton},
};
const QvResDialog kTemplates[] = {
    {CQvOptionsDialog::kTemplateId, L"Options", 0, 0, 690, 510, kOptionsControls, 4,
     WS_CAPTION | WS_SYSMENU | DS_MODALFRAME},
    {CQvOptionsDialog::kPageTemplateId, L"", 10, 30, 670, 430, nullptr, 0, WS_CHILD},
};
const QvResDialogTable kTable{kTemplates, sizeof kTemplates / sizeof kTemplates[0]};

const CTemplateRegistration registration(kTable);

}  // namespace
