// The checks of a typed output file path that the section dialogs share.
// "/" and "\" both separate folders; a drive prefix ("C:") is taken only
// at the start.
#pragma once
#include <string>

enum class OutputPathProblem { kNone, kEmpty, kInvalidCharacters, kNoFolder, kFolderMissing, kNoName };

// The first problem of the path, the missing folder checked before the
// missing name when folderFirst is set.
OutputPathProblem outputPathProblem(const std::wstring& path, bool folderFirst);

bool isExistingDirectory(const std::wstring& path);
bool isExistingPath(const std::wstring& path);
