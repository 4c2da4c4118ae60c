#include "app/Settings.h"

#include <cwctype>

#include "mfc/WinApp.h"

namespace zoradmin {

std::wstring administratorName() {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(L"Settings", L"Administrator", L"rerir") : L"rerir";
}

bool isAdministrator(const std::wstring& login) {
  const std::wstring admin = administratorName();
  if (admin.size() != login.size())
    return false;
  for (size_t i = 0; i < admin.size(); ++i)
    if (towlower(admin[i]) != towlower(login[i]))
      return false;
  return true;
}

}  // namespace zoradmin
