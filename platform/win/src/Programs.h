// The programs that the shell started from this process.
#pragma once
#include <string>

#include "win/Types.h"

namespace qvwin {
// Starts the program with the arguments; its window is made unless the
// show command hides it. Returns the process handle, or null with the
// last error set (ERROR_FILE_NOT_FOUND when there is no such program).
HANDLE startProgram(const std::wstring& file, const std::wstring& parameters, int showCommand);
// Forgets programs that have ended (and their windows).
void refreshPrograms();
}  // namespace qvwin
