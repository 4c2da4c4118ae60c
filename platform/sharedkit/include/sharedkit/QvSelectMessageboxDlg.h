// A warning with a choice: a title, a warning text and its description,
// items the user picks from (each ends the dialog with 1), a check box
// whose changes reach a callback at once, and an optional cancel button.
// Items are controls kFirstItemId + index.
#pragma once
#include <string>
#include <vector>

#include "host/UiDialog.h"
#include "sharedkit/Export.h"

class QVSHAREDKIT_API CQvSelectMessageboxDlg : public CQvUiDialog {
  DECLARE_DYNAMIC(CQvSelectMessageboxDlg)

public:
  enum : UINT { kTemplateId = 61011, kWarningId = 1001, kCheckId = 1002, kDescriptionId = 1003, kFirstItemId = 1100 };
  using CheckChanged = void (*)(CQvSelectMessageboxDlg* dialog);

  CQvSelectMessageboxDlg(CWnd* parent = nullptr, HINSTANCE resources = nullptr, int mode = 1);

  void SetSymbolType(int type);
  void SetWindowWidth(int width);
  void SetTitle(const wchar_t* title);
  void SetWarningText(const wchar_t* text);
  void SetWarningDescription(const wchar_t* text);
  // The item's index.
  int AddItem(const wchar_t* text, const wchar_t* secondText);
  void SetCheckText(const wchar_t* text);
  // An empty text shows no cancel button (the close box still cancels).
  void SetCancelText(const wchar_t* text);
  void SetCheckChangeCallback(CheckChanged callback);
  void SetFocusItem(int index);
  void EnableItem(int index, bool enable);

  bool GetCheckState() const { return m_checked; }
  // The item that ended the dialog, or -1.
  int GetSelectedItem() const { return m_selected; }

protected:
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  struct Item {
    std::wstring text, secondText;
    bool enabled = true;
  };
  int m_mode, m_symbol = 0, m_width = 0;
  std::wstring m_title, m_warning, m_description, m_checkText, m_cancelText;
  std::vector<Item> m_items;
  CheckChanged m_checkChanged = nullptr;
  int m_focusItem = -1;
  bool m_checked = false;
  int m_selected = -1;
};
