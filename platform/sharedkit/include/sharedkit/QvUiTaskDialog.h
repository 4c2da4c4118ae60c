// The host's task dialog: a main instruction, content, common buttons,
// command links (buttons with a note, by the caller's ids) and a
// verification check box. DoModal gives the id of the button that ended
// it (IDCLOSE for Close); IDCANCEL when it was cancelled, which the
// options must allow.
#pragma once
#include <string>
#include <vector>

#include "host/UiDialog.h"
#include "sharedkit/Export.h"

#define TDCBF_OK_BUTTON 0x0001
#define TDCBF_YES_BUTTON 0x0002
#define TDCBF_NO_BUTTON 0x0004
#define TDCBF_CANCEL_BUTTON 0x0008
#define TDCBF_CLOSE_BUTTON 0x0020
#define TDF_ALLOW_DIALOG_CANCELLATION 0x0008
#define TDF_USE_COMMAND_LINKS 0x0010
#define TDF_USE_COMMAND_LINKS_NO_ICON 0x0020
#define IDCLOSE 8
#define IDYES 6
#define IDNO 7

class QVSHAREDKIT_API CQvUiTaskDialog : public CQvUiDialog {
  DECLARE_DYNAMIC(CQvUiTaskDialog)

public:
  enum : UINT { kTemplateId = 61012, kInstructionId = 1001, kVerificationId = 1002, kContentId = 1003 };

  CQvUiTaskDialog();

  void SetMainInstruction(const wchar_t* text);
  void SetContent(const wchar_t* text);
  void SetWindowTitle(const wchar_t* text);
  void SetCommonButtons(int buttons);
  void SetOptions(int options);
  void SetWidth(int width);
  void SetVerificationCheckboxText(const wchar_t* text);
  void SetVerificationCheckbox(bool checked);
  // A command link; pressing it ends the dialog with its id.
  void AddCommandControl(int id, const wchar_t* text, const wchar_t* note = nullptr);

  using CQvUiDialog::DoModal;
  // Runs owned by the window (null: no owner).
  INT_PTR DoModal(HWND owner);
  bool GetVerificationCheckboxState() const { return m_verified; }

protected:
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  struct CommandLink {
    int id;
    std::wstring text, note;
  };
  std::vector<CommandLink> m_links;
  std::wstring m_instruction, m_content, m_title, m_verificationText;
  int m_buttons = TDCBF_OK_BUTTON, m_options = 0, m_width = 0;
  bool m_verified = false;
};
