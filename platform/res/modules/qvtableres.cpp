// The table module's resources: its texts are the built-in defaults, apart
// from the currency symbols (ids 10699 on), which have none; the message
// box's template holds the controls the dialog binds.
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

constexpr uint32_t kTab = WS_TABSTOP;
const QvResControl kMessageControls[] = {
    {21302, L"Button", L"", 10, 130, 200, 20, BS_AUTOCHECKBOX | kTab},
    {21301, L"Button", L"", 0, 0, 10, 10, BS_DEFPUSHBUTTON},
    {IDOK, L"Button", L"", 238, 128, 75, 24, kTab},
    {IDCANCEL, L"Button", L"", 318, 128, 75, 24, kTab},
};
const QvResDialog kDialogs[] = {{21300, L"", 0, 0, 400, 160, kMessageControls,
                                 sizeof kMessageControls / sizeof kMessageControls[0],
                                 WS_CAPTION | WS_SYSMENU | DS_MODALFRAME}};

}  // namespace

extern "C" QVRES_API const QvResStringTable qvResStringTable = {kStrings, sizeof kStrings / sizeof kStrings[0]};
extern "C" QVRES_API const QvResDialogTable qvResDialogTable = {kDialogs, sizeof kDialogs / sizeof kDialogs[0]};
