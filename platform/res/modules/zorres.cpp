// The collaboration plug-in's resources: its texts are the built-in
// defaults; the templates hold the controls the dialogs bind, menu 5210
// the command menus (its sub-menu 9 is the reference drawings' context
// menu; 7 and 8 belong to the revision history), and the icons are
// resources of type "ICON" whose bytes carry nothing.
#include "res/DialogTemplate.h"
#include "res/MenuTemplate.h"
#include "res/ResourceTable.h"
#include "win/CommonControls.h"
#include "win/Controls.h"

namespace {

constexpr uint32_t kTab = WS_TABSTOP;
// A fixed-size dialog with a title bar and a close button, for the short prompts whose controls
// have no use for more room.
constexpr uint32_t kFrame = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// A frame the user can drag to resize, used mostly for dialogs built round a list or tree.
constexpr uint32_t kSizable = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
// The base style of the lists. Report view shows rows under columns, and the columns are not part
// of a template, so they must be inserted before rows can appear. The selection stays visible when
// the focus moves to a button. No list here adds LVS_SINGLESEL, so each lets several rows be
// selected.
constexpr uint32_t kReport = LVS_REPORT | LVS_SHOWSELALWAYS | kTab;
// The user may type a value that is not in the drop-down, so the text read back can be anything.
constexpr uint32_t kEditCombo = CBS_DROPDOWN | kTab;
// The user can only pick an entry that was added to the list; with an empty list there is nothing
// to choose.
constexpr uint32_t kListCombo = CBS_DROPDOWNLIST | kTab;
// Typed characters are masked on screen, but the control's text is still the plain password.
constexpr uint32_t kPassword = ES_PASSWORD | ES_AUTOHSCROLL | kTab;
// Starts a new set of radio buttons. Checking an automatic radio button clears the others of its
// set, and a set runs until the next control with WS_GROUP.
constexpr uint32_t kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | kTab;
// Joins the set begun by the nearest kFirstRadio before it in the array, so moving such a line can
// put it in the wrong set. It has no tab stop, as the arrow keys move within a set.
constexpr uint32_t kRadio = BS_AUTORADIOBUTTON;
constexpr uint32_t kDefault = BS_DEFPUSHBUTTON | kTab;

// Works on true arrays only: given a pointer it would divide the pointer's size and yield a wrong
// count. It stays defined to the end, where the exported tables use it.
#define COUNT(array) (sizeof array / sizeof array[0])
// The menu item flags of MFC: a command, a sub-menu.
constexpr unsigned MF_STRING = 0x0000;
// Marks an item that opens a sub-menu, given by the item's last two fields, the items and their
// count. MF_STRING is zero and cannot be tested as a bit, so a plain command is an item with
// neither this flag nor MF_SEPARATOR.
constexpr unsigned MF_POPUP = 0x0010;
constexpr unsigned MF_SEPARATOR = 0x0800;

// The dialog's title in kDialogs is empty, so the template itself does not say what is being
// named.
const QvResControl kInput[] = {
    {5280, L"Static", L"名称：", 10, 10, 300, 16, 0},
    {5281, L"ComboBox", L"", 10, 30, 300, 24, kEditCombo},
    {IDOK, L"Button", L"确定", 150, 70, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 235, 70, 75, 24, kTab},
};
// The list 5292 and the select-all box 5293 have the same ids in kRevert, so code bound to them
// can serve both dialogs.
const QvResControl kCommit[] = {
    {5282, L"Edit", L"", 10, 10, 480, 100, ES_AUTOHSCROLL | kTab},
    {5292, L"SysListView32", L"", 10, 130, 480, 200, kReport},
    {5293, L"Button", L"全选", 10, 345, 100, 20, BS_AUTOCHECKBOX | kTab},
    {IDOK, L"Button", L"提交", 330, 343, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 415, 343, 75, 24, kTab},
};
// The commit dialog without its message box: the list starts at y 10 instead of 130 and is 120
// taller, so both lists end at y 330 and the buttons below keep their places.
const QvResControl kRevert[] = {
    {5292, L"SysListView32", L"", 10, 10, 480, 320, kReport},
    {5293, L"Button", L"全选", 10, 345, 100, 20, BS_AUTOCHECKBOX | kTab},
    {IDOK, L"Button", L"还原", 330, 343, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 415, 343, 75, 24, kTab},
};
// Id 5296 is a tree here but a label in kProjects. Ids need to be unique within one dialog only,
// so a control must be looked up through its own dialog.
const QvResControl kSelectFile[] = {
    {5296, L"SysTreeView32", L"", 10, 10, 300, 340, kTab},
    {IDOK, L"Button", L"确定", 150, 360, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 235, 360, 75, 24, kTab},
};
// LVS_OWNERDATA makes the list virtual: it stores no rows, must be told their number and asks its
// parent for each text it draws. There is no button in the template, so the dialog is closed from
// its title bar or by key.
const QvResControl kTrash[] = {
    {2009, L"Edit", L"", 10, 10, 300, 22, ES_AUTOHSCROLL},
    {2011, L"Edit", L"", 400, 10, 190, 22, ES_AUTOHSCROLL | kTab},
    {2013, L"SysListView32", L"", 10, 40, 580, 320, kReport | LVS_OWNERDATA},
};
// Cancel is the only button, and the title is left empty for the running task to fill. The bar and
// the text line below it start blank.
const QvResControl kProgress[] = {
    {5283, L"SysListView32", L"", 10, 10, 480, 220, kReport},
    {5294, L"msctls_progress32", L"", 10, 240, 480, 16, 0},
    {5295, L"Static", L"", 10, 262, 400, 16, 0},
    {IDCANCEL, L"Button", L"取消", 415, 262, 75, 24, kTab},
};
// The closing button has its own id 5348, while Escape and the title bar's close button reach a
// dialog as IDCANCEL. Both ways out need handling.
const QvResControl kProjects[] = {
    {5296, L"Static", L"工作目录：", 10, 12, 70, 16, 0},
    {5297, L"Edit", L"", 85, 10, 390, 22, ES_AUTOHSCROLL},
    {5298, L"Button", L"...", 480, 10, 30, 22, kTab},
    {5299, L"SysListView32", L"", 10, 40, 500, 250, kReport},
    {5341, L"Button", L"检出新项目", 190, 300, 100, 24, kTab},
    {5343, L"Button", L"删除", 300, 300, 100, 24, kTab},
    {5348, L"Button", L"关闭", 410, 300, 100, 24, kTab},
};
// The radio buttons 2178 and 2180 form one set although the combo box 2179 stands between them,
// because only the first carries WS_GROUP. Each chooses which of the two combo boxes counts, the
// scheme's or the milestone's. The confirming button is the default one but has the id 5337, not
// IDOK.
const QvResControl kAddProject[] = {
    {5345, L"Static", L"服务器：", 10, 12, 60, 16, 0},
    {5300, L"ComboBox", L"", 75, 10, 330, 24, kListCombo},
    {5339, L"Button", L"添加服务器", 410, 10, 90, 24, kTab},
    {5301, L"SysTreeView32", L"", 10, 40, 490, 220, TVS_SHOWSELALWAYS | kTab},
    {5346, L"Static", L"登录用户：", 10, 268, 70, 16, 0},
    {5344, L"Static", L"", 85, 268, 415, 16, 0},
    {2177, L"Button", L"检出", 10, 290, 490, 80, BS_GROUPBOX},
    {2178, L"Button", L"方案", 20, 310, 70, 20, kFirstRadio},
    {2179, L"ComboBox", L"", 95, 308, 395, 24, kListCombo},
    {2180, L"Button", L"里程碑", 20, 340, 70, 20, kRadio},
    {2181, L"ComboBox", L"", 95, 338, 395, 24, kListCombo},
    {5337, L"Button", L"检出", 340, 380, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 425, 380, 75, 24, kTab},
};
// Server and port are both editable combo boxes, so earlier entries can be offered while new ones
// may be typed; the port arrives as text and has to be converted.
const QvResControl kLogin[] = {
    {5340, L"Static", L"服务器：", 10, 12, 60, 16, 0},
    {5302, L"ComboBox", L"", 75, 10, 200, 24, kEditCombo},
    {5347, L"Static", L"端口：", 285, 12, 40, 16, 0},
    {5000, L"ComboBox", L"", 330, 10, 80, 24, kEditCombo},
    {5342, L"Static", L"用户名：", 10, 44, 60, 16, 0},
    {5303, L"Edit", L"", 75, 42, 335, 22, ES_AUTOHSCROLL | kTab},
    {5338, L"Static", L"密码：", 10, 74, 60, 16, 0},
    {5304, L"Edit", L"", 75, 72, 335, 22, kPassword},
    {IDOK, L"Button", L"登录", 250, 110, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 335, 110, 75, 24, kTab},
};
const QvResControl kProjectLogin[] = {
    {2335, L"Static", L"", 10, 10, 340, 16, 0},
    {2339, L"Static", L"用户名：", 10, 40, 60, 16, 0},
    {2336, L"Edit", L"", 75, 38, 275, 22, ES_AUTOHSCROLL | kTab},
    {2340, L"Static", L"密码：", 10, 70, 60, 16, 0},
    {2337, L"Edit", L"", 75, 68, 275, 22, kPassword},
    {2338, L"Button", L"保存登录信息", 10, 100, 200, 20, BS_AUTOCHECKBOX | kTab},
    {IDOK, L"Button", L"登录", 190, 130, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 275, 130, 75, 24, kTab},
};
// The trailing underscore keeps the name apart from the style constant kPassword, which the rows
// use. Nothing in the template compares the new password with its confirmation; the dialog code
// has to.
const QvResControl kPassword_[] = {
    {5310, L"Static", L"当前密码：", 10, 12, 80, 16, 0},
    {5305, L"Edit", L"", 95, 10, 255, 22, kPassword},
    {5311, L"Static", L"新密码：", 10, 42, 80, 16, 0},
    {5306, L"Edit", L"", 95, 40, 255, 22, kPassword},
    {5312, L"Static", L"确认密码：", 10, 72, 80, 16, 0},
    {5307, L"Edit", L"", 95, 70, 255, 22, kPassword},
    {IDOK, L"Button", L"确定", 190, 105, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 275, 105, 75, 24, kTab},
};
// Two exclusive choices, to move the projects to the new working directory or to leave them. The
// template checks neither, so a starting choice has to be set in code.
const QvResControl kMethod[] = {
    {5308, L"Button", L"迁移项目到新的工作目录", 10, 10, 300, 20, kFirstRadio},
    {5309, L"Button", L"不迁移项目", 10, 35, 300, 20, kRadio},
    {IDOK, L"Button", L"确定", 150, 70, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 235, 70, 75, 24, kTab},
};
// A page rather than a dialog: kDialogs gives it WS_CHILD, and it has no OK or Cancel. The first
// interval is in minutes and the second in seconds, as their labels say. The six buttons 5351 to
// 5356 are owner-drawn, so they stay blank unless the parent paints them. Each of the three radio
// pairs opens with kFirstRadio; without that, a choice in one pair would clear the others.
const QvResControl kOptions[] = {
    {5363, L"Static", L"自动刷新间隔（分钟）：", 10, 12, 160, 16, 0},
    {5349, L"Edit", L"", 175, 10, 60, 22, ES_AUTOHSCROLL | kTab},
    {5364, L"Static", L"实时协同间隔（秒）：", 10, 42, 160, 16, 0},
    {5350, L"Edit", L"", 175, 40, 60, 22, ES_AUTOHSCROLL | kTab},
    {5351, L"Button", L"", 10, 80, 40, 20, BS_OWNERDRAW | kTab},
    {5352, L"Button", L"", 60, 80, 40, 20, BS_OWNERDRAW | kTab},
    {5353, L"Button", L"", 110, 80, 40, 20, BS_OWNERDRAW | kTab},
    {5354, L"Button", L"", 160, 80, 40, 20, BS_OWNERDRAW | kTab},
    {5355, L"Button", L"", 210, 80, 40, 20, BS_OWNERDRAW | kTab},
    {5356, L"Button", L"", 260, 80, 40, 20, BS_OWNERDRAW | kTab},
    {5357, L"Button", L"不展开引用", 10, 120, 200, 20, kFirstRadio},
    {5358, L"Button", L"展开引用", 220, 120, 200, 20, kRadio},
    {5359, L"Button", L"显示引用", 10, 150, 200, 20, kFirstRadio},
    {5360, L"Button", L"不显示引用", 220, 150, 200, 20, kRadio},
    {5361, L"Button", L"引用原色显示", 10, 180, 200, 20, kFirstRadio},
    {5362, L"Button", L"引用灰色显示", 220, 180, 200, 20, kRadio},
};
// LVS_OWNERDRAWFIXED leaves the painting of every row to the parent, with one height for all rows.
// A list with this style shows no texts by itself.
const QvResControl kConflicts[] = {
    {2001, L"Static", L"", 10, 10, 580, 16, 0},
    {2002, L"SysListView32", L"", 10, 30, 580, 300, kReport | LVS_OWNERDRAWFIXED},
    {IDOK, L"Button", L"确定", 430, 340, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 515, 340, 75, 24, kTab},
};
// Two lists of equal width stand side by side, the server's on the left and the local one on the
// right: 10 + 287 = 297, a gap of 6, then 303 + 287 = 590. The dialog only shows the conflict; its
// one button closes it as IDCANCEL.
const QvResControl kConflictDetail[] = {
    {2003, L"Static", L"", 10, 10, 580, 16, 0},
    {2004, L"Static", L"", 10, 30, 580, 16, 0},
    {2008, L"Static", L"服务器", 10, 52, 287, 16, 0},
    {2007, L"Static", L"本地", 303, 52, 287, 16, 0},
    {2005, L"SysListView32", L"", 10, 74, 287, 250, kReport},
    {2006, L"SysListView32", L"", 303, 74, 287, 250, kReport},
    {IDCANCEL, L"Button", L"关闭", 515, 334, 75, 24, kTab},
};

// The administration program's windows.
const QvResControl kAdminLogin[] = {
    {1009, L"Static", L"服务器：", 10, 12, 60, 16, 0},
    {1001, L"ComboBox", L"", 75, 10, 200, 24, kEditCombo},
    {1010, L"Static", L"端口：", 285, 12, 40, 16, 0},
    {1000, L"ComboBox", L"", 330, 10, 80, 24, kEditCombo},
    {1011, L"Static", L"用户名：", 10, 44, 60, 16, 0},
    {1002, L"Edit", L"", 75, 42, 335, 22, ES_AUTOHSCROLL | kTab},
    {1012, L"Static", L"密码：", 10, 74, 60, 16, 0},
    {1003, L"Edit", L"", 75, 72, 335, 22, kPassword},
    {1004, L"Button", L"保存登录信息", 10, 104, 150, 20, BS_AUTOCHECKBOX | kTab},
    {1005, L"Button", L"修改密码", 165, 102, 75, 24, kTab},
    {IDOK, L"Button", L"登录", 250, 102, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 335, 102, 75, 24, kTab},
};
// The same layout as kPassword_ under other ids: the edit boxes are 1006 to 1008 here and 5305 to
// 5307 there. A change to one layout does not reach the other.
const QvResControl kAdminPassword[] = {
    {1013, L"Static", L"当前密码：", 10, 12, 80, 16, 0},
    {1006, L"Edit", L"", 95, 10, 255, 22, kPassword},
    {1014, L"Static", L"新密码：", 10, 42, 80, 16, 0},
    {1007, L"Edit", L"", 95, 40, 255, 22, kPassword},
    {1015, L"Static", L"确认密码：", 10, 72, 80, 16, 0},
    {1008, L"Edit", L"", 95, 70, 255, 22, kPassword},
    {IDOK, L"Button", L"确定", 190, 105, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 275, 105, 75, 24, kTab},
};
// The tab control 2017 is 760 by 520, and the child pages 134 to 136 are 745 by 485 each, which
// leaves 15 across and 35 down for the tabs and borders. Enlarging a page means enlarging the tab
// control too. The tabs themselves are not in the template.
const QvResControl kAdminMain[] = {
    {2018, L"Static", L"服务器：", 10, 12, 60, 16, 0},
    {2020, L"Static", L"", 75, 12, 300, 16, 0},
    {2021, L"Static", L"用户：", 385, 12, 50, 16, 0},
    {2022, L"Static", L"", 440, 12, 150, 16, 0},
    {2819, L"Button", L"刷新", 600, 8, 80, 24, kTab},
    {2019, L"Button", L"注销", 690, 8, 80, 24, kTab},
    {2017, L"SysTabControl32", L"", 10, 40, 760, 520, kTab},
};
// Both the dialog's title and the label 2055 are empty, so one template can ask for different
// names; set both before it is shown.
const QvResControl kAdminNameInput[] = {
    {2055, L"Static", L"", 10, 10, 300, 16, 0},
    {2056, L"Edit", L"", 10, 30, 300, 22, ES_AUTOHSCROLL | kTab},
    {IDOK, L"Button", L"确定", 150, 65, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 235, 65, 75, 24, kTab},
};

// The list is virtual, like the one in kTrash. BS_BITMAP lets an image set later take the place of
// the search button's caption.
const QvResControl kAdminUsers[] = {
    {2024, L"Edit", L"", 440, 5, 250, 22, ES_AUTOHSCROLL | kTab},
    {2025, L"Button", L"搜索", 695, 4, 45, 24, BS_BITMAP | kTab},
    {2023, L"SysListView32", L"", 5, 40, 735, 440, kReport | LVS_OWNERDATA},
};
// The tree starts at y 40, level with the list on the users page, though nothing fills the band
// above it. It ends at 480 of the page's 485.
const QvResControl kAdminGroups[] = {
    {2026, L"SysTreeView32", L"", 5, 40, 735, 440, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | kTab},
};
// Two group boxes divide the page, roles on the left and directory permissions on the right. The
// trees and the list start at y 85, 50 below the top of their boxes, and end at 445, just inside
// the boxes' lower edge of 450. The list 2035 is owner-drawn, so its rows need painting by the
// parent. The combo box 2061 lines up under that list, at x 520 and 215 wide.
const QvResControl kAdminProjects[] = {
    {2036, L"Static", L"项目：", 5, 8, 50, 16, 0},
    {2027, L"ComboBox", L"", 60, 5, 300, 200, kListCombo},
    {2028, L"Button", L"新建项目", 370, 4, 85, 24, kTab},
    {2057, L"Button", L"项目更名", 460, 4, 85, 24, kTab},
    {2029, L"Button", L"删除项目", 550, 4, 85, 24, kTab},
    {2030, L"Button", L"以此为模板", 640, 4, 100, 24, kTab},
    {2031, L"Button", L"角色", 5, 35, 290, 415, BS_GROUPBOX},
    {2033, L"SysTreeView32", L"", 10, 85, 280, 360, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | kTab},
    {2032, L"Button", L"目录权限", 300, 35, 440, 415, BS_GROUPBOX},
    {2034, L"SysTreeView32", L"", 305, 85, 210, 360, TVS_SHOWSELALWAYS | kTab},
    {2035, L"SysListView32", L"", 520, 85, 215, 360, kReport | LVS_OWNERDRAWFIXED},
    {2037, L"Static", L"", 5, 458, 290, 16, 0},
    {2038, L"Static", L"默认权限：", 300, 458, 210, 16, 0},
    {2061, L"ComboBox", L"", 520, 455, 215, 200, kListCombo},
};

const QvResControl kAdminAddSetting[] = {
    {2062, L"Static", L"", 10, 10, 300, 16, 0},
    {2065, L"Static", L"角色：", 10, 37, 60, 16, 0},
    {2063, L"ComboBox", L"", 75, 35, 235, 200, kListCombo},
    {2066, L"Static", L"权限：", 10, 67, 60, 16, 0},
    {2064, L"ComboBox", L"", 75, 65, 235, 200, kListCombo},
    {IDOK, L"Button", L"确定", 150, 100, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 235, 100, 75, 24, kTab},
};

// The password is typed once, with no confirming field as in the two dialogs that change a
// password. The login name can be entered only here.
const QvResControl kAdminNewUser[] = {
    {2070, L"Static", L"登录名：", 10, 12, 70, 16, 0},
    {2040, L"Edit", L"", 85, 10, 225, 22, ES_AUTOHSCROLL | kTab},
    {2071, L"Static", L"显示名：", 10, 42, 70, 16, 0},
    {2041, L"Edit", L"", 85, 40, 225, 22, ES_AUTOHSCROLL | kTab},
    {2072, L"Static", L"邮箱：", 10, 72, 70, 16, 0},
    {2042, L"Edit", L"", 85, 70, 225, 22, ES_AUTOHSCROLL | kTab},
    {2073, L"Static", L"密码：", 10, 102, 70, 16, 0},
    {2043, L"Edit", L"", 85, 100, 225, 22, kPassword},
    {2044, L"Button", L"高级用户", 10, 130, 140, 20, BS_AUTOCHECKBOX | kTab},
    {2045, L"Button", L"锁定", 160, 130, 140, 20, BS_AUTOCHECKBOX | kTab},
    {IDOK, L"Button", L"确定", 150, 160, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 235, 160, 75, 24, kTab},
};
const QvResControl kAdminModifyUser[] = {
    {2046, L"Static", L"", 10, 10, 300, 16, 0},
    {2074, L"Static", L"显示名：", 10, 37, 70, 16, 0},
    {2047, L"Edit", L"", 85, 35, 225, 22, ES_AUTOHSCROLL | kTab},
    {2075, L"Static", L"邮箱：", 10, 67, 70, 16, 0},
    {2048, L"Edit", L"", 85, 65, 225, 22, ES_AUTOHSCROLL | kTab},
    {2049, L"Button", L"高级用户", 10, 95, 140, 20, BS_AUTOCHECKBOX | kTab},
    {2050, L"Button", L"锁定", 160, 95, 140, 20, BS_AUTOCHECKBOX | kTab},
    {IDOK, L"Button", L"确定", 150, 125, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 235, 125, 75, 24, kTab},
};
// Only the new password and its confirmation are asked for, not the current one. The confirming
// box has the id 2339, out of line with its neighbours, so do not assume it follows 2052.
const QvResControl kAdminResetPassword[] = {
    {2051, L"Static", L"", 10, 10, 300, 16, 0},
    {2076, L"Static", L"新密码：", 10, 37, 70, 16, 0},
    {2052, L"Edit", L"", 85, 35, 225, 22, kPassword},
    {2077, L"Static", L"确认密码：", 10, 67, 70, 16, 0},
    {2339, L"Edit", L"", 85, 65, 225, 22, kPassword},
    {IDOK, L"Button", L"确定", 150, 100, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 235, 100, 75, 24, kTab},
};
// A virtual list again: it holds no user data, only positions. Selected rows come back as indexes
// into whatever the dialog code keeps, so that data must not be reordered without refreshing the
// selection.
const QvResControl kAdminUserChooser[] = {
    {2053, L"SysListView32", L"", 10, 10, 580, 300, kReport | LVS_OWNERDATA},
    {2054, L"Static", L"选择用户后按确定。", 10, 318, 400, 16, 0},
    {IDOK, L"Button", L"确定", 430, 315, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 515, 315, 75, 24, kTab},
};

// A tree view has one selected item at most, so this dialog yields a single department where
// kAdminUserChooser can yield several users.
const QvResControl kAdminGroupPicker[] = {
    {2059, L"SysTreeView32", L"", 10, 10, 300, 300, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | kTab},
    {2060, L"Static", L"选择部门后按确定。", 10, 318, 140, 16, 0},
    {IDOK, L"Button", L"确定", 155, 315, 75, 24, kDefault},
    {IDCANCEL, L"Button", L"取消", 235, 315, 75, 24, kTab},
};
// Labels that code never addresses share the id 0xFFFF, so a lookup by that number cannot tell
// them apart; give a label its own id before changing it at run time. The template has no Cancel
// button.
const QvResControl kAdminUserExport[] = {
    {0xFFFF, L"Static", L"文件：", 10, 12, 50, 16, 0},
    {1125, L"Edit", L"", 60, 10, 270, 22, ES_AUTOHSCROLL | kTab},
    {1126, L"Button", L"...", 335, 9, 35, 24, kTab},
    {0xFFFF, L"Static", L"格式：", 10, 45, 50, 16, 0},
    {1127, L"ComboBox", L"", 60, 42, 310, 200, kListCombo},
    {1128, L"Button", L"完成后打开文件", 10, 75, 200, 20, BS_AUTOCHECKBOX | kTab},
    {1129, L"msctls_progress32", L"", 10, 105, 360, 16, 0},
    {IDOK, L"Button", L"导出", 295, 130, 75, 24, kDefault},
};
// The export button is 1115 and lacks the default style, unlike the IDOK button of
// kAdminUserExport, so handlers written for one dialog do not fit the other.
const QvResControl kLogExport[] = {
    {0xFFFF, L"Static", L"路径：", 10, 12, 50, 16, 0},
    {1110, L"Static", L"", 60, 12, 310, 16, 0},
    {1116, L"Static", L"", 10, 35, 360, 16, 0},
    {0xFFFF, L"Static", L"格式：", 10, 60, 50, 16, 0},
    {1113, L"ComboBox", L"", 60, 57, 310, 200, kListCombo},
    {0xFFFF, L"Static", L"文件：", 10, 92, 50, 16, 0},
    {1111, L"Edit", L"", 60, 90, 270, 22, ES_AUTOHSCROLL | kTab},
    {1112, L"Button", L"...", 335, 89, 35, 24, kTab},
    {1117, L"Button", L"完成后打开文件", 10, 122, 200, 20, BS_AUTOCHECKBOX | kTab},
    {1114, L"msctls_progress32", L"", 10, 150, 360, 16, 0},
    {1115, L"Button", L"导出", 295, 175, 75, 24, kTab},
};
const QvResControl kAdminUserImport[] = {
    {0xFFFF, L"Static", L"文件：", 10, 10, 50, 16, 0},
    {1130, L"Static", L"", 60, 10, 310, 16, 0},
    {1131, L"Static", L"", 10, 35, 360, 32, 0},
    {1132, L"Button", L"覆盖已有的用户和部门", 10, 75, 250, 20, BS_AUTOCHECKBOX | kTab},
    {1133, L"msctls_progress32", L"", 10, 105, 360, 16, 0},
    {IDOK, L"Button", L"导入", 295, 130, 75, 24, kDefault},
};

// The entries are not sorted by id, so a lookup has to compare them one by one. Array and COUNT
// must name the same array in each line; a mismatch still compiles and would drop controls or read
// past the end. The WS_CHILD entries, 5330 and 134 to 136, have no frame or title and need a
// parent window to live in.
const QvResDialog kDialogs[] = {
    {5264, L"", 0, 0, 320, 105, kInput, COUNT(kInput), kFrame},
    {5265, L"提交", 0, 0, 500, 380, kCommit, COUNT(kCommit), kSizable},
    {5266, L"还原", 0, 0, 500, 380, kRevert, COUNT(kRevert), kSizable},
    {5267, L"", 0, 0, 500, 300, kProgress, COUNT(kProgress), kSizable},
    {5268, L"选择文件", 0, 0, 320, 395, kSelectFile, COUNT(kSelectFile), kSizable},
    {5270, L"项目列表", 0, 0, 520, 335, kProjects, COUNT(kProjects), kSizable},
    {5271, L"检出项目", 0, 0, 510, 415, kAddProject, COUNT(kAddProject), kSizable},
    {5272, L"登录", 0, 0, 420, 145, kLogin, COUNT(kLogin), kFrame},
    {143, L"登录", 0, 0, 360, 165, kProjectLogin, COUNT(kProjectLogin), kFrame},
    {5273, L"修改密码", 0, 0, 360, 140, kPassword_, COUNT(kPassword_), kFrame},
    {5274, L"更改工作目录", 0, 0, 320, 105, kMethod, COUNT(kMethod), kFrame},
    {5330, L"", 0, 0, 660, 420, kOptions, COUNT(kOptions), WS_CHILD},
    {132, L"回收站", 0, 0, 600, 370, kTrash, COUNT(kTrash), kSizable},
    {130, L"冲突处理", 0, 0, 600, 375, kConflicts, COUNT(kConflicts), kSizable},
    {131, L"冲突详情", 0, 0, 600, 370, kConflictDetail, COUNT(kConflictDetail), kSizable},
    {128, L"服务器管理", 0, 0, 420, 135, kAdminLogin, COUNT(kAdminLogin), kFrame},
    {129, L"修改密码", 0, 0, 360, 140, kAdminPassword, COUNT(kAdminPassword), kFrame},
    {133, L"服务器管理", 0, 0, 780, 570, kAdminMain, COUNT(kAdminMain), kSizable},
    {141, L"", 0, 0, 320, 100, kAdminNameInput, COUNT(kAdminNameInput), kFrame},
    {2058, L"选择部门", 0, 0, 320, 350, kAdminGroupPicker, COUNT(kAdminGroupPicker), kSizable},
    {137, L"添加新用户", 0, 0, 320, 195, kAdminNewUser, COUNT(kAdminNewUser), kFrame},
    {138, L"修改用户", 0, 0, 320, 160, kAdminModifyUser, COUNT(kAdminModifyUser), kFrame},
    {139, L"重置密码", 0, 0, 320, 135, kAdminResetPassword, COUNT(kAdminResetPassword), kFrame},
    {140, L"选择用户", 0, 0, 600, 350, kAdminUserChooser, COUNT(kAdminUserChooser), kSizable},
    {147, L"导出用户和部门", 0, 0, 380, 165, kAdminUserExport, COUNT(kAdminUserExport), kFrame},
    {148, L"导入用户和部门", 0, 0, 380, 165, kAdminUserImport, COUNT(kAdminUserImport), kFrame},
    {146, L"日志导出", 0, 0, 380, 210, kLogExport, COUNT(kLogExport), kFrame},
    {142, L"添加权限设置", 0, 0, 320, 135, kAdminAddSetting, COUNT(kAdminAddSetting), kFrame},
    {134, L"", 0, 0, 745, 485, kAdminUsers, COUNT(kAdminUsers), WS_CHILD},
    {135, L"", 0, 0, 745, 485, kAdminGroups, COUNT(kAdminGroups), WS_CHILD},
    {136, L"", 0, 0, 745, 485, kAdminProjects, COUNT(kAdminProjects), WS_CHILD},
};

// Commands 5436 to 5441 also stand in kTopReferenceMenu. A handler gets the same id from either
// menu, so it must find out for itself which reference is meant.
const QvResMenuItem kReferenceMenu[] = {
    {MF_STRING, 5436, L"图层设置", nullptr, 0}, {MF_STRING, 5437, L"移动", nullptr, 0},
    {MF_STRING, 5438, L"复制", nullptr, 0},     {MF_STRING, 5464, L"复制到当前图", nullptr, 0},
    {MF_STRING, 5439, L"镜像", nullptr, 0},     {MF_STRING, 5440, L"裁剪", nullptr, 0},
    {MF_STRING, 5441, L"缩放", nullptr, 0},     {MF_STRING, 5465, L"删除", nullptr, 0},
};
// Command 5427 reads "compare with the current drawing" here but "compare with the server version"
// in kDrawingMenu. The id is the same, so the two sides of the comparison depend on where the menu
// was opened.
const QvResMenuItem kRevisionMenu[] = {
    {MF_STRING, 5424, L"检出此版本", nullptr, 0},
    {MF_STRING, 5427, L"与当前图比较", nullptr, 0},
    {MF_STRING, 5428, L"比较引用", nullptr, 0},
};
// Both commands compare two versions with each other, so they make sense only while exactly two
// are selected; the table cannot express that.
const QvResMenuItem kRevisionsMenu[] = {
    {MF_STRING, 5466, L"比较两个版本", nullptr, 0},
    {MF_STRING, 5467, L"比较两个版本的引用", nullptr, 0},
};
// The project tree's menus: several items, the project, a folder, a file,
// a drawing, a reference in a drawing, a reference nested in another.
#define ITEM(id, text) {MF_STRING, id, text, nullptr, 0}
// A separator has no command and no text: the id is 0 and the text null, so code that walks a menu
// must test the flag before it uses the text.
#define SEPARATOR {MF_SEPARATOR, 0, nullptr, nullptr, 0}
// Each command here also occurs in the folder, file and drawing menus under the same id. Those
// three share history and rename as well, which are left out here.
const QvResMenuItem kSeveralMenu[] = {
    ITEM(5412, L"更新(&U)"), ITEM(5413, L"提交(&C)"), ITEM(5415, L"还原(&R)"), SEPARATOR,
    ITEM(5407, L"删除(&D)"), ITEM(5434, L"解决冲突"),
};
// The project has no delete, rename or conflict command, and it alone has the recycle bin,
// milestones, offline data and the login commands. The letter after & is the item's access key;
// keep it unique within a menu, as U, C, R, H, N, W, B, L, O and P are here.
const QvResMenuItem kProjectMenu[] = {
    ITEM(5412, L"更新(&U)"),       ITEM(5413, L"提交(&C)"),        ITEM(5415, L"还原(&R)"),
    ITEM(5402, L"历史记录(&H)"),   SEPARATOR,                      ITEM(5403, L"新建文件夹(&N)"),
    ITEM(5408, L"新建图纸(&W)"),   ITEM(5404, L"导入文件"),        ITEM(5405, L"导入文件夹"),
    ITEM(5433, L"导出文件夹"),     SEPARATOR,                      ITEM(5462, L"回收站(&B)"),
    ITEM(5463, L"里程碑和方案"),   ITEM(5468, L"离线数据"),        SEPARATOR,
    ITEM(5429, L"登录(&L)"),       ITEM(5430, L"登出(&O)"),        ITEM(5431, L"修改密码(&P)"),
};
// Creating and importing work inside the folder, while rename, delete and resolving conflicts act
// on the folder itself. Export is 5433, the folder's command; files and drawings use 5414.
const QvResMenuItem kFolderMenu[] = {
    ITEM(5412, L"更新(&U)"),     ITEM(5413, L"提交(&C)"),     ITEM(5415, L"还原(&R)"),   ITEM(5402, L"历史记录(&H)"),
    SEPARATOR,                   ITEM(5403, L"新建文件夹(&N)"), ITEM(5408, L"新建图纸(&W)"), ITEM(5409, L"新建引用规则"),
    ITEM(5404, L"导入文件"),     ITEM(5405, L"导入文件夹"),   ITEM(5433, L"导出文件夹"), SEPARATOR,
    ITEM(5406, L"重命名(&M)"),   ITEM(5407, L"删除(&D)"),     ITEM(5434, L"解决冲突"),
};
// The shortest menu for a single project item that can be opened. All its commands are in
// kDrawingMenu too, so a change to one of them touches both.
const QvResMenuItem kFileMenu[] = {
    ITEM(5410, L"打开(&O)"),     ITEM(5412, L"更新(&U)"), ITEM(5413, L"提交(&C)"),   ITEM(5415, L"还原(&R)"),
    ITEM(5402, L"历史记录(&H)"), SEPARATOR,               ITEM(5414, L"导出文件"),   ITEM(5406, L"重命名(&M)"),
    ITEM(5407, L"删除(&D)"),     ITEM(5434, L"解决冲突"),
};
// Holds everything a file offers and adds what concerns references. Greying references and undoing
// it, 5460 and 5461, are both listed at all times; the table does not say which applies to the
// drawing at hand.
const QvResMenuItem kDrawingMenu[] = {
    ITEM(5410, L"打开(&O)"),         ITEM(5411, L"作为引用插入(&A)"), ITEM(5409, L"新建引用规则"),
    SEPARATOR,                       ITEM(5412, L"更新(&U)"),         ITEM(5413, L"提交(&C)"),
    ITEM(5415, L"还原(&R)"),         ITEM(5402, L"历史记录(&H)"),     ITEM(5427, L"与服务器版本比较"),
    ITEM(5428, L"比较引用"),         SEPARATOR,                       ITEM(5460, L"引用灰显"),
    ITEM(5461, L"取消引用灰显"),     ITEM(5414, L"导出文件"),         ITEM(5406, L"重命名(&M)"),
    ITEM(5407, L"删除(&D)"),         ITEM(5434, L"解决冲突"),
};
// A reference placed directly in a drawing can be moved, copied, mirrored, clipped, scaled,
// relocated and detached, besides the display commands it shares with a nested one.
const QvResMenuItem kTopReferenceMenu[] = {
    ITEM(5416, L"隐藏"),         ITEM(5417, L"显示"),         ITEM(5418, L"展开"),     ITEM(5419, L"全部展开"),
    ITEM(5420, L"拆离嵌套引用"), ITEM(5436, L"图层设置"),     SEPARATOR,               ITEM(5437, L"移动"),
    ITEM(5438, L"复制"),         ITEM(5439, L"镜像"),         ITEM(5440, L"裁剪"),     ITEM(5441, L"缩放"),
    SEPARATOR,                   ITEM(5421, L"重新定位"),     ITEM(5422, L"拆离"),     ITEM(5426, L"保存引用规则"),
    ITEM(5443, L"删除引用规则"),
};
// A subset of kTopReferenceMenu with the same ids: showing, hiding, expanding and layer settings.
// Commands that would edit or detach the reference are absent.
const QvResMenuItem kNestedReferenceMenu[] = {
    ITEM(5416, L"隐藏"), ITEM(5417, L"显示"), ITEM(5418, L"展开"), ITEM(5419, L"全部展开"), ITEM(5436, L"图层设置"),
};
#undef ITEM
#undef SEPARATOR
// The explorer's menus take the first places; they come with the explorer.
const QvResMenuItem kCommandMenus[] = {
    {MF_POPUP, 0, L"多选", kSeveralMenu, COUNT(kSeveralMenu)},
    {MF_POPUP, 0, L"项目", kProjectMenu, COUNT(kProjectMenu)},
    {MF_POPUP, 0, L"文件夹", kFolderMenu, COUNT(kFolderMenu)},
    {MF_POPUP, 0, L"文件", kFileMenu, COUNT(kFileMenu)},
    {MF_POPUP, 0, L"图纸", kDrawingMenu, COUNT(kDrawingMenu)},
    {MF_POPUP, 0, L"引用", kTopReferenceMenu, COUNT(kTopReferenceMenu)},
    {MF_POPUP, 0, L"嵌套引用", kNestedReferenceMenu, COUNT(kNestedReferenceMenu)},
    {MF_POPUP, 0, L"版本", kRevisionMenu, COUNT(kRevisionMenu)},
    {MF_POPUP, 0, L"版本比较", kRevisionsMenu, COUNT(kRevisionsMenu)},
    {MF_POPUP, 0, L"引用图编辑", kReferenceMenu, COUNT(kReferenceMenu)},
};
// The sub-menus have the id 0, so position is the only way to reach one: 0 is the menu for several
// items, 4 the drawing's, 6 the nested reference's and 9 the reference drawing's. Add new ones at
// the end, as inserting or reordering shifts every later position.
const QvResMenu kMenus[] = {{5210, kCommandMenus, COUNT(kCommandMenus)}};

// One byte, because C++ allows no empty array. All the icon entries point at it, so finding an
// entry shows that the id is known but yields no picture.
const unsigned char kIconBytes[] = {0};
// The final 1 is the size of kIconBytes, written out by hand; it must follow if that array ever
// grows.
#define ICON(id) {L"ICON", id, kIconBytes, 1}
// The ids are listed singly because they have gaps, such as 5039 to 5132, 5142 to 5163 and 5194 to
// 5196. An id missing here cannot be found through this table, so a new icon needs its own entry.
const QvResResource kResources[] = {
    ICON(2700), ICON(2701), ICON(2702), ICON(2703), ICON(2704),
    ICON(100),  ICON(5001), ICON(5002), ICON(5003), ICON(5004), ICON(5005), ICON(5006), ICON(5007), ICON(5008),
    ICON(5009), ICON(5010), ICON(5011), ICON(5012), ICON(5013), ICON(5014), ICON(5015), ICON(5016), ICON(5017),
    ICON(5018), ICON(5019), ICON(5020), ICON(5021), ICON(5022), ICON(5023), ICON(5024), ICON(5025), ICON(5026),
    ICON(5027), ICON(5028), ICON(5029), ICON(5030), ICON(5031), ICON(5032), ICON(5033), ICON(5034), ICON(5035),
    ICON(5036), ICON(5037), ICON(5038), ICON(5039), ICON(5132), ICON(5133), ICON(5134), ICON(5135), ICON(5136),
    ICON(5137), ICON(5138), ICON(5139), ICON(5140), ICON(5141), ICON(5142), ICON(5163), ICON(5164), ICON(5165),
    ICON(5166), ICON(5167), ICON(5168), ICON(5169), ICON(5170), ICON(5192), ICON(5193), ICON(5194), ICON(5196),
    ICON(5198), ICON(5211),
    // The administration program's: its icon, the image list, export and import.
    ICON(2000), ICON(2201), ICON(2202), ICON(2203), ICON(2204), ICON(2205), ICON(2206), ICON(2207), ICON(2208),
    ICON(2209), ICON(2210), ICON(2211), ICON(2212), ICON(2213), ICON(2214), ICON(2215), ICON(2216), ICON(2217),
    ICON(2218), ICON(2219), ICON(2220), ICON(2221), ICON(2222), ICON(2223), ICON(2224), ICON(2225), ICON(2226),
    ICON(2227), ICON(2228), ICON(2229), ICON(2230), ICON(2231), ICON(2341), ICON(2342),
};

}  // namespace

// No strings are supplied: the pointer is null and the count 0, so a reader must go by the count
// and not touch the pointer.
extern "C" QVRES_API const QvResStringTable qvResStringTable = {nullptr, 0};
// extern "C" gives the table an unmangled name and external linkage, which a const at namespace
// scope would otherwise lack; the arrays it points to stay private in the unnamed namespace.
extern "C" QVRES_API const QvResDialogTable qvResDialogTable = {kDialogs, COUNT(kDialogs)};
// The count is 1, as the menus for all purposes hang below the single menu 5210 and are not
// separate entries.
extern "C" QVRES_API const QvResMenuTable qvResMenuTable = {kMenus, COUNT(kMenus)};
// Entries are told apart by type and id together, so an icon may have the same number as a dialog,
// control or command without conflict.
extern "C" QVRES_API const QvResResourceTable qvResResourceTable = {kResources, COUNT(kResources)};
