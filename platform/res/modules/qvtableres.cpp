// The table module's resources: its texts are the built-in defaults, apart
// from the currency symbols (ids 10699 on), which have none; the message
// box's template holds the controls the dialog binds, as do the data-link
// dialogs' templates.
#include "res/DialogTemplate.h"
#include "win/Controls.h"

namespace {

// Longer symbols first: the first symbol found in a text is the one cut out.
const QvResString kStrings[] = {
    {10699, L"HK$"}, {10700, L"US$"}, {10701, L"NT$"}, {10702, L"RMB"}, {10703, L"CNY"}, {10704, L"USD"},
    {10705, L"EUR"}, {10706, L"GBP"}, {10707, L"JPY"}, {10708, L"HKD"}, {10709, L"CHF"}, {10710, L"$"},
    {10711, L"\u00A5"}, {10712, L"\uFFE5"}, {10713, L"\u20AC"}, {10714, L"\u00A3"}, {10715, L"\u20A9"},
    {10716, L"\u20B9"}, {10717, L"\u20BD"},
};

// Ored into the style of each control that the Tab key should stop at; a control left without it
// is passed over.
constexpr uint32_t kTab = WS_TABSTOP;
// OK does not carry the default-button style: the small untitled button 21301 does, and it has no
// tab stop. The template leaves every caption empty, so the texts have to be set on the controls
// by id.
const QvResControl kMessageControls[] = {
    {21302, L"Button", L"", 10, 130, 200, 20, BS_AUTOCHECKBOX | kTab},
    {21301, L"Button", L"", 0, 0, 10, 10, BS_DEFPUSHBUTTON},
    {IDOK, L"Button", L"", 238, 128, 75, 24, kTab},
    {IDCANCEL, L"Button", L"", 318, 128, 75, 24, kTab},
};

// The data-link manager: the links' tree, the chosen link's details and
// the preview of its data.
constexpr uint32_t kGroup = BS_GROUPBOX;
// Several controls share one place, so the dialog must show them in turn. The hint 20313 lies
// across the detail rows, and the notices 20316 and 20315 both stand at y 384 inside the preview
// area 20317, which runs from y 302 to 503. The template hides none of them. SS_NOTIFY lets the
// value texts report clicks to the dialog, which a plain static does not do.
const QvResControl kLinkManagerControls[] = {
    {20318, L"SysTreeView32", L"", 10, 10, 560, 150, TVS_SHOWSELALWAYS | kTab},
    {20310, L"Button", L"Link details", 10, 166, 560, 90, kGroup},
    {20311, L"Static", L"Name:", 20, 184, 90, 18, 0},
    {20312, L"Static", L"", 115, 184, 445, 18, SS_NOTIFY},
    {20307, L"Static", L"File:", 20, 206, 90, 18, 0},
    {20308, L"Static", L"", 115, 206, 445, 18, SS_NOTIFY},
    {20305, L"Static", L"Link details:", 20, 228, 90, 18, 0},
    {20306, L"Static", L"", 115, 228, 445, 18, SS_NOTIFY},
    {20313, L"Static", L"Select a data link to see its details.", 150, 205, 280, 18, 0},
    {20314, L"Button", L"Preview", 10, 262, 560, 244, kGroup},
    {20304, L"Button", L"Preview", 20, 280, 120, 18, BS_AUTOCHECKBOX | kTab},
    {20317, L"Static", L"", 20, 302, 540, 201, 0},
    {20316, L"Static", L"No preview available.", 210, 384, 160, 18, 0},
    {20315, L"Static", L"The range is too large to preview.", 180, 384, 220, 18, 0},
    {20303, L"Button", L"OK", 330, 516, 75, 24, BS_DEFPUSHBUTTON | kTab},
    {20301, L"Button", L"Cancel", 413, 516, 75, 24, kTab},
    {20302, L"Button", L"Help", 496, 516, 75, 24, kTab},
};

// OK and Cancel have ids of their own here, 20352 and 20351, as in the other two link dialogs.
// Code that waits for IDOK or IDCANCEL will not see these buttons.
const QvResControl kLinkNameControls[] = {
    {20353, L"Edit", L"", 10, 10, 300, 22, ES_AUTOHSCROLL | kTab},
    {20352, L"Button", L"OK", 150, 44, 75, 24, BS_DEFPUSHBUTTON | kTab},
    {20351, L"Button", L"Cancel", 235, 44, 75, 24, kTab},
};

// The new or modified spreadsheet link: the file, how its path is kept,
// the sheet and range linked, and the preview.
const QvResControl kLinkControls[] = {
    {20426, L"Button", L"File", 10, 6, 560, 84, kGroup},
    {20425, L"Static", L"", 20, 24, 24, 24, 0},
    {20433, L"Static", L"Use an existing Excel file or browse for a new one(&U):", 20, 24, 500, 18, 0},
    {20410, L"ComboBox", L"", 20, 44, 500, 200, CBS_DROPDOWNLIST | kTab},
    {20406, L"Button", L"...", 526, 44, 34, 22, kTab},
    {20427, L"Static", L"Path type:", 20, 68, 90, 18, 0},
    {20411, L"ComboBox", L"", 115, 66, 200, 200, CBS_DROPDOWN | kTab},
    {20428, L"Button", L"Link options", 10, 94, 560, 160, kGroup},
    {20434, L"Static", L"Choose a file to see its link options.", 150, 168, 280, 18, 0},
    {20435, L"Static", L"Choose a sheet to link to:", 20, 116, 300, 18, 0},
    {20413, L"ComboBox", L"", 20, 138, 300, 200, CBS_DROPDOWN | kTab},
    {20415, L"Button", L"Link entire sheet", 20, 164, 300, 18, BS_AUTORADIOBUTTON | kTab},
    {20417, L"Button", L"Link to a named range", 20, 186, 300, 18, BS_AUTORADIOBUTTON},
    {20412, L"ComboBox", L"", 330, 184, 200, 200, CBS_DROPDOWN},
    {20419, L"Button", L"Link to range:", 20, 208, 300, 18, BS_AUTORADIOBUTTON},
    {20414, L"Edit", L"", 20, 230, 480, 22, ES_AUTOHSCROLL | kTab},
    {20405, L"Button", L"Preview", 506, 230, 54, 22, kTab},
    {20429, L"Button", L"Preview", 10, 258, 560, 200, kGroup},
    {20408, L"Button", L"Preview", 20, 274, 120, 18, BS_AUTOCHECKBOX | kTab},
    {20432, L"Static", L"", 20, 296, 540, 158, 0},
    {20431, L"Static", L"No preview available.", 210, 350, 160, 18, 0},
    {20430, L"Static", L"The range is too large to preview.", 180, 350, 220, 18, 0},
    {20402, L"Button", L">", 10, 466, 24, 24, 0},
    {20404, L"Button", L"OK", 330, 466, 75, 24, BS_DEFPUSHBUTTON | kTab},
    {20401, L"Button", L"Cancel", 413, 466, 75, 24, kTab},
    {20403, L"Button", L"Help", 496, 466, 75, 24, kTab},
};

// The thick frame lets the user resize the two larger link dialogs. The positions in the templates
// fit the opening size only, and a template says nothing of how controls follow a resize.
constexpr uint32_t kSizable = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
// Each entry pairs a control array with its count, taken by sizeof so that adding a control needs
// no second edit; both must name the same array. Heights leave room below the last row: in the
// name prompt the buttons end at 44 + 24 = 68 of 78. The title of 20400 ends in a colon and a
// space, so a name can follow it.
const QvResDialog kDialogs[] = {
    {21300, L"", 0, 0, 400, 160, kMessageControls, sizeof kMessageControls / sizeof kMessageControls[0],
     WS_CAPTION | WS_SYSMENU | DS_MODALFRAME},
    {20300, L"Data Link Manager", 0, 0, 580, 555, kLinkManagerControls,
     sizeof kLinkManagerControls / sizeof kLinkManagerControls[0], kSizable},
    {20350, L"Enter Data Link Name", 0, 0, 320, 78, kLinkNameControls,
     sizeof kLinkNameControls / sizeof kLinkNameControls[0], WS_CAPTION | WS_SYSMENU | DS_MODALFRAME},
    {20400, L"New Excel Data Link: ", 0, 0, 580, 500, kLinkControls, sizeof kLinkControls / sizeof kLinkControls[0],
     kSizable},
};

}  // namespace

// A const at namespace scope is normally private to its source file; extern "C" makes this one
// visible under its plain name. The array order is part of the data: in "US$5" entry 10700 must be
// tried before the bare dollar sign 10710, or "US" would be left behind.
extern "C" QVRES_API const QvResStringTable qvResStringTable = {kStrings, sizeof kStrings / sizeof kStrings[0]};
// The table only points at the arrays above, which are static and last as long as the module stays
// loaded.
extern "C" QVRES_API const QvResDialogTable qvResDialogTable = {kDialogs, sizeof kDialogs / sizeof kDialogs[0]};
