/*
 * Builds the registry path under the current profile and hands the reading and writing to
 * CTvThrDimenComnFun.
 */
#include "core/ProfileValues.h"

#include <string>

#include "sharedkit/EdRegistry.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

bool keyPath(const wchar_t* subKey, std::wstring& path) {
  // Zero means success here; with another result the callers skip the registry altogether.
  if (CTvThrDimenComnFun::GetCurrentRegistryPath(path) != 0)
    return false;
  if (subKey)
    path += std::wstring(L"\\") + subKey;
  return true;
}

}  // namespace

DWORD profileValue(const wchar_t* name, const wchar_t* subKey) {
  std::wstring path;
  DWORD value = 0;
  // When the path can't be built, value keeps its initial 0.
  if (keyPath(subKey, path))
    CTvThrDimenComnFun::ReadCurSetupParamFromReg(path.c_str(), name, value);
  return value;
}

void setProfileValue(const wchar_t* name, int value, const wchar_t* subKey) {
  std::wstring path;
  CQvEdRegistry key;
  if (keyPath(subKey, path))
    CTvThrDimenComnFun::WriteCurSetupParamToReg(key, path.c_str(), name, value);
}
