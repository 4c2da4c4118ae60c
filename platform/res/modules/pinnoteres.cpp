// The multileader module's resources: its texts are the built-in defaults;
// the template of the attribute dialog holds eight rows of a prompt, a
// value box and a button for the multi-line editor.
#include "res/DialogTemplate.h"
#include "res/StringTable.h"
#include "win/Controls.h"

namespace {
constexpr uint32_t kTab = WS_TABSTOP;
constexpr uint32_t kValue = ES_AUTOHSCROLL | kTab;

#define PINNOTE_ATTRIBUTE_ROW(k)                                     \
  {720 + (k), L"Static", L"", 10, 40 + 30 * (k), 150, 20, 0},        \
      {712 + (k), L"Edit", L"", 165, 38 + 30 * (k), 200, 22, kValue}, \
      {703 + (k), L"Button", L"...", 370, 38 + 30 * (k), 24, 22, kTab}

const QvResControl kAttributeControls[] = {
    {700, L"Static", L"", 0, 0, 410, 4, 0},
    {711, L"Static", L"", 10, 12, 380, 20, 0},
    PINNOTE_ATTRIBUTE_ROW(0),
    PINNOTE_ATTRIBUTE_ROW(1),
    PINNOTE_ATTRIBUTE_ROW(2),
    PINNOTE_ATTRIBUTE_ROW(3),
    PINNOTE_ATTRIBUTE_ROW(4),
    PINNOTE_ATTRIBUTE_ROW(5),
    PINNOTE_ATTRIBUTE_ROW(6),
    PINNOTE_ATTRIBUTE_ROW(7),
    {701, L"Button", L"<", 10, 290, 60, 24, kTab},
    {702, L"Button", L">", 75, 290, 60, 24, kTab},
    {IDOK, L"Button", L"OK", 160, 290, 75, 24, BS_DEFPUSHBUTTON | kTab},
    {IDCANCEL, L"Button", L"Cancel", 240, 290, 75, 24, kTab},
    {9, L"Button", L"Help", 320, 290, 75, 24, kTab},
};
#undef PINNOTE_ATTRIBUTE_ROW

const QvResDialog kDialogs[] = {{700, L"编辑属性", 0, 0, 410, 330, kAttributeControls,
                                 sizeof kAttributeControls / sizeof kAttributeControls[0],
                                 WS_CAPTION | WS_SYSMENU | DS_MODALFRAME}};
}  // namespace

extern "C" QVRES_API const QvResStringTable qvResStringTable = {nullptr, 0};
extern "C" QVRES_API const QvResDialogTable qvResDialogTable = {kDialogs, sizeof kDialogs / sizeof kDialogs[0]};
