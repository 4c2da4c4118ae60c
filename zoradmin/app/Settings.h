// Settings of the program beyond the login's.
#pragma once
#include <string>

namespace zoradmin {

// The built-in administrator's login name: the setting "Administrator" of
// the section "Settings", "rerir" (the rights library's) by default.
std::wstring administratorName();
// Whether the login name is the administrator's (letter case aside).
bool isAdministrator(const std::wstring& login);

}  // namespace zoradmin
