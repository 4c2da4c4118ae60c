/*
 * Works out where the report file goes by handling text, apart from one lookup of the documents
 * folder; no file is opened or created. The default path is made from the drawing's name. A typed
 * name is checked, split into parts, given the parts it lacks from that default, and joined again
 * with forward slashes and ".mpr". The check has to come before the completion, which relies on
 * its rules for quotes, colons and separators.
 */
#include "sections/MassPropFile.h"

#include <cwchar>
#include <cwctype>

#include "host/ResBuf.h"
#include "win/Com.h"
#include "win/Shell.h"

namespace {

bool isSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// Empty text counts as blank, so an empty typed name is turned away along with one of spaces.
bool isBlank(const std::wstring& text) {
  for (wchar_t c : text)
    if (!std::iswspace(c))
      return false;
  return true;
}

// A dot counts only after the last separator, so a dotted folder survives: "C:/v1.2/plan" becomes
// "C:/v1.2/plan.mpr", and "C:/v1.2/plan.dwg" loses just ".dwg".
std::wstring withMprExtension(const std::wstring& path) {
  const size_t dot = path.rfind(L'.');
  const size_t separator = path.find_last_of(L"\\/");
  if (dot != std::wstring::npos && (separator == std::wstring::npos || dot > separator))
    return path.substr(0, dot) + L".mpr";
  return path + L".mpr";
}

}  // namespace

// Nothing is dropped or changed: the four parts joined in order give the path back. The last dot
// starts the extension, so "C:/a/b.c.dwg" splits into "C:", "/a/", "b.c" and ".dwg".
PathParts splitMassPropPath(const std::wstring& path) {
  PathParts parts;
  std::wstring rest = path;
  if (rest.size() >= 2 && rest[1] == L':' && std::iswalpha(rest[0])) {
    parts.drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  const size_t separator = rest.find_last_of(L"\\/");
  if (separator != std::wstring::npos) {
    parts.folder = rest.substr(0, separator + 1);
    rest = rest.substr(separator + 1);
  }
  const size_t dot = rest.rfind(L'.');
  if (dot != std::wstring::npos) {
    parts.extension = rest.substr(dot);
    rest = rest.substr(0, dot);
  }
  parts.name = rest;
  return parts;
}

std::wstring defaultMassPropPath(const std::wstring& drawingName) {
  std::wstring path = drawingName.empty() ? std::wstring(L"Drawing1.dwg") : drawingName;
  if (path.find_first_of(L"\\/") == std::wstring::npos) {
    wchar_t documents[MAX_PATH] = L"";
    if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents) != S_OK)
      return std::wstring();
    path = std::wstring(documents) + L"/" + path;
  }
  return withMprExtension(path);
}

bool isValidMassPropName(const std::wstring& text) {
  if (text.find_first_of(L"*<>?|") != std::wstring::npos)
    return false;
  // A lone quote is both first and last character, so it passes this loop; it fails below because
  // closes needs at least two characters.
  const size_t last = text.empty() ? 0 : text.size() - 1;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == L'"' && i != 0 && i != last)
      return false;
  const bool opens = !text.empty() && text.front() == L'"';
  const bool closes = text.size() > 1 && text.back() == L'"';
  if (opens != closes)
    return false;
  // "C:/a" passes, while "C:a", "C:" and "C:/a:/b" fail.
  const size_t colon = text.find(L':');
  if (colon != std::wstring::npos &&
      (text.find(L':', colon + 1) != std::wstring::npos || colon + 1 >= text.size() || !isSeparator(text[colon + 1])))
    return false;
  // A network path may open with two separators; nowhere else.
  for (size_t i = opens ? 2 : 1; i + 1 < text.size(); ++i)
    if (isSeparator(text[i]) && isSeparator(text[i + 1]))
      return false;
  return true;
}

MassPropName completeMassPropName(const std::wstring& typed, const std::wstring& defaultPath) {
  MassPropName result;
  if (isBlank(typed) || !isValidMassPropName(typed)) {
    result.status = RTERROR;
    result.badName = typed;
    return result;
  }
  std::wstring text = typed;
  if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"')
    text = text.substr(1, text.size() - 2);
  const PathParts typedParts = splitMassPropPath(text);
  result.displayName = typedParts.folder.empty() ? typedParts.name + L".mpr"
                                                 : typedParts.drive + typedParts.folder + typedParts.name + L".mpr";
  // A folder alone, such as "C:/out/", names no file and is refused, as is a bare pair of quotes.
  if (typedParts.name.empty() && typedParts.extension.empty()) {
    result.status = RTERROR;
    result.badName = typedParts.drive + typedParts.folder + L".mpr";
    return result;
  }
  const PathParts base = splitMassPropPath(defaultPath);
  PathParts made = typedParts;
  const std::wstring& folder = typedParts.folder;
  // With "C:/work/Plan.mpr" as the default, "a" becomes "C:/work/a.mpr", "out/a" becomes
  // "C:/work/out/a.mpr" and "/a" becomes "C:/a.mpr". A network path keeps its own root and takes
  // no drive.
  if (made.drive.empty()) {
    const bool network = folder.size() >= 2 && isSeparator(folder[0]) && isSeparator(folder[1]);
    if (!network) {
      made.drive = base.drive;
      if (folder.empty())
        made.folder = base.folder;
      else if (!isSeparator(folder[0]))
        made.folder = base.folder.empty() || isSeparator(base.folder.back()) ? base.folder + folder
                                                                             : base.folder + L"/" + folder;
    }
  } else if (!folder.empty() && !isSeparator(folder[0])) {
    made.folder = L"/" + folder;
  } else if (folder.empty()) {
    made.folder = L"/";
  }
  if (made.folder.empty() || !isSeparator(made.folder.back()))
    made.folder += L"/";
  for (wchar_t& c : made.folder)
    if (c == L'\\')
      c = L'/';
  // A foreign extension stays as part of the name: "plan.v2" ends as "plan.v2.mpr", but "plan.MPR"
  // as "plan.mpr".
  if (!made.extension.empty() && wcscasecmp(made.extension.c_str(), L".mpr") != 0)
    made.name += made.extension;
  // Typing just ".mpr" gets here: it splits into an extension without a name, so the default's
  // name is used.
  if (made.name.empty())
    made.name = base.name;
  result.path = made.drive + made.folder + made.name + L".mpr";
  result.status = RTNORM;
  return result;
}
