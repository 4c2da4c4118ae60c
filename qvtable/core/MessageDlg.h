// The table module's message box (template 21300 of the table resource
// module): a caption, lines of text each in its own colour and weight, an
// optional check box, an OK button that may be hidden and a Cancel button.
// Headless: it keeps its state and answers through the dialog drivers;
// painting and the sizes of the band are not simulated.
#pragma once
#include <string>
#include <vector>

#include "host/UiDialog.h"

struct SMessageLine {
  std::wstring text;
  COLORREF colour;
  int bold;
};

class CQvMessageDlg : public CQvUiDialog {
  DECLARE_DYNAMIC(CQvMessageDlg)

public:
  enum : UINT { kTemplateId = 21300, kHiddenButtonId = 21301, kCheckId = 21302 };

  CQvMessageDlg();

  std::wstring caption;
  std::wstring okText;
  std::wstring cancelText;
  std::wstring checkText;
  std::vector<SMessageLine> lines;
  int iconKind = 1;  // 0 none, 1 warning, 2 information, 3 question, 4 error
  int showOk = 1;
  int showCheck = 0;
  int checked = 0;
  int allowClose = 1;
  int hasSysMenu = 1;
  int setDefaultButton = 1;
  int focusHidden = 0;
  COLORREF emphasisColour = 0x7D0000;
  COLORREF textColour;
  int topMargin = 10, lineGap = 5, textLeft = 50;

  // The button that Return presses (IDOK or IDCANCEL), 0 for none.
  UINT defaultButton() const;

protected:
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

public:
  bool PreTranslateMessage(MSG* message) override;
};

// The module's notice: a caption, an emphasised first line and a plain
// second one, no icon, and only a Close button.
void showCloseMessage(const std::wstring& caption, const std::wstring& first, const std::wstring& second);
