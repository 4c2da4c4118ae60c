// Bringing a file into the work folder and handing a project file to the
// shell.
#pragma once
#include <string>

#include "win/Window.h"

namespace zorcollab {

// What copyOrImportFile answers.
enum CopyResult : int { kCopyDone = 0, kConversionFailed = 9, kCopyFailed = 11, kSourceMissing = 22 };

// Copies the source file to the target; a drawing of the host's formats
// going to a ".dwx" target is converted by the work area instead.
int copyOrImportFile(const std::wstring& source, const std::wstring& target);

// A file the shell would run as a program or script rather than show.
bool isExecutableFile(const std::wstring& path);

// Opens the file in the program the shell has for it ("edit" when nothing
// opens its type). A file the shell would execute is refused with a
// message and never started; false then.
bool openInShell(HWND owner, const std::wstring& file);

}  // namespace zorcollab
