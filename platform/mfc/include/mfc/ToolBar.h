// A toolbar made at run time: a row of push buttons, kButtonWidth by
// kButtonHeight pixels each from the left, one per command id. A click on
// an enabled button sends its owner (the parent window) WM_COMMAND with the
// button's id. Images are kept by index and tool tips by id; neither is
// drawn.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "mfc/CommonControls.h"
#include "mfc/Wnd.h"

#define AFX_IDW_TOOLBAR 0xE800
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_TRANSPARENT 0x8000
#define CBRS_TOOLTIPS 0x0010
#define CBRS_FLYBY 0x0800

class QVMFC_API CToolBar : public CWnd {
  DECLARE_DYNAMIC(CToolBar)

public:
  enum : int { kButtonWidth = 24, kButtonHeight = 22 };

  // Creates the (empty) bar as a child of the parent.
  bool CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, UINT id = AFX_IDW_TOOLBAR);
  // Replaces the buttons by one for each id, in order.
  bool SetButtons(const UINT* ids, int count);
  void SetImageList(CImageList* images) { imageList = images; }
  CImageList* GetImageList() const { return imageList; }
  void EnableButton(UINT id, bool enable);
  bool IsButtonEnabled(UINT id) const;
  void SetToolTip(UINT id, const std::wstring& text) { tips[id] = text; }
  std::wstring GetToolTip(UINT id) const;
  // The bar's natural size: its buttons side by side.
  SIZE CalcFixedLayout(bool stretch, bool horizontal) const;
  // A button's window, or null.
  HWND GetButton(UINT id) const;

protected:
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  std::vector<UINT> buttons;
  std::map<UINT, std::wstring> tips;
  CImageList* imageList = nullptr;
};
