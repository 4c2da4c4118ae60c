/*
 * A bar carries one alignment and two rectangles, docked and floating, and its window is moved to
 * whichever one applies. DockTo and FloatAt update these members and move the window in the same
 * call. SaveState writes them to the user's registry and LoadState reads them back without moving
 * anything. Both find their key through the window caption, so the caption must be the same at
 * save and at load.
 */
#include "host/PaletteSet.h"

#include <limits>
#include <cwchar>

#include "host/Host.h"
#include "host/RegistryAccess.h"

IMPLEMENT_DYNAMIC(CQdUiDockControlBar, CWnd)
IMPLEMENT_DYNAMIC(CQdUiPaletteSet, CQdUiDockControlBar)

namespace {

std::wstring rectText(const RECT& rect) {
  return std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top) + L"," + std::to_wstring(rect.right) + L"," +
         std::to_wstring(rect.bottom);
}

// The extra %lc catches trailing text: "1,2,3,4" converts four items and passes, "1,2,3,4x"
// converts five and is refused. rect is written only on success.
bool parseRect(const std::wstring& text, RECT& rect) {
  long values[4];
  wchar_t tail = 0;
  if (std::swscanf(text.c_str(), L"%ld,%ld,%ld,%ld%lc", &values[0], &values[1], &values[2], &values[3], &tail) != 4)
    return false;
  // Where long is wider than LONG, a larger number would be cut by the casts below, so it is
  // refused first.
  for (long value : values)
    if (value < std::numeric_limits<LONG>::min() || value > std::numeric_limits<LONG>::max())
      return false;
  rect = RECT{static_cast<LONG>(values[0]), static_cast<LONG>(values[1]), static_cast<LONG>(values[2]),
              static_cast<LONG>(values[3])};
  return true;
}

}  // namespace

bool CQdUiDockControlBar::Create(const wchar_t* caption, DWORD style, const RECT& floating, CWnd* frame, DWORD) {
  m_floatingRect = floating;
  // Alignment 0 stands for floating; a new bar starts that way.
  m_alignment = 0;
  // A floating bar is a top-level window owned by the frame.
  return CreateEx(0, nullptr, caption, style & ~static_cast<DWORD>(WS_CHILD), floating, frame, 0);
}

// A null or empty section drops that level of the key. Bars with the same caption in one section
// share their state.
std::wstring CQdUiDockControlBar::stateKey(const wchar_t* section) const {
  std::wstring key = std::wstring(qvrxProductKey()) + L"\\Palettes";
  if (section && *section)
    key += std::wstring(L"\\") + section;
  return key + L"\\" + GetWindowText();
}

bool CQdUiDockControlBar::LoadState(const wchar_t* section, int, int) {
  CQdUiRegistryAccess state(HKEY_CURRENT_USER, stateKey(section).c_str());
  DWORD alignment = 0;
  RECT docked{}, floating{};
  if (!state.IsOpen() || !state.GetDWord(L"Alignment", alignment) ||
      !parseRect(state.GetString(L"Docked"), docked) || !parseRect(state.GetString(L"Floating"), floating))
    return false;
  // Members change only after all three values have been read. The alignment goes to
  // m_loadedAlignment, because m_alignment describes where the bar is now.
  m_loadedAlignment = alignment & CBRS_ALIGN_ANY;
  m_dockedRect = docked;
  m_floatingRect = floating;
  return true;
}

bool CQdUiDockControlBar::SaveState(const wchar_t* section, int, int) {
  CQdUiRegistryWriteAccess state(HKEY_CURRENT_USER, stateKey(section).c_str());
  return state.IsOpen() && state.SetDWord(L"Alignment", m_alignment) &&
         state.SetString(L"Docked", rectText(m_dockedRect).c_str()) &&
         state.SetString(L"Floating", rectText(m_floatingRect).c_str());
}

void CQdUiDockControlBar::DockTo(DWORD alignment, const RECT& rect) {
  // A side outside m_dockSides is ignored: neither the window nor the stored state changes.
  if (!(alignment & m_dockSides))
    return;
  m_alignment = alignment & CBRS_ALIGN_ANY;
  m_dockedRect = rect;
  MoveWindow(&rect);
}

void CQdUiDockControlBar::FloatAt(const RECT& rect) {
  m_alignment = 0;
  m_floatingRect = rect;
  MoveWindow(&rect);
}

void CQdUiDockControlBar::setVisible(bool visible) {
  ShowWindow(visible ? SW_SHOW : SW_HIDE);
}
