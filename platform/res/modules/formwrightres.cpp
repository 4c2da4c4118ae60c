// The modelling module's resources: its texts are the built-in defaults;
// the templates of the mesh options, loft settings, flat shot, section block,
// interference and view-point dialogs hold the controls the dialogs bind; the
// view-point picture is a bitmap.
#include "formwright_bitmaps.h"
#include "res/DialogTemplate.h"
#include "res/ResourceTable.h"
#include "win/Controls.h"

namespace {
// Lets the Tab key stop at the control.
constexpr uint32_t kTab = WS_TABSTOP;
// An automatic check box changes its own mark when clicked, so the dialog only has to read or set
// the state.
constexpr uint32_t kToggle = BS_AUTOCHECKBOX | WS_TABSTOP;
// Some controls share their place: 3635 and 3636 lie inside the area of 3603, and 3621 lies inside
// the frame of 3634. Moving one means moving the other with it. Only the three buttons at the
// bottom have a text here.
const QvResControl kMeshOptionsControls[] = {
    {3601, L"Static", L"", 10, 10, 200, 16, 0},
    {3602, L"SysTreeView32", L"", 10, 30, 200, 170, kTab},
    {3603, L"Static", L"", 10, 210, 200, 200, 0},
    {3605, L"Static", L"", 10, 415, 200, 16, 0},
    {3634, L"Static", L"", 220, 10, 410, 340, 0},
    {3621, L"Static", L"", 225, 30, 400, 310, 0},
    {3630, L"Button", L"", 225, 355, 28, 24, kTab},
    {3631, L"Button", L"", 528, 355, 28, 24, kToggle},
    {3632, L"Button", L"", 560, 355, 28, 24, kToggle},
    {3633, L"Button", L"", 592, 355, 28, 24, kToggle},
    {3608, L"Static", L"", 225, 390, 120, 16, 0},
    {3604, L"ComboBox", L"", 350, 385, 120, 24, CBS_DROPDOWNLIST | kTab},
    {3606, L"Button", L"", 225, 415, 200, 20, kToggle},
    {3607, L"Button", L"", 430, 412, 90, 24, kTab},
    {3635, L"Static", L"", 10, 210, 200, 16, 0},
    {3636, L"Static", L"", 10, 230, 200, 16, 0},
    {IDOK, L"Button", L"OK", 390, 450, 75, 24, BS_DEFPUSHBUTTON | kTab},
    {IDCANCEL, L"Button", L"Cancel", 472, 450, 75, 24, kTab},
    {9, L"Button", L"Help", 554, 450, 75, 24, kTab},
};
// An automatic radio button clears the others of its group when chosen. A group runs from one
// control with WS_GROUP to the next that has it, so the order of the rows below decides which
// buttons exclude each other.
constexpr uint32_t kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
// No row has WS_GROUP, so 2509, 2510, 2511 and 2502 are one choice of four, although a combo box
// stands between them in the list. The controls at x 30 are indented under the radio button above
// them. CBS_DROPDOWNLIST lets the user pick from the list but not type.
const QvResControl kLoftSettingsControls[] = {
    {2509, L"Button", L"", 10, 10, 200, 20, kRadio},
    {2510, L"Button", L"", 10, 35, 200, 20, kRadio},
    {2511, L"Button", L"", 10, 60, 200, 20, kRadio},
    {2501, L"ComboBox", L"", 30, 85, 180, 24, CBS_DROPDOWNLIST | kTab},
    {2502, L"Button", L"", 10, 115, 200, 20, kRadio},
    {2503, L"Edit", L"", 30, 140, 80, 22, ES_AUTOHSCROLL | kTab},
    {2505, L"Edit", L"", 130, 140, 80, 22, ES_AUTOHSCROLL | kTab},
    {2504, L"Edit", L"", 30, 170, 80, 22, ES_AUTOHSCROLL | kTab},
    {2506, L"Edit", L"", 130, 170, 80, 22, ES_AUTOHSCROLL | kTab},
    {2508, L"Button", L"", 10, 200, 200, 20, kToggle},
    {2507, L"Button", L"", 10, 225, 200, 20, kToggle},
    {IDOK, L"Button", L"OK", 40, 255, 75, 24, BS_DEFPUSHBUTTON | kTab},
    {IDCANCEL, L"Button", L"Cancel", 125, 255, 75, 24, kTab},
};
// The three radio buttons form one group. The controls 2804 to 2807 stand beside the second of
// them, 2802. The box 2809 is CBS_DROPDOWN, so a text can be typed into it as well as picked, and
// 2810 is the button to its right.
const QvResControl kFlatShotControls[] = {
    {2801, L"Button", L"", 10, 10, 200, 20, kRadio},
    {2802, L"Button", L"", 10, 35, 200, 20, kRadio},
    {2803, L"Button", L"", 10, 60, 200, 20, kRadio},
    {2804, L"Button", L"", 220, 35, 24, 24, kTab},
    {2805, L"Static", L"", 250, 35, 16, 16, 0},
    {2806, L"Static", L"", 270, 35, 80, 16, 0},
    {2807, L"Static", L"", 270, 55, 120, 16, 0},
    {2809, L"ComboBox", L"", 30, 85, 300, 24, CBS_DROPDOWN | kTab},
    {2810, L"Button", L"", 340, 85, 30, 24, kTab},
    {2811, L"Button", L"", 10, 120, 200, 20, kToggle},
    {2812, L"Button", L"", 10, 145, 200, 20, kToggle},
    {2817, L"Button", L"", 10, 170, 200, 20, kToggle},
    {IDOK, L"Button", L"OK", 200, 210, 75, 24, BS_DEFPUSHBUTTON | kTab},
    {IDCANCEL, L"Button", L"Cancel", 285, 210, 75, 24, kTab},
};
// The button with IDOK bears the text for closing, and IDCANCEL beside it the one for cancelling,
// so code that handles them must go by the id and not by the wording. The statics 7212 to 7214 are
// empty here and stand in one column, 20 pixels apart.
const QvResControl kInterfereCheckControls[] = {
    {7211, L"Static", L"", 10, 10, 300, 16, 0},
    {7212, L"Static", L"", 200, 32, 60, 16, 0},
    {7213, L"Static", L"", 200, 52, 60, 16, 0},
    {7214, L"Static", L"", 200, 72, 60, 16, 0},
    {7202, L"Button", L"上一个(P)", 10, 100, 90, 24, kTab},
    {7203, L"Button", L"下一个(N)", 110, 100, 90, 24, kTab},
    {7215, L"Static", L"", 210, 104, 100, 16, 0},
    {7204, L"Button", L"缩放对(Z)", 10, 130, 200, 20, kToggle},
    {7205, L"Button", L"", 10, 160, 28, 24, kTab},
    {7206, L"Button", L"", 42, 160, 28, 24, kTab},
    {7207, L"Button", L"", 74, 160, 28, 24, kTab},
    {7201, L"Button", L"关闭时删除已创建的干涉对象(D)", 10, 195, 300, 20, kToggle},
    {IDOK, L"Button", L"关闭(C)", 235, 225, 75, 24, BS_DEFPUSHBUTTON | kTab},
    {IDCANCEL, L"Button", L"取消", 155, 225, 75, 24, kTab},
};
// WS_GROUP on 7223 starts the group that 7224 belongs to, so the two highlighting choices exclude
// each other.
const QvResControl kInterfereSettingControls[] = {
    {7221, L"ComboBox", L"", 10, 10, 200, 24, CBS_DROPDOWNLIST | kTab},
    {7222, L"ComboBox", L"", 10, 40, 200, 24, CBS_DROPDOWNLIST | kTab},
    {7223, L"Button", L"亮显干涉点对(P)", 10, 70, 200, 20, kRadio | WS_GROUP},
    {7224, L"Button", L"亮显干涉(H)", 10, 95, 200, 20, kRadio},
    {7225, L"ComboBox", L"", 10, 125, 200, 24, CBS_DROPDOWNLIST | kTab},
    {IDOK, L"Button", L"确定", 55, 160, 75, 24, BS_DEFPUSHBUTTON | kTab},
    {IDCANCEL, L"Button", L"取消", 135, 160, 75, 24, kTab},
};
// The controls that wait for a section are disabled until one is chosen.
constexpr uint32_t kOff = WS_DISABLED;
// Three separate choices: 4516 and 4517, then 4519 and 4520, then 4526, 4527 and 4544. WS_GROUP on
// 4519 and 4526 divides them; without it on 4519, choosing that button would clear 4516. IDOK
// starts disabled too, while 4512, Cancel and Help can be used from the start. The static 4515 is
// only 2 pixels high, a line across the dialog.
const QvResControl kSectionToBlockControls[] = {
    {4512, L"Button", L"", 10, 10, 24, 24, kTab},
    {4513, L"Static", L"", 40, 14, 16, 16, 0},
    {4514, L"Static", L"", 60, 14, 200, 16, 0},
    {4516, L"Button", L"", 10, 45, 150, 20, kRadio | kOff},
    {4517, L"Button", L"", 170, 45, 150, 20, kRadio | kOff},
    {4515, L"Static", L"", 10, 70, 330, 2, 0},
    {4518, L"Static", L"", 10, 80, 200, 16, 0},
    {4519, L"Button", L"", 10, 100, 150, 20, kRadio | kOff | WS_GROUP},
    {4520, L"Button", L"", 170, 100, 150, 20, kRadio | kOff},
    {4521, L"Button", L"", 10, 125, 24, 24, kTab | kOff},
    {4522, L"Static", L"", 40, 129, 100, 16, kOff},
    {4523, L"Static", L"", 150, 129, 16, 16, 0},
    {4524, L"Static", L"", 170, 129, 150, 16, kOff},
    {4526, L"Button", L"", 10, 160, 150, 20, kRadio | kOff | WS_GROUP},
    {4527, L"Button", L"", 10, 185, 150, 20, kRadio | kOff},
    {4528, L"Button", L"", 170, 185, 24, 24, kTab},
    {4529, L"Static", L"", 200, 189, 60, 16, 0},
    {4530, L"Static", L"", 265, 189, 16, 16, 0},
    {4531, L"Static", L"", 285, 189, 100, 16, 0},
    {4544, L"Button", L"", 10, 210, 150, 20, kRadio | kOff},
    {4532, L"Static", L"", 30, 235, 60, 16, 0},
    {4533, L"ComboBox", L"", 95, 232, 260, 24, CBS_DROPDOWN | kTab},
    {4545, L"Button", L"", 360, 232, 30, 24, kTab},
    {4534, L"Button", L"", 10, 265, 120, 24, kTab | kOff},
    {4535, L"Button", L"", 10, 300, 24, 24, kTab},
    {IDOK, L"Button", L"OK", 150, 300, 75, 24, BS_DEFPUSHBUTTON | kTab | kOff},
    {IDCANCEL, L"Button", L"Cancel", 232, 300, 75, 24, kTab},
    {9, L"Button", L"Help", 314, 300, 75, 24, kTab},
};
// The picture lies between the two radio buttons and the caption 1016,
// 232 x 170 pixels: one pixel a unit of its grid.
const QvResControl kViewPointControls[] = {
    {1012, L"Button", L"绝对于 WCS(W)", 12, 12, 110, 18, kRadio | WS_GROUP},
    {1002, L"Button", L"相对于 UCS(U)", 134, 12, 110, 18, kRadio},
    {7011, L"Static", L"", 12, 32, 232, 170, 0},
    {1016, L"Static", L"设置观察角度", 12, 212, 232, 16, 0},
    {1006, L"Static", L"自 X 轴(A):", 12, 236, 60, 16, 0},
    {1004, L"Edit", L"", 74, 232, 50, 22, ES_AUTOHSCROLL | kTab},
    {1007, L"Static", L"自 XY 平面(P):", 130, 236, 60, 16, 0},
    {1005, L"Edit", L"", 194, 232, 50, 22, ES_AUTOHSCROLL | kTab},
    {1017, L"Button", L"设置为平面视图(V)", 12, 262, 232, 24, kTab},
    {1018, L"Static", L"", 12, 292, 232, 16, 0},
    {IDOK, L"Button", L"确定", 12, 316, 75, 24, BS_DEFPUSHBUTTON | kTab},
    {IDCANCEL, L"Button", L"取消", 94, 316, 75, 24, kTab},
};
// Each row pairs an array with a count taken from the same array, so a control added above is
// counted by itself, but a row must name one array in all three places. Sizes are those of the
// client area and have to enclose the controls: in 3600 the lowest buttons end at 450 + 24 = 474
// of 490. Four captions are empty here. WS_VISIBLE is in none of the styles.
const QvResDialog kDialogs[] = {{3600, L"", 0, 0, 640, 490, kMeshOptionsControls,
                                 sizeof kMeshOptionsControls / sizeof kMeshOptionsControls[0],
                                 WS_CAPTION | WS_SYSMENU | DS_MODALFRAME},
                                {2500, L"", 0, 0, 230, 290, kLoftSettingsControls,
                                 sizeof kLoftSettingsControls / sizeof kLoftSettingsControls[0],
                                 WS_CAPTION | WS_SYSMENU | DS_MODALFRAME},
                                {2800, L"", 0, 0, 380, 250, kFlatShotControls,
                                 sizeof kFlatShotControls / sizeof kFlatShotControls[0],
                                 WS_CAPTION | WS_SYSMENU | DS_MODALFRAME},
                                {7200, L"干涉检查", 0, 0, 320, 260, kInterfereCheckControls,
                                 sizeof kInterfereCheckControls / sizeof kInterfereCheckControls[0],
                                 WS_CAPTION | WS_SYSMENU | DS_MODALFRAME},
                                {7220, L"干涉设置", 0, 0, 220, 195, kInterfereSettingControls,
                                 sizeof kInterfereSettingControls / sizeof kInterfereSettingControls[0],
                                 WS_CAPTION | WS_SYSMENU | DS_MODALFRAME},
                                {4510, L"", 0, 0, 400, 335, kSectionToBlockControls,
                                 sizeof kSectionToBlockControls / sizeof kSectionToBlockControls[0],
                                 WS_CAPTION | WS_SYSMENU | DS_MODALFRAME},
                                {7010, L"视点预设", 0, 0, 256, 350, kViewPointControls,
                                 sizeof kViewPointControls / sizeof kViewPointControls[0],
                                 WS_CAPTION | WS_SYSMENU | DS_MODALFRAME}};
// The row points into the vector that viewPointBitmap() keeps, and nothing is copied. It is filled
// while the module loads. Calling the function, and not reading a global of the other source file,
// makes the picture exist by then whichever file is initialised first. Both calls return the same
// vector, so pointer and size belong together.
const QvResResource kResources[] = {{L"BITMAP", 7012, viewPointBitmap().data(), viewPointBitmap().size()}};
}  // namespace

// The tables stand outside the unnamed namespace and are extern "C", which gives these constants
// external linkage and plain names. Look-ups find them by exactly these names, so renaming one
// hides its table.
extern "C" QVRES_API const QvResStringTable qvResStringTable = {nullptr, 0};
// A dialog added to kDialogs is counted here by itself.
extern "C" QVRES_API const QvResDialogTable qvResDialogTable = {kDialogs, sizeof kDialogs / sizeof kDialogs[0]};
// Only the address and the count of kResources are stored, so the table sees the row once loading
// has filled it.
extern "C" QVRES_API const QvResResourceTable qvResResourceTable = {kResources,
                                                                   sizeof kResources / sizeof kResources[0]};
