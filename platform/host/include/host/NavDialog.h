// The host's file dialog for opening and saving files, headless: its
// dialog driver (registered for "CQvUiNavDialog") chooses the files and
// ends it; without a driver it ends cancelled with a notice.
#pragma once
#include <string>
#include <vector>

#include "host/UiDialog.h"

struct CNavFilter {
  std::wstring description;
  std::wstring pattern;  // "*.dxb", several joined by ";"
};

class QVHOST_API CQvUiNavDialog : public CQvUiDialog {
  DECLARE_DYNAMIC(CQvUiNavDialog)

public:
  // forOpen: the chosen files must exist.
  CQvUiNavDialog(const std::wstring& caption, std::vector<CNavFilter> filters, int defaultFilter,
                 const std::wstring& initialFolder, const std::wstring& initialName, bool forOpen,
                 bool confirmReplace, CWnd* parent = nullptr);

  INT_PTR DoModal() override;

  const std::wstring& caption() const { return m_caption; }
  const std::vector<CNavFilter>& filters() const { return m_filters; }
  int defaultFilter() const { return m_defaultFilter; }
  const std::wstring& initialFolder() const { return m_initialFolder; }
  const std::wstring& initialName() const { return m_initialName; }
  bool forOpen() const { return m_forOpen; }
  bool confirmReplace() const { return m_confirmReplace; }

  // The driver's side: the files chosen, under the filter shown last (-1:
  // the default one), and OK pressed; a driver that cancels calls
  // EndDialog(IDCANCEL).
  void chooseFiles(std::vector<std::wstring> paths, int filter = -1);
  // The files chosen when the dialog ended with OK.
  const std::vector<std::wstring>& chosenFiles() const { return m_chosen; }
  // The filter shown when the dialog ended.
  int GetFilterIndex() const { return m_filter; }

private:
  std::wstring m_caption;
  std::vector<CNavFilter> m_filters;
  int m_defaultFilter;
  std::wstring m_initialFolder;
  std::wstring m_initialName;
  bool m_forOpen;
  bool m_confirmReplace;
  std::vector<std::wstring> m_chosen;
  int m_filter;
  bool m_accepted = false;
};
