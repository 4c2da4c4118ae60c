// The host's dockable palettes: a palette set is a window that floats over
// the main frame or is docked to one of its sides. Its docking state (side
// and rectangles) is kept in the registry below the host's product key.
#pragma once
#include <string>

#include "host/Export.h"
#include "mfc/Wnd.h"

#define CBRS_ALIGN_LEFT 0x1000
#define CBRS_ALIGN_TOP 0x2000
#define CBRS_ALIGN_RIGHT 0x4000
#define CBRS_ALIGN_BOTTOM 0x8000
#define CBRS_ALIGN_ANY 0xF000

class QVHOST_API CQdUiDockControlBar : public CWnd {
  DECLARE_DYNAMIC(CQdUiDockControlBar)

public:
  // Creates the bar floating at the rectangle, owned by the frame.
  bool Create(const wchar_t* caption, DWORD style, const RECT& floating, CWnd* frame, DWORD barStyle);
  void EnableDocking(DWORD sides) { m_dockSides = sides; }
  // Reads the state saved under the section (empty: the host's own
  // section); false when none was saved. The sizes are kept as given.
  virtual bool LoadState(const wchar_t* section, int cx, int cy);
  // Saves the current state under the section.
  virtual bool SaveState(const wchar_t* section, int cx, int cy);
  // Docks the bar to a side of its frame, in the rectangle.
  void DockTo(DWORD alignment, const RECT& rect);
  void FloatAt(const RECT& rect);
  bool IsFloating() const { return m_alignment == 0; }
  // The side it is docked to (CBRS_ALIGN_*), 0 while floating.
  DWORD GetCurrentAlignment() const { return m_alignment; }
  void SetRecentDockedRect(const RECT& rect) { m_dockedRect = rect; }
  const RECT& DockedRect() const { return m_dockedRect; }
  const RECT& FloatingRect() const { return m_floatingRect; }
  // The state the last LoadState read.
  DWORD LoadedAlignment() const { return m_loadedAlignment; }
  void setVisible(bool visible);

private:
  std::wstring stateKey(const wchar_t* section) const;

  DWORD m_dockSides = 0;
  DWORD m_alignment = 0;
  DWORD m_loadedAlignment = 0;
  RECT m_dockedRect{0, 0, 0, 0};
  RECT m_floatingRect{0, 0, 0, 0};
};

class QVHOST_API CQdUiPaletteSet : public CQdUiDockControlBar {
  DECLARE_DYNAMIC(CQdUiPaletteSet)
};
