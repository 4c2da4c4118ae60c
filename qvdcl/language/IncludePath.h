// Where an include directive's file name points.
#pragma once
#include <string>

namespace DCLNamespace {

// Cleans name (surrounding blanks and double quotes) and looks for the file:
// as given, then in the current directory, then beside the source that
// includes it. Returns whether it was found; name becomes the path found, or
// stays cleaned when none was.
bool resolveIncludePath(std::string& name, const std::string& currentSource);

}  // namespace DCLNamespace
