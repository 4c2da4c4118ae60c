/*
 * Names the first thing wrong with a typed output path. outputPathProblem checks the text first
 * and asks the disk only about the folder part; both disk checks turn "\" into "/" and answer
 * false when the lookup fails.
 */
#include "sections/OutputPath.h"

#include <filesystem>
#include <system_error>

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::filesystem::path hostPath(std::wstring text) {
  for (wchar_t& c : text)
    if (c == L'\\')
      c = L'/';
  return std::filesystem::path(text);
}

}  // namespace

bool isExistingDirectory(const std::wstring& path) {
  std::error_code error;
  // An empty path means the root: "\a.dwg" leaves "" once it is cut at its last separator.
  return std::filesystem::is_directory(hostPath(path.empty() ? L"/" : path), error);
}

bool isExistingPath(const std::wstring& path) {
  std::error_code error;
  return std::filesystem::exists(hostPath(path), error);
}

OutputPathProblem outputPathProblem(const std::wstring& path, bool folderFirst) {
  if (path.empty())
    return OutputPathProblem::kEmpty;
  if (path.find_first_of(L"|<>?;*") != std::wstring::npos)
    return OutputPathProblem::kInvalidCharacters;
  size_t separator = std::wstring::npos;
  for (size_t i = 0; i < path.size(); ++i)
    if (isSeparator(path[i]))
      separator = i;
  const size_t colon = path.rfind(L':');
  // Only a last colon at index 1 passes: "C:\a.dwg" does, while "C:\a:b.dwg" has its last colon at
  // 4 and is refused.
  if (path[0] == L':' || (colon != std::wstring::npos && colon > 1))
    return folderFirst ? OutputPathProblem::kInvalidCharacters : OutputPathProblem::kNoFolder;
  if (separator == std::wstring::npos)
    return OutputPathProblem::kNoFolder;
  const bool noName = separator + 1 == path.size();
  const bool folderMissing = !isExistingDirectory(path.substr(0, separator));
  if (folderFirst && folderMissing)
    return OutputPathProblem::kFolderMissing;
  if (noName)
    return OutputPathProblem::kNoName;
  return folderMissing ? OutputPathProblem::kFolderMissing : OutputPathProblem::kNone;
}
