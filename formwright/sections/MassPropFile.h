// The name of MASSPROP's report file: the default beside the drawing, the
// name typed on the command line completed against it, and the rule that
// typed and chosen names must pass. Both "\" and "/" separate folders;
// completed paths use "/".
#pragma once
#include <string>

// The drawing's file name with the extension ".mpr"; a drawing with no
// folder (never saved) puts it in the documents folder. Empty when that
// folder can't be found.
std::wstring defaultMassPropPath(const std::wstring& drawingName);

// Whether the text can be a file name: none of * < > ? |, double quotes
// only around the whole text, at most one ":" and that before a separator,
// and no two separators in a row after the start.
bool isValidMassPropName(const std::wstring& text);

struct MassPropName {
  // RTNORM with path and displayName; RTERROR with the text to report as
  // an invalid name (badName).
  int status = 0;
  std::wstring path, displayName, badName;
};

// Completes a typed name (not "~" nor empty: the caller handles those).
MassPropName completeMassPropName(const std::wstring& typed, const std::wstring& defaultPath);

// The parts of a path as the host splits them: drive ("C:"), folder with
// its trailing separator, file name and extension (with its ".").
struct PathParts {
  std::wstring drive, folder, name, extension;
};
PathParts splitMassPropPath(const std::wstring& path);
