/*
 * Backs module loading, partial menus and menu macros for the host. Module calls turn a path into
 * a QvHost request and answer RTNORM or RTERROR, and the start-up loader feeds the same QvHost
 * call from a text file. Partial menus are parsed into one process-wide map keyed by group name,
 * which the loaded-group query reads and the unload call empties. A macro is split into whole
 * input lines that go to the front of the console's queue, ahead of input already waiting there.
 */
#include "host/Applications.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/Console.h"
#include "host/Host.h"
#include "host/ResBuf.h"
#include "oda/OdString.h"
#include "oda/RxDynamicLinker.h"
#include "win/Home.h"
#include "win/Text.h"

namespace {

// Keys have gone through upper(), so a lookup must do the same or it misses the group.
std::map<std::wstring, std::vector<std::wstring>>& menuGroups() {
  static std::map<std::wstring, std::vector<std::wstring>> groups;
  return groups;
}

std::wstring upper(const std::wstring& text) {
  return OdString(text).makeUpper().str();
}

// The \r is in the set because getline stops at \n and leaves it on lines from CRLF files. Text of
// nothing but blanks gives an empty string.
std::wstring trimmed(const std::wstring& text) {
  size_t first = text.find_first_not_of(L" \t\r");
  size_t last = text.find_last_not_of(L" \t\r");
  return first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
}

// A file that can't be opened and an empty one both give no lines; read tells them apart.
std::vector<std::wstring> fileLines(const std::string& path, bool& read) {
  std::ifstream in(path);
  read = static_cast<bool>(in);
  std::vector<std::wstring> lines;
  std::string line;
  while (std::getline(in, line))
    lines.push_back(qvwin::wide(line));
  return lines;
}

}  // namespace

int qvedArxLoad(const wchar_t* path) {
  return path && *path && QvHost::instance().loadModule(path) ? RTNORM : RTERROR;
}

int qvedArxUnload(const wchar_t* path) {
  return path && *path && QvHost::instance().unloadModule(path) ? RTNORM : RTERROR;
}

int qvhostLoadStartupModules() {
  bool read = false;
  std::vector<std::wstring> lines = fileLines(qvwin::homeFolder() + "/startup", read);
  int loaded = 0;
  for (const std::wstring& line : lines) {
    std::wstring module = trimmed(line);
    // The line is trimmed first, so an indented # still marks a comment.
    if (module.empty() || module[0] == L'#')
      continue;
    // A module that fails is reported and the loop goes on, so the result counts successes only.
    if (QvHost::instance().loadModule(module.c_str()))
      ++loaded;
    else
      QvHostConsole::instance().print(L"\nCan't load the start-up module " + module + L".");
  }
  return loaded;
}

int qvedIsMenuGroupLoaded(const wchar_t* group) {
  return group && menuGroups().count(upper(group)) ? 1 : 0;
}

int qvedLoadPartialMenu(const wchar_t* path) {
  bool read = false;
  std::vector<std::wstring> lines = path ? fileLines(qvwin::localPath(path), read) : std::vector<std::wstring>();
  const std::wstring key = L"MENUGROUP=";
  // The MENUGROUP= key must match in case, unlike the group name after it. A null path also ends
  // here, because read is still false.
  if (!read || lines.empty() || trimmed(lines[0]).compare(0, key.size(), key) != 0)
    return RTERROR;
  std::wstring group = upper(trimmed(trimmed(lines[0]).substr(key.size())));
  // A second load of the same group is refused, so the items of the first one stay as they were.
  if (group.empty() || menuGroups().count(group))
    return RTERROR;
  std::vector<std::wstring>& items = menuGroups()[group];
  for (size_t i = 1; i < lines.size(); ++i)
    if (!trimmed(lines[i]).empty())
      items.push_back(trimmed(lines[i]));
  return RTNORM;
}

void qvhostUnloadMenus() {
  menuGroups().clear();
}

// A space or semicolon acts as Enter, even with nothing before it, which queues an empty line. So
// "^C^C_line;" becomes "^C", "^C", "_line".
int qvedMenuMacro(const wchar_t* macro, int) {
  if (!macro)
    return RTERROR;
  std::vector<std::wstring> inputs;
  std::wstring current;
  bool pending = false;  // something since the last Enter
  const std::wstring text = macro;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'^' && i + 1 < text.size()) {
      wchar_t control = static_cast<wchar_t>(towupper(text[++i]));
      if (control == L'C') {
        // Unfinished text is queued ahead of the cancel: "ab^Cd" gives "ab", "^C", "d".
        if (pending)
          inputs.push_back(current);
        inputs.push_back(L"^C");
        current.clear();
        pending = false;
      }
      // Other control letters are dropped with their caret. A caret that ends the macro never gets
      // here and is kept as text.
      continue;
    }
    if (c == L' ' || c == L';') {
      inputs.push_back(current);
      current.clear();
      pending = false;
    } else if (c == L'"') {
      // Blanks and semicolons inside quotes are kept as text. Without a closing quote the rest of
      // the macro is taken, and i moves to the end to stop the loop.
      size_t end = text.find(L'"', i + 1);
      current += text.substr(i + 1, end == std::wstring::npos ? std::wstring::npos : end - i - 1);
      i = end == std::wstring::npos ? text.size() : end;
      pending = true;
    } else if (c != L'\\') {
      current += c;
      pending = true;
    }
  }
  if (pending)
    inputs.push_back(current);
  QvHostConsole::instance().pushFront(inputs);
  return RTNORM;
}
