/*
 * Keeps a project pane in step with the project manager and the client settings, inside a palette
 * that can dock or float. The window registers with both sources in OnCreate, fills itself from
 * their present state and unregisters in OnDestroy. User actions go the other way: the combo box
 * asks the manager to switch projects, the grey buttons store a setting and notify, and commit and
 * update are sent to the tree as commands on its root. currentChanged starts the periodic refresh
 * and its timer, and currentChanging stops them. The palette owns the explorer window, while the
 * comparison window is a plain pointer it sizes and shows.
 */
#include "explorer/ExplorerBar.h"

#include <algorithm>
#include <cstdlib>

#include "core/Collab.h"
#include "core/ResText.h"
#include "core/ResourceScope.h"
#include "explorer/AutoRefresh.h"
#include "host/UiDialog.h"
#include "projects/ProjectsDlg.h"
#include "win/Message.h"

using zorcollab::resText;

IMPLEMENT_DYNAMIC(CExplorerWnd, CWnd)
IMPLEMENT_DYNAMIC(CExplorerBar, CQdUiPaletteSet)

BEGIN_MESSAGE_MAP(CExplorerWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_ERASEBKGND()
  ON_CBN_SELCHANGE(CExplorerWnd::kProjects, onProjectChosen)
  ON_BN_CLICKED(CExplorerWnd::kProjectList, onProjectList)
  ON_BN_CLICKED(CExplorerWnd::kOptions, onOptions)
  ON_BN_CLICKED(CExplorerWnd::kGrey, onToggleGrey)
  ON_BN_CLICKED(CExplorerWnd::kOwnColours, onToggleGrey)
  ON_BN_CLICKED(CExplorerWnd::kCommitAll, onCommitAll)
  ON_BN_CLICKED(CExplorerWnd::kUpdateAll, onUpdateAll)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CExplorerBar, CQdUiPaletteSet)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// One button's command id, its caption and tip as resource number plus text, and whether it starts
// visible. A row's index is also the button's index in CExplorerWnd::buttons and in the x
// positions of OnSize, so the three must be reordered together.
struct ButtonSpec {
  UINT id;
  int textId;
  const wchar_t* text;
  int tipId;
  const wchar_t* tip;
  bool visible;
};

// In the order of the explorer's buttons.
const ButtonSpec kButtons[8] = {
    {CExplorerWnd::kProjectList, 3404, L"IDB_EXPLORER_MANAGE|管理", 3407,
     L"打开项目列表对话框，可以检出、删除项目，并可在列表选择当前工作的项目。", true},
    {CExplorerWnd::kOptions, 3411, L"IDB_EXPLORER_OPTION|选项", 3416, L"设置协同设计相关选项。", true},
    {CExplorerWnd::kInstantOn, 3402, L"IDB_EXPLORER_AUTOON|即时协同", 3405,
     L"即时协同模式打开后，打开图纸会自动提交，它引用的图纸文件会自动更新。", true},
    {CExplorerWnd::kInstantOff, 3403, L"IDB_EXPLORER_AUTOOFF|即时协同", 3406,
     L"即时协同模式打开后，打开图纸会自动提交，它引用的图纸文件会自动更新。", false},
    {CExplorerWnd::kGrey, 3412, L"IDB_EXPLORER_TOGREY|引用变灰", 3417, L"引用图纸灰色显示。", true},
    {CExplorerWnd::kOwnColours, 3413, L"IDB_EXPLORER_TOORG|恢复原色", 3418, L"引用图纸恢复原色显示。", true},
    {CExplorerWnd::kCommitAll, 3414, L"IDB_EXPLORER_COMMIT|提交", 3419, L"提交此项目所做的所有修改。", true},
    {CExplorerWnd::kUpdateAll, 3415, L"IDB_EXPLORER_UPDATE|更新", 3420, L"将项目更新到服务器的最新版本。", true},
};

// Below this width the combo box and tree stop shrinking and are cut off at the pane's edge
// instead.
constexpr int kMinimumWidth = 200;

// Can be negative, which in a LOGFONT means character height without internal leading; OnSize
// takes the absolute value before using it as a length.
int guiFontHeight() {
  LOGFONTW font{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  return font.lfHeight;
}

}  // namespace

// Defined here because the header merely forward-declares CAutoRefresh, and unique_ptr needs the
// complete type to delete it.
CExplorerWnd::~CExplorerWnd() = default;

// Read afresh at every call and possibly null, so the result has to be tested before use.
CZorProjectMgr* CExplorerWnd::manager() const {
  return theCollab().projectManager;
}

CQvUiThemeBitmapButton& CExplorerWnd::button(UINT id) {
  for (size_t i = 0; i < 8; ++i)
    if (kButtons[i].id == id)
      return buttons[i];
  // An id that is not in the table yields the first button, so callers get a valid reference but
  // no sign of the mistake.
  return buttons[0];
}

int CExplorerWnd::OnCreate(CREATESTRUCTW* create) {
  if (CWnd::OnCreate(create) == -1)
    return -1;
  zorcollab::CResourceScope resources;
  for (size_t i = 0; i < 8; ++i) {
    const ButtonSpec& spec = kButtons[i];
    const DWORD style = WS_CHILD | BS_OWNERDRAW | (spec.visible ? WS_VISIBLE : 0);
    // The empty rectangle is a placeholder; OnSize gives the children their real positions.
    buttons[i].Create(resText(spec.textId, spec.text).c_str(), style, RECT{0, 0, 0, 0}, this, spec.id);
    buttons[i].SetBitmapOffsets(4, 4);
    buttons[i].AutoLoad();
  }
  // Both grey buttons are created visible on the same spot, so one must be hidden according to the
  // stored setting.
  showGreyButtons();
  // Without CBS_SORT, AddString appends at the end, which keeps the combo's order equal to the
  // manager's. projectAdded and projectRemoved compare the two lists index by index and depend on
  // this.
  projects.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, RECT{0, 0, 0, 0},
                  this, kProjects);
  LOGFONTW logFont{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
  logFont.lfHeight = QdUiGetCtrlDPISize(logFont.lfHeight);
  // The font is a member because the combo box uses the handle without owning it, so it must
  // outlive the control.
  font.CreateFontIndirect(&logFont);
  projects.SetFont(font);
  tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 0, 0}, this, kTree);
  tips.Create(this);
  // Tools are added after the loop above because a tool is tied to a button that already has its
  // window.
  for (size_t i = 0; i < 8; ++i)
    tips.AddTool(&buttons[i], resText(kButtons[i].tipId, kButtons[i].tip).c_str());
  if (CZorProjectMgr* projectManager = manager())
    projectManager->addReactor(this);
  zorcollab::addConfigReactor(this);
  // A project that became current before the explorer existed is shown
  // as if it had just become current.
  projectAdded();
  if (manager() && manager()->current()) {
    tree.currentChanged();
    currentChanged();
  }
  return 0;
}

// WM_DESTROY reaches a parent before its children are destroyed, so the tree handle given to the
// refresh still exists when the refresh is dropped. The reactors are removed here so that neither
// source keeps a pointer to a closed window.
void CExplorerWnd::OnDestroy() {
  autoRefresh.reset();
  if (CZorProjectMgr* projectManager = manager())
    projectManager->removeReactor(this);
  zorcollab::removeConfigReactor(this);
  Default();
}

// Lays out a row of square buttons, the combo box below it and the tree in the remaining height.
// With a font height f of 11 and no scaling, s is 24 and m is 5: the buttons start at x 5, 30, 55,
// 80, 105 and 130, the combo box at y 34, and the tree at y 58, which is 34 plus the combo's 19
// plus the margin.
void CExplorerWnd::OnSize(UINT, int cx, int) {
  Default();
  if (!projects.m_hWnd)
    return;
  RECT client{};
  GetClientRect(&client);
  const int cy = client.bottom - client.top;
  const int f = QdUiGetCtrlDPISize(std::abs(guiFontHeight()));
  const int s = QdUiGetCtrlDPISize(24);
  const int m = f / 2;
  // Indexes 2 and 3 share one position, as do 4 and 5: these pairs are alternatives of which one
  // is meant to be visible.
  const int xs[8] = {m, m + s + 1, m + 2 * s + 2, m + 2 * s + 2, m + 3 * s + 3, m + 3 * s + 3, m + 4 * s + 4,
                     m + 5 * s + 5};
  for (size_t i = 0; i < 8; ++i)
    buttons[i].MoveWindow(xs[i], m, s, s);
  // A pane 150 wide is laid out as 200, giving controls 189 wide when f is 11.
  const int width = std::max(cx, kMinimumWidth) - f;
  projects.MoveWindow(m, s + 2 * m, width, f + 8);
  const int y = f + s + 3 * m + 8;
  tree.MoveWindow(m, y, width, cy - y - m);
}

// Reads the system colours at every erase, so the pane and the tree pick up a changed colour
// scheme. Returning true tells Windows that the background is done.
bool CExplorerWnd::OnEraseBkgnd(HDC dc) {
  RECT client{};
  GetClientRect(&client);
  CBrush window;
  window.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  ::FillRect(dc, &client, window);
  tree.SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(::GetSysColor(COLOR_WINDOW)));
  tree.SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(::GetSysColor(COLOR_WINDOWTEXT)));
  return true;
}

// The tooltip control sees mouse moves over the buttons only if they are relayed, since those
// messages go to the button windows.
bool CExplorerWnd::PreTranslateMessage(MSG* message) {
  if (message->message == WM_MOUSEMOVE)
    tips.RelayEvent(message);
  return CWnd::PreTranslateMessage(message);
}

// Shows the action that would change the present state: the grey button while REFGREY is zero, the
// original-colours button otherwise.
void CExplorerWnd::showGreyButtons() {
  const bool grey = zorcollab::getClientDWord(L"REFGREY", 0) != 0;
  button(kGrey).ShowWindow(grey ? SW_HIDE : SW_SHOW);
  button(kOwnColours).ShowWindow(grey ? SW_SHOW : SW_HIDE);
}

// Merges the manager's list into the combo box by position. With A and C shown and A, B, C in the
// manager, index 1 holds C instead of B, so B is inserted there and C matches at index 2. After
// step i the combo has more than i entries, which keeps GetItemData in range.
void CExplorerWnd::projectAdded() {
  CZorProjectMgr* projectManager = manager();
  for (int i = 0; projectManager && i < projectManager->count(); ++i) {
    CZORProject* project = projectManager->project(i);
    if (projects.GetCount() == i) {
      const int at = projects.AddString(project->displayName().c_str());
      projects.SetItemData(at, reinterpret_cast<DWORD_PTR>(project));
    } else if (reinterpret_cast<CZORProject*>(projects.GetItemData(i)) != project) {
      projects.InsertString(i, project->displayName().c_str());
      projects.SetItemData(i, reinterpret_cast<DWORD_PTR>(project));
    }
  }
}

// Deletes entries at each position until the manager's project stands there, then cuts off the
// tail. With A, B, C shown and A, C left, B goes at index 1. Item data is compared as a pointer
// and not dereferenced, so an entry's project may already be gone.
void CExplorerWnd::projectRemoved() {
  CZorProjectMgr* projectManager = manager();
  const int count = projectManager ? projectManager->count() : 0;
  for (int i = 0; i < count; ++i)
    while (projects.GetCount() > i &&
           reinterpret_cast<CZORProject*>(projects.GetItemData(i)) != projectManager->project(i))
      projects.DeleteString(static_cast<UINT>(i));
  while (projects.GetCount() > count)
    projects.DeleteString(static_cast<UINT>(count));
}

void CExplorerWnd::currentChanging() {
  if (autoRefresh) {
    autoRefresh.reset();
    KillTimer(kRefreshTimer);
  }
}

// Selecting in code does not raise CBN_SELCHANGE, so this does not come back through
// onProjectChosen. A refresh that is already running is kept; to get one for a new project,
// currentChanging must have been called first.
void CExplorerWnd::currentChanged() {
  CZorProjectMgr* projectManager = manager();
  CZORProject* current = projectManager ? projectManager->current() : nullptr;
  for (int i = 0; i < projects.GetCount(); ++i)
    if (reinterpret_cast<CZORProject*>(projects.GetItemData(i)) == current) {
      projects.SetCurSel(i);
      break;
    }
  if (!current || autoRefresh)
    return;
  autoRefresh = std::make_unique<CAutoRefresh>(*projectManager, tree.m_hWnd);
  // The interval is multiplied into milliseconds, so a value of 5 becomes 300000.
  SetTimer(kRefreshTimer, static_cast<UINT>(zorcollab::refreshInterval()) * 60000u);
}

// Several changes can arrive in one mask, so the bits are tested independently. A new interval
// restarts the timer and its count from zero.
void CExplorerWnd::configChanged(int mask) {
  if (mask & zorcollab::kReferenceLookChanged)
    showGreyButtons();
  if ((mask & zorcollab::kRefreshIntervalChanged) && autoRefresh) {
    KillTimer(kRefreshTimer);
    SetTimer(kRefreshTimer, static_cast<UINT>(zorcollab::refreshInterval()) * 60000u);
  }
}

// A tick that finds a refresh still running or disabled is dropped, not queued; the next tick
// tries again.
void CExplorerWnd::OnTimer(UINT_PTR id) {
  if (id == kRefreshTimer && autoRefresh && !autoRefresh->running() && autoRefresh->enabled())
    autoRefresh->start();
  Default();
}

void CExplorerWnd::refreshTree() {
  tree.refreshItem(nullptr);
}

void CExplorerWnd::onProjectChosen() {
  const int at = projects.GetCurSel();
  CZorProjectMgr* projectManager = manager();
  // CB_ERR is negative and means nothing is selected.
  if (at < 0 || !projectManager)
    return;
  auto* chosen = reinterpret_cast<CZORProject*>(projects.GetItemData(at));
  if (chosen != projectManager->current())
    projectManager->setCurrent(chosen);
}

void CExplorerWnd::onProjectList() {
  zorcollab::CResourceScope resources;
  CProjectsDlg(theCollab().projectManager).DoModal();
}

void CExplorerWnd::onOptions() {
  theCollab().showOptions();
}

// Serves both grey buttons by flipping the setting. The buttons swap through configChanged,
// because this window is itself one of the notified reactors.
void CExplorerWnd::onToggleGrey() {
  zorcollab::setClientDWord(L"REFGREY", zorcollab::getClientDWord(L"REFGREY", 0) == 0 ? 1 : 0);
  zorcollab::notifyConfigReactors(zorcollab::kReferenceLookChanged);
}

// Replaces the user's selection with the root, so that the command covers the whole project, and
// does not restore it. Without a root no project is shown and nothing is sent.
void CExplorerWnd::sendToRoot(UINT command) {
  HTREEITEM root = tree.GetRootItem();
  if (!root)
    return;
  tree.clearSelection();
  tree.selectItem(root);
  tree.SendMessage(WM_COMMAND, command, 0);
}

void CExplorerWnd::onCommitAll() {
  sendToRoot(kCommitCommand);
}

void CExplorerWnd::onUpdateAll() {
  sendToRoot(kUpdateCommand);
}

CExplorerBar::~CExplorerBar() = default;

bool CExplorerBar::createPalette(CWnd* frame) {
  zorcollab::CResourceScope resources;
  const int width = QdUiGetCtrlDPISize(250);
  const int height = QdUiGetCtrlDPISize(320);
  // Set before the window is created, as a first docked size for a palette with no saved state.
  SetRecentDockedRect(RECT{0, 0, width, height});
  const std::wstring caption = resText(3401, L"协同项目管理器");
  RECT floating{100, 200, 380, 650};
  if (!Create(caption.c_str(), 0x42401045, floating, frame, 0x2E))
    return false;
  EnableDocking(CBRS_ALIGN_ANY);
  // Docks only when a state was loaded and it names a docking side; otherwise the palette floats.
  if (LoadState(L"", -1, -1) && LoadedAlignment() != 0)
    DockTo(LoadedAlignment(), DockedRect());
  else
    FloatAt(FloatingRect());
  return true;
}

// Runs inside Create, so the explorer window object already exists when createPalette goes on to
// dock or float the palette.
int CExplorerBar::OnCreate(CREATESTRUCTW* create) {
  if (CQdUiPaletteSet::OnCreate(create) == -1)
    return -1;
  RECT client{};
  GetClientRect(&client);
  explorerWnd = std::make_unique<CExplorerWnd>();
  explorerWnd->Create(nullptr, L"ZOR Explorer", WS_CHILD | WS_VISIBLE, client, this, 1);
  return 0;
}

// Destroys the window while its C++ object is still there to handle WM_DESTROY, then frees the
// object. The comparison window is not owned and is left alone.
void CExplorerBar::OnDestroy() {
  if (explorerWnd) {
    explorerWnd->DestroyWindow();
    explorerWnd.reset();
  }
  Default();
}

// Resizes both panes, including the hidden one.
void CExplorerBar::OnSize(UINT, int cx, int cy) {
  Default();
  if (explorerWnd && explorerWnd->m_hWnd)
    explorerWnd->MoveWindow(0, 0, cx, cy);
  if (compareWnd && compareWnd->m_hWnd)
    compareWnd->MoveWindow(0, 0, cx, cy);
}

// The old pane is hidden before the new one is sized and shown, so the two do not overlap on
// screen.
void CExplorerBar::switchPane(bool showCompare) {
  if (!compareWnd || !explorerWnd)
    return;
  CWnd* shown = showCompare ? compareWnd : static_cast<CWnd*>(explorerWnd.get());
  CWnd* hidden = showCompare ? static_cast<CWnd*>(explorerWnd.get()) : compareWnd;
  hidden->ShowWindow(SW_HIDE);
  RECT client{};
  GetClientRect(&client);
  shown->MoveWindow(&client);
  shown->ShowWindow(SW_SHOW);
}

// Returning false skips the palette's own key handling and lets the message go on to normal
// dispatch.
bool CExplorerBar::PreTranslateMessage(MSG* message) {
  // Return and Escape belong to the controls, not to the palette.
  if (message->message == WM_KEYDOWN && (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE))
    return false;
  return CQdUiPaletteSet::PreTranslateMessage(message);
}
