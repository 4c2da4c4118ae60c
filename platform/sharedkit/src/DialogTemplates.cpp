// The templates of the kit's own dialogs, entered into the resource chain
// when the library loads, so that they are found whatever module is the
// current resource module.
#include "mfc/ExtensionModule.h"
#include "sharedkit/QvMessageDlg.h"
#include "sharedkit/QvSelectMessageboxDlg.h"
#include "sharedkit/QvUiTaskDialog.h"
#include "win/Controls.h"
#include "win/Module.h"

namespace {

constexpr uint32_t kFrame = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// An auto check box toggles itself when clicked, so the dialogs need no click handler and can just
// read its state.
constexpr uint32_t kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// The ids come from the dialog class, which looks its controls up by them. Empty captions are
// filled in as the dialog opens. The buttons end at 315 + 75 = 390, which leaves a margin of 10 in
// the width of 400.
const QvResControl kMessageControls[] = {
    {CQvMessageDlg::kTextId, L"Static", L"", 10, 10, 380, 120, 0},
    {CQvMessageDlg::kCheckId, L"Button", L"", 10, 140, 250, 20, kCheck},
    {IDOK, L"Button", L"OK", 230, 166, 75, 24, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, L"Button", L"Cancel", 315, 166, 75, 24, WS_TABSTOP},
};
// The template puts nothing between the end of the description at 50 + 60 = 110 and the check box
// at 200.
const QvResControl kSelectControls[] = {
    {CQvSelectMessageboxDlg::kWarningId, L"Static", L"", 10, 10, 380, 40, 0},
    {CQvSelectMessageboxDlg::kDescriptionId, L"Static", L"", 10, 50, 380, 60, 0},
    {CQvSelectMessageboxDlg::kCheckId, L"Button", L"", 10, 200, 300, 20, kCheck},
    {IDCANCEL, L"Button", L"Cancel", 315, 226, 75, 24, WS_TABSTOP},
};
// This template brings no buttons, not even IDOK or IDCANCEL.
const QvResControl kTaskControls[] = {
    {CQvUiTaskDialog::kInstructionId, L"Static", L"", 10, 10, 380, 40, 0},
    {CQvUiTaskDialog::kContentId, L"Static", L"", 10, 50, 380, 80, 0},
    {CQvUiTaskDialog::kVerificationId, L"Button", L"", 10, 140, 300, 20, kCheck},
};
// The number after each control array is its length, written by hand: it must change whenever a
// control is added to or removed from that array.
const QvResDialog kTemplates[] = {
    {CQvMessageDlg::kTemplateId, L"", 0, 0, 400, 200, kMessageControls, 4, kFrame},
    {CQvSelectMessageboxDlg::kTemplateId, L"", 0, 0, 400, 260, kSelectControls, 4, kFrame},
    {CQvUiTaskDialog::kTemplateId, L"", 0, 0, 400, 200, kTaskControls, 3, kFrame},
};
const QvResDialogTable kTable{kTemplates, sizeof kTemplates / sizeof kTemplates[0]};

// The constructor of this static object does the registering as the library loads. It must stay
// below kTable, since statics of one source file are initialized in order.
const CTemplateRegistration registration(kTable);

}  // namespace
