// Asks for one name (of a project, role or directory); OK only while the
// name is not empty.
#pragma once
#include <string>

#include "controls/ZorEditEx.h"
#include "frame/BaseDialog.h"

class CNameInputDlg : public CBaseDialog {
public:
  enum : UINT { kTemplateId = 141, kPrompt = 2055, kNameEdit = 2056 };

  CNameInputDlg(const std::wstring& title, const std::wstring& prompt);

  std::wstring name;

protected:
  bool OnInitDialog() override;
  void OnNameChanged();

  std::wstring m_title, m_prompt;
  CZorEditEx m_edit;

  DECLARE_MESSAGE_MAP()
};

// Runs a name input; false when it is cancelled.
bool AskName(const std::wstring& title, const std::wstring& prompt, std::wstring& name);
