#include "host/UiDialog.h"

#include "host/Console.h"
#include "host/Host.h"
#include "host/ResBuf.h"
#include "win/Registry.h"
#include "win/Text.h"

IMPLEMENT_DYNAMIC(CQdUiBaseDialog, CDialog)
IMPLEMENT_DYNAMIC(CQdUiDialog, CQdUiBaseDialog)
IMPLEMENT_DYNAMIC(CQvUiDialog, CQdUiDialog)

CWnd* qvedGetQvadFrame() {
  return QvHost::instance().mainFrame();
}

std::wstring CQdUiDialog::dialogDataKey(const wchar_t* dialogClass) {
  return std::wstring(qvrxProductKey()) + L"\\DialogData\\" + dialogClass;
}

bool CQdUiDialog::GetDialogData(const wchar_t* name, DWORD& value) const {
  HKEY key = nullptr;
  const std::wstring path = dialogDataKey(dataName().c_str());
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD read = 0, type = REG_NONE, size = sizeof read;
  const bool found = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) ==
                         ERROR_SUCCESS &&
                     type == REG_DWORD;
  RegCloseKey(key);
  if (found)
    value = read;
  return found;
}

bool CQdUiDialog::SetDialogData(const wchar_t* name, DWORD value) {
  HKEY key = nullptr;
  const std::wstring path = dialogDataKey(dataName().c_str());
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const bool written =
      RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
  RegCloseKey(key);
  return written;
}

std::wstring CQdUiDialog::dataName() const {
  return m_dialogName.empty() ? qvwin::wide(GetRuntimeClass()->m_lpszClassName) : m_dialogName;
}

std::vector<std::wstring> CQdUiDialog::GetDriverNames() const {
  std::vector<std::wstring> names = CQdUiBaseDialog::GetDriverNames();
  if (!m_dialogName.empty())
    names.insert(names.begin(), m_dialogName);
  return names;
}

int qvedHelp(const wchar_t*, const wchar_t* topic, int) {
  QvHostConsole::instance().print(std::wstring(L"\nHelp: ") + (topic ? topic : L""));
  return RTNORM;
}
