/*
 * Implements an edit field with a search icon on the left and a clear icon on the right, and a
 * static control that behaves as a link. In the edit, layOut computes the rectangles that drawing,
 * cursor and mouse handling share, so it runs again whenever the window, its font or the icons
 * change. Background and icons are drawn while erasing, the cue text after the normal painting.
 * Both controls report to their owner or parent through notifyOwner.
 */
#include "controls/FilterEdit.h"

#include <cwctype>
#include <vector>

#include "mfc/App.h"
#include "mfc/Dc.h"
#include "win/CodePage.h"
#include "win/Icon.h"

namespace {

const int kPadding = 4;

// Right and bottom are exclusive, as usual for a RECT, so an empty rectangle contains no point.
bool inside(const RECT& rect, CPoint point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Loads an icon of the current resource module at a size scaled for the
// screen (the small-icon size when that comes out as 0).
HICON loadScaled(UINT id, int designSize) {
  HDC screen = ::GetDC(nullptr);
  // 96 dots per inch is the unscaled size: at 144 a design size of 16 becomes 16 * 144 / 96 = 24.
  int width = designSize * GetDeviceCaps(screen, LOGPIXELSX) / 96;
  int height = designSize * GetDeviceCaps(screen, LOGPIXELSY) / 96;
  ::ReleaseDC(nullptr, screen);
  if (width == 0)
    width = GetSystemMetrics(SM_CXSMICON);
  if (height == 0)
    height = GetSystemMetrics(SM_CYSMICON);
  HICON icon = nullptr;
  // Any result but S_OK (0) falls back to LoadImageW. The icon is not shared, so whoever receives
  // it has to destroy it.
  if (LoadIconWithScaleDown(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), width, height, &icon) != 0)
    icon = static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, 0));
  return icon;
}

SIZE iconSize(HICON icon) {
  ICONINFO info{};
  BITMAP bitmap{};
  if (!icon || !GetIconInfo(icon, &info))
    return SIZE{0, 0};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  // GetIconInfo makes both bitmaps for the caller, so they have to be deleted here.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

void notifyOwner(HWND control, UINT message) {
  // A child window has no owner, so its parent is told. The message is sent, not posted: it has
  // been handled by the time this returns.
  HWND owner = ::GetWindow(control, GW_OWNER);
  if (!owner)
    owner = ::GetParent(control);
  if (owner)
    ::SendMessageW(owner, message, reinterpret_cast<WPARAM>(control), 0);
}

// The first non-empty line of a pasted text, tabs as blanks, trimmed.
std::wstring firstLine(std::wstring text) {
  // Turning "\r" into "\n" makes each "\r\n" an extra empty line, which the search below skips:
  // "\r\n  ab\tc \r\nx" gives "ab c".
  for (wchar_t& c : text) {
    if (c == L'\t')
      c = L' ';
    else if (c == L'\r')
      c = L'\n';
  }
  size_t start = 0;
  std::wstring line;
  while (start <= text.size() && line.empty()) {
    size_t end = text.find(L'\n', start);
    line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    size_t first = line.find_first_not_of(L" ");
    line = first == std::wstring::npos ? std::wstring() : line.substr(first, line.find_last_not_of(L" ") - first + 1);
    if (end == std::wstring::npos)
      break;
    start = end + 1;
  }
  return line;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFilterEdit, CEdit)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SIZE()
  ON_WM_SYSCOLORCHANGE()
  ON_MESSAGE(WM_SETFONT, OnSetFont)
  ON_MESSAGE(WM_PASTE, OnPaste)
  ON_CONTROL_REFLECT_EX(EN_CHANGE, onStateChanged)
  ON_CONTROL_REFLECT_EX(EN_SETFOCUS, onStateChanged)
  ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, onStateChanged)
END_MESSAGE_MAP()

CFilterEdit::CFilterEdit() : backgroundColour(::GetSysColor(COLOR_WINDOW)) {}

CFilterEdit::~CFilterEdit() {
  for (HICON icon : {searchIcon, clearIcon, clearIconPressed})
    if (icon)
      DestroyIcon(icon);
}

void CFilterEdit::loadIcons() {
  searchIcon = loadScaled(kSearchIcon, 16);
  clearIcon = loadScaled(kClearIcon, 14);
  clearIconPressed = loadScaled(kClearIconPressed, 14);
  searchIconSize = iconSize(searchIcon);
  clearIconSize = iconSize(clearIcon);
  // The text area depends on the icon sizes just measured, so it has to be laid out again.
  layOut();
}

void CFilterEdit::PreSubclassWindow() {
  CEdit::PreSubclassWindow();
  layOut();
}

void CFilterEdit::layOut() {
  // The icons may be loaded before the window exists; PreSubclassWindow then does the layout.
  if (!m_hWnd)
    return;
  RECT client;
  GetClientRect(&client);
  TEXTMETRICW metrics{};
  {
    CClientDC dc(this);
    // A fresh DC carries the system font, so the control's own has to be selected for the height
    // to be right.
    dc.SelectObject(reinterpret_cast<HGDIOBJ>(GetFont()));
    dc.GetTextMetrics(&metrics);
  }
  const int fontHeight = metrics.tmHeight;
  // With a client area of 200 by 24, icons 16 and 14 wide and a font height of 16, the text runs
  // from 16 + 4 = 20 to 200 - 14 - 4 - 5 = 177 and from (24 - 16) / 2 = 4 to 20. The clear area
  // starts at 200 - 14 - 4 = 182.
  textRect.left = client.left + searchIconSize.cx + kPadding;
  textRect.right = client.right - clearIconSize.cx - kPadding - 5;
  textRect.top = (client.bottom - fontHeight - client.top) / 2;
  textRect.bottom = textRect.top + fontHeight;
  clearRect.left = client.right - clearIconSize.cx - kPadding;
  clearRect.right = client.right;
  clearRect.top = (client.bottom - clearIconSize.cy) / 2;
  clearRect.bottom = clearRect.top + clearIconSize.cy;
  searchRect.left = 0;
  searchRect.right = textRect.left;
  searchRect.top = (client.bottom - searchIconSize.cy) / 2;
  searchRect.bottom = searchRect.top + searchIconSize.cy;
  ::SendMessageW(m_hWnd, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&textRect));
}

bool CFilterEdit::OnEraseBkgnd(HDC handle) {
  CDC dc(handle);
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, backgroundColour);
  // The clear icon shows only while there is text, so a change of the text has to invalidate the
  // control; onStateChanged does that.
  if (!GetWindowText().empty()) {
    HICON clear = clearPressed ? clearIconPressed : clearIcon;
    if (clear)
      dc.DrawIcon(clearRect.left, clearRect.top, clear, clearIconSize.cx, clearIconSize.cy);
  }
  if (searchIcon)
    dc.DrawIcon(searchRect.left, searchRect.top, searchIcon, searchIconSize.cx, searchIconSize.cy);
  // Reports the background as erased, so that no default erasing paints over the icons.
  return true;
}

void CFilterEdit::OnPaint() {
  Default();
  if (cueText.empty() || !GetWindowText().empty() || ::GetFocus() == m_hWnd)
    return;
  // A client DC, because the default painting has already validated the window and a paint DC
  // would be clipped to nothing.
  CClientDC dc(this);
  dc.SelectObject(reinterpret_cast<HGDIOBJ>(GetFont()));
  dc.SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
  RECT rect = textRect;
  dc.DrawText(cueText, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

bool CFilterEdit::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  POINT point;
  ::GetCursorPos(&point);
  // The cursor position comes in screen coordinates, while textRect is in client ones.
  ScreenToClient(&point);
  if (!inside(textRect, CPoint(point.x, point.y))) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return true;
  }
  return CEdit::OnSetCursor(window, hit, message);
}

void CFilterEdit::OnLButtonDown(UINT flags, CPoint point) {
  if (inside(clearRect, point)) {
    clearPressed = true;
    Invalidate();
  }
  CEdit::OnLButtonDown(flags, point);
}

void CFilterEdit::OnLButtonUp(UINT flags, CPoint point) {
  clearPressed = false;
  Invalidate();
  // The place of the release decides: a press on the icon that is dragged off it clears nothing.
  // The owner is told after the text is gone, so it already finds the field empty.
  if (inside(clearRect, point)) {
    SetWindowText(L"");
    notifyOwner(m_hWnd, WM_FILTER_CLEARED);
  }
  CEdit::OnLButtonUp(flags, point);
}

void CFilterEdit::OnSize(UINT type, int width, int height) {
  CEdit::OnSize(type, width, height);
  layOut();
}

void CFilterEdit::OnSysColorChange() {
  CEdit::OnSysColorChange();
  backgroundColour = ::GetSysColor(COLOR_WINDOW);
  Invalidate();
}

LRESULT CFilterEdit::OnSetFont(WPARAM, LPARAM) {
  // The control has to take the new font first, because layOut measures the one GetFont returns.
  LRESULT result = Default();
  layOut();
  return result;
}

// Replaces the control's own paste, so that only a single trimmed line gets in. When the clipboard
// cannot be opened, the text stays as it is.
LRESULT CFilterEdit::OnPaste(WPARAM, LPARAM) {
  if (!::OpenClipboard(m_hWnd))
    return 0;
  std::wstring text;
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    const char* narrow = static_cast<const char*>(::GlobalLock(data));
    // A length of -1 makes the count include the terminator. The buffer has at least one zeroed
    // element, so a failed conversion reads as an empty text.
    int length = MultiByteToWideChar(CP_ACP, 0, narrow, -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide.data(), length);
    ::GlobalUnlock(data);
    text = wide.data();
  }
  ::CloseClipboard();
  const std::wstring line = firstLine(text);
  int start = 0, end = 0;
  GetSel(start, end);
  ReplaceSel(line.c_str());
  // The selection is replaced from start on: pasting "abc" at 3 leaves the caret at 6.
  const int caret = start + static_cast<int>(line.size());
  SetSel(caret, caret);
  SendMessage(EM_SCROLLCARET);
  ::SendMessageW(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE),
                 reinterpret_cast<LPARAM>(m_hWnd));
  return 0;
}

// Returning false from a reflected handler lets the parent receive the notification as well.
bool CFilterEdit::onStateChanged() {
  Invalidate();
  return false;
}

// PreSubclassWindow adds SS_NOTIFY because a static control without it is transparent to the
// mouse, and the mouse handlers here would not run.
BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
  ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
  ON_WM_SETCURSOR()
  ON_WM_PAINT()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CHyperLink::PreSubclassWindow() {
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) | SS_NOTIFY);
  CStatic::PreSubclassWindow();
}

void CHyperLink::OnMouseMove(UINT, CPoint) {
  // Tracking ends with each hover or leave message, so every move asks for it again. The hover
  // time of 1 ms makes the link react almost at once.
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
  ::TrackMouseEvent(&track);
}

LRESULT CHyperLink::OnMouseHover(WPARAM, LPARAM) {
  // Hover messages repeat while the mouse moves, so only the first one repaints.
  if (!hovered) {
    hovered = true;
    Invalidate();
  }
  return 0;
}

LRESULT CHyperLink::OnMouseLeave(WPARAM, LPARAM) {
  hovered = false;
  Invalidate();
  return 0;
}

bool CHyperLink::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  if (!hovered)
    return CStatic::OnSetCursor(window, hit, message);
  ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
  return true;
}

void CHyperLink::OnPaint() {
  CPaintDC dc(this);
  LOGFONTW logical{};
  GetObjectW(reinterpret_cast<HGDIOBJ>(GetFont()), sizeof logical, &logical);
  logical.lfUnderline = hovered ? 1 : 0;
  CFont font;
  font.CreateFontIndirect(&logical);
  HGDIOBJ old = dc.SelectObject(&font);
  dc.SetTextColor(::GetSysColor(COLOR_HOTLIGHT));
  dc.SetBkMode(TRANSPARENT);
  RECT rect;
  GetClientRect(&rect);
  // The whole area is filled, which also removes an underline drawn earlier.
  dc.FillSolidRect(&rect, ::GetSysColor(COLOR_WINDOW));
  rect.left += 2;
  rect.top += 2;
  rect.right -= 2;
  rect.bottom -= 2;
  dc.DrawText(linkText.empty() ? std::wstring(L"brahch/tag") : linkText, &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
  // The font must be out of the DC before its CFont is destroyed at the end of the method.
  dc.SelectObject(old);
}

void CHyperLink::OnLButtonUp(UINT, CPoint) {
  notifyOwner(m_hWnd, WM_LINK_CLICKED);
}
