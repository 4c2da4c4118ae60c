/*
 * Shows a repository's trash as a virtual list and lets the user open, restore or delete what is
 * in it. The window owns the entries vector and shares it with the list, which stores no text of
 * its own and asks for cells, icons and colours as it paints. stack holds the folders entered,
 * innermost last, and together with the filter text decides what refresh loads. A refresh frees
 * the previous entries, so entry pointers and row numbers taken before it must not be used
 * afterwards. Restoring runs as a CRestoreTask over the selected rows.
 */
#include "explorer/TrashWindow.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <iterator>

#include "core/Collab.h"
#include "core/ResText.h"
#include "core/SharedFunctions.h"
#include "dialogs/DlgProgress.h"
#include "dwx/WorkArea.h"
#include "explorer/DwxTree.h"
#include "explorer/ExplorerOps.h"
#include "explorer/FileTransfer.h"
#include "explorer/IconList.h"
#include "host/Host.h"
#include "mfc/DialogDriver.h"
#include "mfc/App.h"
#include "mfc/Menu.h"
#include "projects/Project.h"
#include "win/FileAttributes.h"
#include "zor/file.h"
#include "zor/strings.h"
#include "zor/path.h"
#include "zor/time.h"
#include "zor/util.h"

using zorcollab::resText;

namespace {

constexpr UINT kFilterDelayMs = 500;
constexpr int kColumns = 6;
constexpr int kButtonCount = 5;
// The position here also picks the tip below, its text resource at 2800 plus the index and the
// icon at 2700 plus the index, so all of them must change together.
const UINT kButtons[kButtonCount] = {CTrashWindow::kUp, CTrashWindow::kRefresh, CTrashWindow::kRestore,
                                     CTrashWindow::kDelete, CTrashWindow::kEmpty};
const wchar_t* const kButtonTips[kButtonCount] = {L"进入上一级目录", L"刷新", L"还原", L"删除", L"清空回收站"};

// A wstring must not be built from a null pointer, so null becomes an empty string.
std::wstring text(const wchar_t* value) {
  return value ? value : L"";
}

std::wstring slashed(std::wstring path) {
  std::replace(path.begin(), path.end(), L'\\', L'/');
  return path;
}

// The folder and the path below it with one "/" between.
std::wstring joined(const std::wstring& folder, const std::wstring& path) {
  if (folder.empty() || path.empty())
    return folder + path;
  return folder.back() == L'/' ? folder + path : folder + L"/" + path;
}

std::wstring localTime(gTime time) {
  wchar_t buffer[64] = L"";
  return gTimeFormatLocal(buffer, 64, L"%Y/%m/%d %H:%M", time) ? buffer : L"";
}

const gTrashEntry* entryOf(const void* element) {
  return static_cast<const gTrashEntry*>(element);
}

int sign(double value) {
  return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// The cast to a whole number drops any fraction, so times that differ by 0.4 compare as equal.
int byTime(gTime (*when)(const gTrashEntry*), const void* a, const void* b) {
  return sign(static_cast<double>(static_cast<long long>(gTimeDiff(when(entryOf(a)), when(entryOf(b))))));
}

gTime deletedAt(const gTrashEntry* entry) {
  gTime time{};
  gTrashEntryDTime(&time, entry);
  return time;
}

gTime modifiedAt(const gTrashEntry* entry) {
  gTime time{};
  gTrashEntryMTime(&time, entry);
  return time;
}

int byName(const void* a, const void* b) {
  return gStrcmpW(gTrashEntryName(entryOf(a)), gTrashEntryName(entryOf(b)));
}
int byOrigin(const void* a, const void* b) {
  return gStrcmpW(gTrashEntryOrig(entryOf(a)), gTrashEntryOrig(entryOf(b)));
}
int byDeletion(const void* a, const void* b) {
  return byTime(deletedAt, a, b);
}
int bySize(const void* a, const void* b) {
  // Compared rather than subtracted, because a 64-bit difference may not fit the int result.
  const uint64_t x = gTrashEntrySize(entryOf(a)), y = gTrashEntrySize(entryOf(b));
  return x < y ? -1 : x > y ? 1 : 0;
}
int byType(const void* a, const void* b) {
  return gStrcmpW(gTrashEntryType(entryOf(a)), gTrashEntryType(entryOf(b)));
}
int byModification(const void* a, const void* b) {
  return byTime(modifiedAt, a, b);
}

// Kept in the order of the list's columns: sortBy uses the column number as index, and cellText
// and OnInitDialog follow the same order.
const gVectorCompFn kAscending[kColumns] = {byName, byOrigin, byDeletion, bySize, byType, byModification};
// A comparator gets only the two elements, so the column has to be fixed at compile time, with one
// function for each column.
template <int Column>
int descending(const void* a, const void* b) {
  return -kAscending[Column](a, b);
}
const gVectorCompFn kDescending[kColumns] = {descending<0>, descending<1>, descending<2>,
                                             descending<3>, descending<4>, descending<5>};

// Given to the entries vector in the CTrashWindow constructor, so that removing an element frees
// its entry.
void freeEntry(void* element) {
  gTrashEntryFree(static_cast<gTrashEntry*>(element));
}

}  // namespace

CTrashListCtrl::CTrashListCtrl() = default;

CTrashListCtrl::~CTrashListCtrl() = default;

// Null for a negative row, a row the vector does not have, or a list without a vector; cellText
// then gives a blank cell. The entry still belongs to the vector.
const gTrashEntry* CTrashListCtrl::entryAt(int row) const {
  void* element = nullptr;
  if (!entries || row < 0 || !gVectorAt(entries, static_cast<uint64_t>(row), &element))
    return nullptr;
  return static_cast<const gTrashEntry*>(element);
}

std::wstring CTrashListCtrl::cellText(int row, int column) const {
  const gTrashEntry* entry = entryAt(row);
  if (!entry)
    return std::wstring();
  switch (column) {
    case 0: return text(gTrashEntryName(entry));
    case 1: return L"/" + slashed(text(gTrashEntryOrig(entry)));
    case 2: return localTime(deletedAt(entry));
    case 3: return gTrashEntryIsDir(entry) ? std::wstring() : text(gNumToHumanBytes(gTrashEntrySize(entry)));
    case 4: return gTrashEntryIsDir(entry) ? resText(2815, L"文件夹") : text(gTrashEntryType(entry));
    case 5: return localTime(modifiedAt(entry));
    default: return std::wstring();
  }
}

CIconList* CTrashListCtrl::icons() {
  if (!iconList)
    iconList = std::make_unique<CIconList>();
  return iconList.get();
}

// The value is the column number plus one, negative for descending: 3 sorts column 2 upwards and
// -3 downwards. Counting starts at one because zero could not carry a sign. Values out of range,
// such as an unusable stored setting, fall back to 1.
void CTrashListCtrl::sortBy(int value) {
  if (value == 0 || value > kColumns || value < -kColumns)
    value = 1;
  sortValue = value;
  const int column = std::abs(value) - 1;
  SetSortColumn(column, value > 0);
  if (entries) {
    gVectorSetComp(entries, value > 0 ? kAscending[column] : kDescending[column]);
    gVectorSort(entries);
  }
}

std::vector<int> CTrashListCtrl::selectedRows() const {
  std::vector<int> rows;
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
    rows.push_back(row);
  return rows;
}

void CTrashListCtrl::answerDisplayInfo(NMLVDISPINFOW* info) {
  LVITEMW& item = info->item;
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    const std::wstring cell = cellText(item.iItem, item.iSubItem);
    // One character is kept for the terminator: a buffer of 260 takes at most 259 characters of
    // the cell.
    const size_t size = std::min<size_t>(cell.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::copy_n(cell.begin(), size, item.pszText);
    item.pszText[size] = L'\0';
  }
  if (item.mask & LVIF_IMAGE) {
    const gTrashEntry* entry = entryAt(item.iItem);
    item.iImage = !entry                     ? 0
                  : gTrashEntryIsDir(entry) ? CIconList::kOpenFolder
                                            : icons()->getIconIndex(text(gTrashEntryName(entry)));
  }
}

// The list asks in stages: the answer to the first brings a call for each row, and the answer to
// that a call for each cell, where the colours are set.
LRESULT CTrashListCtrl::answerCustomDraw(NMLVCUSTOMDRAW* draw) {
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
    return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
    return CDRF_NOTIFYSUBITEMDRAW;
  // A selected row keeps its colours when the list loses the focus.
  if (draw->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) &&
      GetItemState(static_cast<int>(draw->nmcd.dwItemSpec), LVIS_SELECTED)) {
    draw->clrText = RGB(255, 255, 255);
    draw->clrTextBk = RGB(49, 106, 197);
  }
  return CDRF_DODEFAULT;
}

BEGIN_MESSAGE_MAP(CTrashWindow, CAcUiDialogEx)
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_MESSAGE(WM_CLOSE, onCloseMessage)
  ON_EN_CHANGE(CTrashWindow::kFilterBox, onFilterChanged)
  ON_MESSAGE(WM_FILTER_CLEARED, onFilterCleared)
  ON_NOTIFY(LVN_COLUMNCLICK, CTrashWindow::kList, onColumnClick)
  ON_NOTIFY(LVN_ITEMCHANGED, CTrashWindow::kList, onItemChanged)
  ON_NOTIFY(NM_DBLCLK, CTrashWindow::kList, onDoubleClick)
  ON_NOTIFY(NM_RCLICK, CTrashWindow::kList, onRightClick)
  ON_NOTIFY(LVN_GETDISPINFOW, CTrashWindow::kList, onGetDisplayInfo)
  ON_NOTIFY(NM_CUSTOMDRAW, CTrashWindow::kList, onCustomDraw)
  ON_NOTIFY_RANGE(TTN_NEEDTEXTW, CTrashWindow::kUp, CTrashWindow::kEmpty, onToolTip)
  ON_COMMAND(CTrashWindow::kUp, onUp)
  ON_COMMAND(CTrashWindow::kRefresh, onRefresh)
  ON_COMMAND(CTrashWindow::kRestore, onRestore)
  ON_COMMAND(CTrashWindow::kDelete, onDelete)
  ON_COMMAND(CTrashWindow::kEmpty, onEmpty)
END_MESSAGE_MAP()

CTrashWindow::CTrashWindow(CExplorerOps* ops, gRepository* repository)
    : CAcUiDialogEx(kTemplateId),
      repository(repository),
      entries(gVectorNewPtr(1024, nullptr, freeEntry)),
      ops(ops) {
  SetDialogName(L"ZorTrashWindow");
  list.entries = entries;
}

CTrashWindow::~CTrashWindow() {
  // The window goes first, since OnDestroy still reads the list and the list reads the entries.
  // The folders in stack are separate copies and are freed one by one. The repository passed to
  // the constructor belongs to this window and goes last.
  if (m_hWnd)
    DestroyWindow();
  for (gTrashEntry* entry : stack)
    gTrashEntryFree(entry);
  gVectorFree(entries);
  gRepositoryFree(repository);
}

// Trims blanks and matches anywhere in the name: plan becomes *plan*. A filter that already starts
// with * or ? gets only the star at the end, so ?a becomes ?a*. A blank filter gives an empty
// pattern, which refresh passes on as null.
std::wstring CTrashWindow::namePattern(const std::wstring& filter) {
  const size_t first = filter.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos)
    return std::wstring();
  const size_t last = filter.find_last_not_of(L" \t\r\n");
  std::wstring pattern = filter.substr(first, last - first + 1);
  if (pattern.front() != L'*' && pattern.front() != L'?')
    pattern.insert(pattern.begin(), L'*');
  return pattern + L"*";
}

std::wstring CTrashWindow::location() const {
  std::wstring path = L"trash://";
  for (size_t i = 0; i < stack.size(); ++i)
    path += (i ? L"/" : L"") + text(gTrashEntryName(stack[i]));
  return path;
}

bool CTrashWindow::OnInitDialog() {
  CAcUiDialogEx::OnInitDialog();
  const DLGCTLINFO anchors[] = {{kList, QDUI_ELASTICX, 100}, {kList, QDUI_ELASTICY, 100}};
  SetControlProperty(anchors, 2);
  toolbar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT | TBSTYLE_TOOLTIPS,
                   WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS);
  toolbarImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, kButtonCount, 0);
  std::vector<int> images;
  for (int i = 0; i < kButtonCount; ++i)
    images.push_back(toolbarImages.Add(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(2700 + i))));
  toolbar.SetButtons(kButtons, kButtonCount);
  toolbar.SetImageList(&toolbarImages);
  toolbar.SetButtonImages(images);
  pathBox.SubclassDlgItem(kPathBox, this);
  filterBox.SubclassDlgItem(kFilterBox, this);
  filterBox.loadIcons();
  list.SubclassDlgItem(kList, this);
  DWORD sort = 1;
  GetDialogData(L"ListSort", sort);
  const struct {
    int id;
    const wchar_t* text;
    int width;
  } columns[kColumns] = {{2809, L"名称", 220},     {2810, L"源位置", 80}, {2811, L"删除日期", 120},
                         {2812, L"大小", 50},      {2813, L"项目类型", 60}, {2814, L"修改日期", 120}};
  for (int i = 0; i < kColumns; ++i) {
    DWORD width = static_cast<DWORD>(columns[i].width);
    GetDialogData((L"Column" + std::to_wstring(i)).c_str(), width);
    list.InsertColumn(i, resText(columns[i].id, columns[i].text).c_str(), LVCFMT_LEFT, static_cast<int>(width));
  }
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  list.SetImageList(list.icons(), LVSIL_SMALL);
  // The setting is stored unsigned and the cast brings the sign back: 0xFFFFFFFD is -3, which
  // means column 2 descending.
  list.sortBy(static_cast<int>(static_cast<int32_t>(sort)));
  layOut();
  toolbar.EnableButton(kRestore, false);
  toolbar.EnableButton(kDelete, false);
  toolbar.EnableButton(kUp, false);
  list.SetFocus();
  return true;
}

void CTrashWindow::onToolTip(UINT id, NMHDR* header, LRESULT*) {
  for (int i = 0; i < kButtonCount; ++i) {
    if (kButtons[i] != id)
      continue;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    const std::wstring tip = resText(2800 + static_cast<UINT>(i), kButtonTips[i]);
    // Copied into the structure's own buffer, because tip is gone when the method returns. wcsncpy
    // writes no terminator when the text fills the space, so the last character is set separately.
    wcsncpy(info->szText, tip.c_str(), std::size(info->szText) - 1);
    info->szText[std::size(info->szText) - 1] = L'\0';
    info->lpszText = info->szText;
  }
}

void CTrashWindow::layOut() {
  // A size message can arrive before OnInitDialog has attached the controls; nothing is moved
  // then.
  if (!pathBox.m_hWnd || !toolbar.m_hWnd)
    return;
  RECT path{}, rows{}, filter{};
  const auto within = [this](CWnd& control, RECT& rect) {
    ::GetWindowRect(control.m_hWnd, &rect);
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect.left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect.right));
  };
  within(pathBox, path);
  within(list, rows);
  within(filterBox, filter);
  const SIZE bar = toolbar.CalcFixedLayout(false, true);
  // The path box takes 60 percent of the width. With path.left 5 and rows.right 510 that is 300,
  // so it ends at 305; a toolbar 120 wide then starts at 306 and the filter box runs from 430 to
  // 510.
  const LONG pathWidth = static_cast<LONG>(0.6 * (rows.right - path.left - 5));
  pathBox.MoveWindow(path.left, path.top, pathWidth, path.bottom - path.top);
  const LONG pathRight = path.left + pathWidth;
  toolbar.MoveWindow(pathRight + 1, path.top, bar.cx, bar.cy);
  const LONG filterLeft = pathRight + 5 + bar.cx;
  filterBox.MoveWindow(filterLeft, filter.top, rows.right - filterLeft, filter.bottom - filter.top);
}

void CTrashWindow::OnSize(UINT type, int width, int height) {
  CAcUiDialogEx::OnSize(type, width, height);
  layOut();
}

void CTrashWindow::OnCancel() {
  // Hides the window instead of ending the dialog, so the folder entered and the filter are kept
  // for the next time it is shown.
  ShowWindow(SW_HIDE);
}

LRESULT CTrashWindow::onCloseMessage(WPARAM, LPARAM) {
  ShowWindow(SW_HIDE);
  return 0;
}

void CTrashWindow::OnDestroy() {
  for (int i = 0; i < kColumns && list.m_hWnd; ++i)
    SetDialogData((L"Column" + std::to_wstring(i)).c_str(), static_cast<DWORD>(list.GetColumnWidth(i)));
  SetDialogData(L"ListSort", static_cast<DWORD>(static_cast<int32_t>(list.sortValue)));
  if (filterTimer)
    KillTimer(filterTimer);
  filterTimer = 0;
  CAcUiDialogEx::OnDestroy();
}

void CTrashWindow::refresh() {
  // Until SetItemCount below, the list still has its old row count; entryAt answers null for rows
  // the emptied vector no longer has.
  gVectorRemoveAll(entries);
  const std::wstring pattern = namePattern(filterText);
  pathBox.SetWindowText(location().c_str());
  gTrashFind* find = gTrashFindNew(repository, stack.empty() ? nullptr : stack.back(),
                                   pattern.empty() ? nullptr : pattern.c_str(), !filterText.empty());
  for (bool more = find && gTrashFindFirst(find); more; more = gTrashFindNext(find)) {
    const gTrashEntry* found = gTrashFindEntry(find);
    // The keeper files of empty folders are the library's own.
    if (!found || wcscasecmp(text(gTrashEntryName(found)).c_str(), L".gitkeep") == 0)
      continue;
    // The rows outlive the find, so each gets a copy. The vector owns it once pushed; after a
    // failed push it has to be freed here.
    if (gTrashEntry* copy = gTrashEntryDup(found))
      if (!gVectorPush(entries, copy))
        gTrashEntryFree(copy);
  }
  gTrashFindFree(find);
  list.sortBy(list.sortValue);
  list.SetItemCount(static_cast<int>(gVectorSize(entries)));
  list.Invalidate();
  toolbar.EnableButton(kRestore, false);
  toolbar.EnableButton(kDelete, false);
}

void CTrashWindow::clearFilter() {
  if (filterBox.GetWindowText().empty())
    return;
  filterBox.SetWindowText(L"");
  startFilterTimer();
}

// A further change restarts the wait, so several letters typed quickly lead to one refresh, 500 ms
// after the last.
void CTrashWindow::startFilterTimer() {
  if (filterTimer)
    KillTimer(filterTimer);
  filterTimer = SetTimer(kFilterTimer, kFilterDelayMs, nullptr);
}

void CTrashWindow::onFilterChanged() {
  startFilterTimer();
}

LRESULT CTrashWindow::onFilterCleared(WPARAM, LPARAM) {
  startFilterTimer();
  return 0;
}

void CTrashWindow::OnTimer(UINT_PTR id) {
  if (id != kFilterTimer)
    return;
  // A window timer repeats until it is killed, so this makes it fire once for each wait.
  KillTimer(filterTimer);
  filterTimer = 0;
  // The text is taken over only here, so a refresh started by another action during the wait still
  // uses the previous filter.
  filterText = filterBox.GetWindowText();
  refresh();
}

void CTrashWindow::onColumnClick(NMHDR* header, LRESULT*) {
  const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
  // With a sort value of 3, a click on column 2 gives -3 and the next click 3 again, while a click
  // on column 0 gives 1.
  list.sortBy(column == std::abs(list.sortValue) - 1 ? -list.sortValue : column + 1);
  list.Invalidate();
}

void CTrashWindow::updateButtons() {
  const bool any = list.GetSelectedCount() > 0;
  toolbar.EnableButton(kRestore, any);
  toolbar.EnableButton(kDelete, any);
}

void CTrashWindow::onItemChanged(NMHDR* header, LRESULT*) {
  const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  if (change->uChanged & LVIF_STATE)
    updateButtons();
}

void CTrashWindow::onDoubleClick(NMHDR* header, LRESULT*) {
  const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
  const gTrashEntry* entry = list.entryAt(row);
  if (!entry)
    return;
  if (gTrashEntryIsDir(entry)) {
    // The folder is copied because refresh frees the entry in the list, while stack needs it until
    // the user goes up again.
    if (gTrashEntry* folder = gTrashEntryDup(entry)) {
      stack.push_back(folder);
      toolbar.EnableButton(kUp, true);
      refresh();
    }
    return;
  }
  lookAt(entry);
}

// A trashed drawing opens as a read-only copy beside where it was; a rule
// file must be restored first; anything else goes to the shell, never to
// be run.
void CTrashWindow::lookAt(const gTrashEntry* entry) {
  const std::wstring name = text(gTrashEntryName(entry));
  const std::wstring trashed = joined(text(gRepositoryTrash(repository)), text(gTrashEntryPath(entry)));
  if (zorcollab::endsWithNoCase(name, L".drf")) {
    AfxMessageBox(resText(2808, L"规则文件需要恢复后才能查看。").c_str(), MB_OK);
    return;
  }
  if (!zorcollab::endsWithNoCase(name, L".dwx")) {
    zorcollab::openInShell(qds_getmainhwnd(), trashed);
    return;
  }
  const std::wstring workDir = text(gRepositoryWorkdir(repository));
  const std::wstring folder = joined(workDir, slashed(text(gTrashEntryOrig(entry))));
  // The original folder may be gone by now, so it is made again to hold the copy.
  if (!gPathDirExists(folder.c_str()) && !gDirMake(folder.c_str(), true))
    return;
  // The copy looks for a free name: plan.dwx becomes plan tmp.dwx, or plan tmp1.dwx, plan tmp2.dwx
  // and so on while the name is taken.
  const std::wstring base = joined(folder, name.substr(0, name.size() - 4) + L" tmp");
  std::wstring target = base + L".dwx";
  for (int i = 1; gPathExists(target.c_str()); ++i)
    target = base + std::to_wstring(i) + L".dwx";
  if (!gCopy(trashed.c_str(), target.c_str()))
    return;
  gChread(target.c_str(), true);
  // openDwx gets the working folder and the rest of the path separately. target begins with
  // workDir, because joined put it in front, so cutting off that length leaves the rest.
  if (CWorkArea* workArea = theCollab().workArea)
    workArea->openDwx(workDir.c_str(), target.substr(workDir.size()).c_str(), 0);
}

void CTrashWindow::onRightClick(NMHDR*, LRESULT*) {
  if (list.GetSelectedCount() == 0)
    return;
  CMenu menu;
  if (!menu.CreatePopupMenu())
    return;
  menu.AppendMenu(MF_STRING, kDelete, resText(2806, L"删除(&D)").c_str());
  menu.AppendMenu(MF_STRING, kRestore, resText(2807, L"还原(&R)").c_str());
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // The choice comes back as a command with the same id as the toolbar button, so onDelete and
  // onRestore serve both.
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, cursor.x, cursor.y, this);
}

void CTrashWindow::onGetDisplayInfo(NMHDR* header, LRESULT*) {
  list.answerDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(header));
}

void CTrashWindow::onCustomDraw(NMHDR* header, LRESULT* result) {
  *result = list.answerCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
}

void CTrashWindow::onUp() {
  if (stack.empty())
    return;
  gTrashEntryFree(stack.back());
  stack.pop_back();
  toolbar.EnableButton(kUp, !stack.empty());
  refresh();
}

void CTrashWindow::onRefresh() {
  refresh();
}

void CTrashWindow::onRestore() {
  const std::vector<int> rows = list.selectedRows();
  if (rows.empty())
    return;
  // The task finds its entries by row number in the shared vector, so the list is refreshed only
  // after it has run.
  CRestoreTask task(entries, rows);
  task.rememberAnswers = rows.size() >= 2;
  runProgressTask(&task);
  if (CZORProject* project = ops ? ops->project() : nullptr)
    project->reload(L"");
  if (ops)
    ops->tree().refreshItem(nullptr);
  refresh();
}

void CTrashWindow::onDelete() {
  const std::vector<int> rows = list.selectedRows();
  if (rows.empty())
    return;
  const std::wstring caption = text(gProductName());
  if (::MessageBoxW(qds_getmainhwnd(), resText(2816, L"确实要永久删除所选文件吗? ").c_str(), caption.c_str(),
                    MB_YESNO) != IDYES)
    return;
  // A failed entry is reported and the loop goes on with the next. The refresh waits for the end,
  // as it would free the entries that the remaining rows refer to.
  for (int row : rows)
    if (!gTrashRemove(repository, list.entryAt(row)))
      ::MessageBoxW(qds_getmainhwnd(), resText(2817, L"删除回收站项目失败，文件被打开无法删除.").c_str(),
                    caption.c_str(), MB_ICONERROR);
  refresh();
}

void CTrashWindow::onEmpty() {
  const std::wstring caption = text(gProductName());
  if (::MessageBoxW(qds_getmainhwnd(), resText(2805, L"清空回收站之后删除项目无法找回，是否确定?").c_str(),
                    caption.c_str(), MB_ICONQUESTION | MB_YESNO) != IDYES)
    return;
  // The call takes the repository alone; neither the folder shown nor the filter is passed to
  // limit what is emptied.
  if (!gTrashCleanup(repository)) {
    ::MessageBoxW(qds_getmainhwnd(), resText(2817, L"删除回收站项目失败，文件被打开无法删除.").c_str(),
                  caption.c_str(), MB_ICONERROR);
    return;
  }
  refresh();
}

CRestoreTask::CRestoreTask(gVector* entries, std::vector<int> rows) : entries(entries), rows(std::move(rows)) {}

// Rows without an entry are skipped. The task counts as succeeded once at least one entry has been
// moved back, even if others fail.
void CRestoreTask::run() {
  prepareDialog(resText(3278, L"还原"));
  for (int row : rows) {
    void* element = nullptr;
    if (!gVectorAt(entries, static_cast<uint64_t>(row), &element))
      continue;
    const auto* entry = static_cast<const gTrashEntry*>(element);
    if (gTrashMoveBack(gTrashEntryOwner(entry), entry, notifyTable()))
      setSucceeded();
  }
}
