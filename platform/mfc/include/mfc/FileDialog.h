// The file open and save dialogs, headless: nothing is shown; the
// file-dialog driver answers each run as the user would, with the full
// path chosen, or with nothing to cancel (no driver cancels). A chosen
// name without an extension gets the default extension, as the dialog
// adds it.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mfc/Wnd.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000

// The members of the dialog's settings that callers change.
struct OPENFILENAMEW {
  DWORD Flags;
  LPCWSTR lpstrTitle;
};

class QVMFC_API CFileDialog {
public:
  // The filter is MFC's: "text|pattern|text|pattern||".
  CFileDialog(bool openFileDialog, const wchar_t* defaultExtension = nullptr, const wchar_t* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const wchar_t* filter = nullptr,
              CWnd* parent = nullptr);
  virtual ~CFileDialog() = default;

  INT_PTR DoModal();
  std::wstring GetPathName() const { return m_path; }

  bool isOpenDialog() const { return m_open; }
  const std::wstring& defaultExtension() const { return m_defaultExtension; }
  const std::wstring& initialName() const { return m_initialName; }
  // The filter's entries: shown text and pattern.
  const std::vector<std::pair<std::wstring, std::wstring>>& filters() const { return m_filters; }
  std::wstring title() const { return m_ofn.lpstrTitle ? m_ofn.lpstrTitle : L""; }

  OPENFILENAMEW m_ofn{};

private:
  bool m_open;
  std::wstring m_defaultExtension;
  std::wstring m_initialName;
  std::vector<std::pair<std::wstring, std::wstring>> m_filters;
  std::wstring m_path;
};

namespace qvmfc {
// The path the user chooses in the dialog; an empty answer cancels.
using FileDialogDriver = std::function<std::wstring(const CFileDialog& dialog)>;
QVMFC_API void setFileDialogDriver(FileDialogDriver driver);
}  // namespace qvmfc
