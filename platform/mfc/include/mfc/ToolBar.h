// Toolbars: a bar window holding one push button per command, side by side,
// each a child window whose control id is its command, so that a click (a
// user's, or a driver's by that id) reaches the bar's owner as the command.
// The owner enables and disables buttons; tool tips come from the owner
// (TTN_NEEDTEXTW with the command as idFrom).
#pragma once
#include <string>
#include <vector>

#include "mfc/CommonControls.h"
#include "mfc/Wnd.h"

#define AFX_IDW_TOOLBAR 0xE800
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_TRANSPARENT 0x8000
#define TBSTYLE_TOOLTIPS 0x0100
#define CBRS_TOP 0x2000
#define CBRS_TOOLTIPS 0x0010
#define TTN_NEEDTEXTW (0U - 530U)

struct NMTTDISPINFOW {
  NMHDR hdr;
  LPWSTR lpszText;
  wchar_t szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};

class QVMFC_API CToolBar : public CWnd {
public:
  static const int kButtonSize = 24;

  // The bar as a child of the parent, which owns it (gets its commands).
  bool CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, UINT id = AFX_IDW_TOOLBAR);
  // One button per command, in order, replacing those there were.
  bool SetButtons(const UINT* commands, int count);
  // The images of the buttons (index into the image list, by button).
  void SetImageList(CImageList* images) { m_images = images; }
  void SetButtonImages(const std::vector<int>& images) { m_buttonImages = images; }
  int GetButtonImage(int index) const;
  int GetCount() const { return static_cast<int>(m_commands.size()); }
  UINT GetItemID(int index) const;
  // The size of the buttons laid side by side.
  CSize CalcFixedLayout(bool stretch, bool horizontal) const;
  void EnableButton(UINT command, bool enable);
  bool IsButtonEnabled(UINT command) const;
  // The owner's tool tip of the command (empty when it gives none).
  std::wstring GetToolTipText(UINT command);

protected:
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  std::vector<UINT> m_commands;
  std::vector<int> m_buttonImages;
  CImageList* m_images = nullptr;
};
