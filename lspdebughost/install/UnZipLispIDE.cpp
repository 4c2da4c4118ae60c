/*
 * Finds the package beside the running program and the editor's extension folder under the user
 * profile, then replaces the installed copy with the packaged one. Both folders are fixed at
 * construction and end with a separator, so paths are made by plain appending. An empty folder
 * string means it could not be determined, which the removal and the package check test for.
 */
#include "install/UnZipLispIDE.h"

#include <vector>

#include "install/ArchiveReader.h"
#include "win/Environment.h"
#include "win/File.h"
#include "win/Module.h"
#include "win/Shell.h"

namespace {

const wchar_t kExtensionId[] = L"orbelsoft.orbellisp";
const DWORD kProfileSize = 2048;

bool exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring makeExtensionsFolder() {
  std::vector<wchar_t> profile(kProfileSize);
  DWORD length = GetEnvironmentVariableW(L"userprofile", profile.data(), kProfileSize);
  // Zero means the variable is unset or empty; 2048 or more means the buffer was too small and
  // holds no usable path.
  if (length == 0 || length >= kProfileSize)
    return std::wstring();
  std::wstring folder = std::wstring(profile.data()) + L"\\.vscode\\";
  if (!exists(folder))
    CreateDirectoryW(folder.c_str(), nullptr);
  folder += L"extensions\\";
  if (!exists(folder))
    CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

std::wstring programFolder() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH - 1)
    return std::wstring();  // a cut path would name another folder
  std::wstring full(path, length);
  size_t last = full.find_last_of(L"\\/");
  // The separator is kept: C:\App\host.exe gives C:\App\, to which packagePath() appends the file
  // name.
  return last == std::wstring::npos ? std::wstring() : full.substr(0, last + 1);
}

}  // namespace

CQvUnZipLispIDE::CQvUnZipLispIDE() : hostFolder(programFolder()), extensionsFolder(makeExtensionsFolder()) {}

CQvUnZipLispIDE::CQvUnZipLispIDE(std::wstring host, std::wstring extensions)
    : hostFolder(std::move(host)), extensionsFolder(std::move(extensions)) {}

void CQvUnZipLispIDE::removeInstalledExtension() {
  if (extensionsFolder.empty())
    return;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((extensionsFolder + L"\\*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return;
  do {
    std::wstring name = found.cFileName;
    if (name.find(kExtensionId) == std::wstring::npos)
      continue;
    std::wstring paths = extensionsFolder + name;
    paths.push_back(L'\0');  // the list ends with two zeros
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = paths.c_str();
    // The flags keep the shell from asking or reporting anything, which would stall the run;
    // without an undo flag the copy is not kept for recovery.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
    SHFileOperationW(&operation);
    break;
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

bool CQvUnZipLispIDE::hasPackage() const {
  return !hostFolder.empty() && exists(packagePath());
}

bool CQvUnZipLispIDE::reinstall() {
  removeInstalledExtension();
  return hasPackage() && extractArchive(packagePath(), extensionsFolder);
}

// Unpacks over whatever is there; unlike reinstall() it deletes no earlier copy first.
bool CQvUnZipLispIDE::install() {
  return extractArchive(packagePath(), extensionsFolder);
}
