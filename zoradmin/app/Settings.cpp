/*
 * Looks the administrator's name up in the application's profile at each call; the default also
 * serves when there is no application object.
 */
#include "app/Settings.h"

#include "app/Texts.h"
#include "mfc/WinApp.h"

namespace zoradmin {

std::wstring administratorName() {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(L"Settings", L"Administrator", L"rerir") : L"rerir";
}

bool isAdministrator(const std::wstring& login) {
  return sameIgnoringCase(administratorName(), login);
}

}  // namespace zoradmin
