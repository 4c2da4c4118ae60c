/*
 * Keeps each dialog's values in the registry under the current user, in a key built from the
 * product key and the dialog's name, and lays out its controls on resizing. SetControlProperty
 * records where the controls stand, and OnSize computes new places from those records. The window
 * rectangle is written by OnDestroy and applied again through a message that OnInitDialog posts.
 */
#include "host/UiDialog.h"

#include <vector>

#include "host/Alert.h"
#include "host/Console.h"
#include "host/Host.h"
#include "host/ResBuf.h"
#include "mfc/DialogDriver.h"
#include "win/Registry.h"
#include "win/Text.h"

IMPLEMENT_DYNAMIC(CQdUiBaseDialog, CDialog)
IMPLEMENT_DYNAMIC(CQdUiDialog, CQdUiBaseDialog)
IMPLEMENT_DYNAMIC(CQvUiDialog, CQdUiDialog)

namespace {

const wchar_t kPlacement[] = L"Placement";
// Posted by the initialisation, so that the derived dialog has set its
// control properties before the stored size is applied.
const UINT kRestorePlacement = WM_APP + 0x3F01;

// One value of the dialog's key: read into `data`, or written from it.
bool readValue(const std::wstring& key, const wchar_t* name, DWORD wanted, std::vector<BYTE>& data) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return false;
  DWORD type = REG_NONE, size = 0;
  // The first query fetches only type and size, so a value of the wrong type is refused before a
  // buffer is made.
  bool found = RegQueryValueExW(opened, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == wanted;
  if (found) {
    data.assign(size, 0);
    found = RegQueryValueExW(opened, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
    // The second query sets `size` to the bytes it really delivered, and the buffer is cut to
    // that.
    data.resize(size);
  }
  RegCloseKey(opened);
  return found;
}

bool writeValue(const std::wstring& key, const wchar_t* name, DWORD type, const BYTE* data, DWORD size) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS)
    return false;
  bool written = RegSetValueExW(opened, name, 0, type, data, size) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return written;
}

}  // namespace

CWnd* qvedGetQvadFrame() {
  return QvHost::instance().mainFrame();
}

int qvedAlert(const wchar_t* text) {
  AfxMessageBox(text ? text : L"", MB_OK);
  return RTNORM;
}

std::wstring CQdUiDialog::dialogDataKey(const wchar_t* dialogName) {
  return std::wstring(qvrxProductKey()) + L"\\DialogData\\" + dialogName;
}

// Without a name of its own the dialog uses its runtime class name, so unnamed dialogs of one
// class share one registry key.
std::wstring CQdUiDialog::GetDialogName() const {
  return m_dialogName.empty() ? qvwin::wide(GetRuntimeClass()->m_lpszClassName) : m_dialogName;
}

bool CQdUiDialog::GetDialogData(const wchar_t* name, DWORD& value) const {
  std::vector<BYTE> data;
  // The length check keeps the copy below from running past the four bytes of `value`.
  if (!readValue(dialogDataKey(GetDialogName().c_str()), name, REG_DWORD, data) || data.size() != sizeof value)
    return false;
  std::copy(data.begin(), data.end(), reinterpret_cast<BYTE*>(&value));
  return true;
}

bool CQdUiDialog::SetDialogData(const wchar_t* name, DWORD value) {
  return writeValue(dialogDataKey(GetDialogName().c_str()), name, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                    sizeof value);
}

bool CQdUiDialog::GetDialogData(const wchar_t* name, std::wstring& value) const {
  std::vector<BYTE> data;
  if (!readValue(dialogDataKey(GetDialogName().c_str()), name, REG_SZ, data))
    return false;
  value.assign(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
  // The stored text normally carries its terminating null, which must not become part of the
  // string.
  while (!value.empty() && value.back() == L'\0')
    value.pop_back();
  return true;
}

bool CQdUiDialog::SetDialogData(const wchar_t* name, const std::wstring& text) {
  // The size is in bytes and includes the terminating null: "ab" is written as three characters.
  return writeValue(dialogDataKey(GetDialogName().c_str()), name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

std::vector<std::wstring> CQdUiDialog::GetDriverNames() const {
  std::vector<std::wstring> names = CQdUiBaseDialog::GetDriverNames();
  if (!m_dialogName.empty())
    names.insert(names.begin(), m_dialogName);
  return names;
}

bool CQdUiDialog::SetControlProperty(const DLGCTLINFO* entries, int count) {
  if (!m_hWnd || !entries || count < 0)
    return false;
  // The base size is measured with the first recorded controls. Later calls add to the same base,
  // so they must come while the client area still has that size.
  if (m_anchors.empty()) {
    RECT client;
    GetClientRect(&client);
    m_baseSize = SIZE{client.right, client.bottom};
  }
  for (int i = 0; i < count; ++i) {
    HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(entries[i].controlId));
    if (!control)
      continue;
    RECT rect;
    ::GetWindowRect(control, &rect);
    // Child windows are moved in the parent's client coordinates, so the screen rectangle is
    // converted before it is stored.
    ScreenToClient(&rect);
    m_anchors.push_back({entries[i].controlId, entries[i].kind, entries[i].percent, rect});
  }
  return true;
}

BEGIN_MESSAGE_MAP(CQdUiDialog, CQdUiBaseDialog)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_MESSAGE(kRestorePlacement, OnRestorePlacement)
END_MESSAGE_MAP()

bool CQdUiDialog::OnInitDialog() {
  CQdUiBaseDialog::OnInitDialog();
  PostMessage(kRestorePlacement);
  return true;
}

LRESULT CQdUiDialog::OnRestorePlacement(WPARAM, LPARAM) {
  std::vector<BYTE> data;
  RECT placement;
  // A missing value or one of another length leaves the dialog where it is.
  if (readValue(dialogDataKey(GetDialogName().c_str()), kPlacement, REG_BINARY, data) && data.size() == sizeof placement) {
    std::copy(data.begin(), data.end(), reinterpret_cast<BYTE*>(&placement));
    MoveWindow(&placement);
  }
  return 0;
}

void CQdUiDialog::OnSize(UINT, int width, int height) {
  if (m_anchors.empty())
    return;
  // Growth is measured from the base size, and controls start from their recorded rectangles, so
  // rounding does not build up over many resizes. With a base width of 400 and a new width of 500,
  // dx is 100, and an entry of 50 percent contributes 50.
  const int dx = width - m_baseSize.cx, dy = height - m_baseSize.cy;
  // One control may have several entries: each adds its part.
  std::vector<std::pair<UINT, RECT>> placed;
  for (const Anchor& anchor : m_anchors) {
    auto it = std::find_if(placed.begin(), placed.end(), [&](const auto& p) { return p.first == anchor.controlId; });
    if (it == placed.end()) {
      placed.emplace_back(anchor.controlId, anchor.rect);
      it = placed.end() - 1;
    }
    RECT& rect = it->second;
    const int moveX = dx * anchor.percent / 100, moveY = dy * anchor.percent / 100;
    if (anchor.kind & QDUI_MOVEX) {
      rect.left += moveX;
      rect.right += moveX;
    }
    if (anchor.kind & QDUI_MOVEY) {
      rect.top += moveY;
      rect.bottom += moveY;
    }
    // Elastic entries move only the far edge. A control with a move and an elastic entry of 50
    // each shifts its left edge by 50 and its right edge by 100.
    if (anchor.kind & QDUI_ELASTICX)
      rect.right += moveX;
    if (anchor.kind & QDUI_ELASTICY)
      rect.bottom += moveY;
  }
  // Controls are moved only after their entries are summed, so each is placed once per resize.
  for (const auto& [id, rect] : placed)
    ::MoveWindow(::GetDlgItem(m_hWnd, static_cast<int>(id)), rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, TRUE);
}

// The window still exists while WM_DESTROY is handled, so its rectangle can still be read here.
void CQdUiDialog::OnDestroy() {
  RECT placement;
  GetWindowRect(&placement);
  writeValue(dialogDataKey(GetDialogName().c_str()), kPlacement, REG_BINARY, reinterpret_cast<const BYTE*>(&placement),
             sizeof placement);
  Default();
}

int qvedHelp(const wchar_t* file, const wchar_t* topic, int) {
  std::wstring shown = L"\nHelp: ";
  if (file && *file)
    shown += std::wstring(file) + (topic && *topic ? L" " : L"");
  QvHostConsole::instance().print(shown + (topic ? topic : L""));
  return RTNORM;
}
