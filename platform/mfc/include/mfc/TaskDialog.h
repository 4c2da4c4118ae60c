// MFC's task dialog, headless: a dialog (template kTemplateId of the MFC
// library itself) that shows a title, main instruction, content and
// footer, the common buttons asked for, one button per command link (its
// control id the link's id) and a verification check box. DoModal answers
// the id of the button or link that ended it, IDCANCEL when it was closed
// otherwise. Drivers find it as "CTaskDialog" or by its window title.
#pragma once
#include <string>
#include <vector>

#include "mfc/Dialog.h"

#define TDF_ENABLE_HYPERLINKS 0x0001
#define TDF_USE_HICON_MAIN 0x0002
#define TDF_ALLOW_DIALOG_CANCELLATION 0x0008
#define TDF_USE_COMMAND_LINKS 0x0010
#define TDF_POSITION_RELATIVE_TO_WINDOW 0x1000
#define TDCBF_OK_BUTTON 0x0001
#define TDCBF_YES_BUTTON 0x0002
#define TDCBF_NO_BUTTON 0x0004
#define TDCBF_CANCEL_BUTTON 0x0008
#define TDCBF_CLOSE_BUTTON 0x0020
#define TD_WARNING_ICON MAKEINTRESOURCEW(-1)
#define TD_ERROR_ICON MAKEINTRESOURCEW(-2)
#define TD_INFORMATION_ICON MAKEINTRESOURCEW(-3)

class QVMFC_API CTaskDialog : public CDialog {
  DECLARE_DYNAMIC(CTaskDialog)

public:
  enum : UINT {
    kTemplateId = 0x7A00,
    kTitleId = 0x7A01,
    kInstructionId = 0x7A02,
    kContentId = 0x7A03,
    kFooterId = 0x7A04,
    kVerificationId = 0x7A05
  };

  CTaskDialog(const wchar_t* content = L"", const wchar_t* instruction = L"", const wchar_t* title = L"",
              int commonButtons = 0, int options = 0);

  void SetWindowTitle(const wchar_t* text) { m_title = text ? text : L""; }
  void SetMainInstruction(const wchar_t* text) { m_instruction = text ? text : L""; }
  void SetContent(const wchar_t* text) { m_content = text ? text : L""; }
  void SetFooterText(const wchar_t* text) { m_footer = text ? text : L""; }
  void SetMainIcon(HICON icon) { m_mainIcon = icon; }
  void SetMainIcon(LPCWSTR icon) { m_mainIconId = icon; }
  void SetFooterIcon(LPCWSTR icon) { m_footerIconId = icon; }
  void SetOptions(int options) { m_options = options; }
  int GetOptions() const { return m_options; }
  void SetCommonButtons(int buttons) { m_commonButtons = buttons; }
  void AddCommandControl(int id, const wchar_t* caption, bool enabled = true);
  void SetDefaultCommandControl(int id) { m_defaultCommand = id; }
  void SetVerificationCheckboxText(const wchar_t* text) { m_verificationText = text ? text : L""; }
  void SetVerificationCheckbox(bool checked) { m_verified = checked; }
  bool GetVerificationCheckboxState() const { return m_verified; }

  struct CommandLink {
    int id;
    std::wstring caption;
    bool enabled;
  };
  const std::vector<CommandLink>& commandLinks() const { return m_links; }
  const std::wstring& title() const { return m_title; }
  const std::wstring& instruction() const { return m_instruction; }
  const std::wstring& content() const { return m_content; }
  const std::wstring& footer() const { return m_footer; }

  using CDialog::DoModal;
  INT_PTR DoModal(HWND owner);
  std::vector<std::wstring> GetDriverNames() const override;

protected:
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  std::wstring m_title, m_instruction, m_content, m_footer, m_verificationText;
  HICON m_mainIcon = nullptr;
  LPCWSTR m_mainIconId = nullptr;
  LPCWSTR m_footerIconId = nullptr;
  int m_options = 0;
  int m_commonButtons = 0;
  int m_defaultCommand = 0;
  bool m_verified = false;
  std::vector<CommandLink> m_links;
};
