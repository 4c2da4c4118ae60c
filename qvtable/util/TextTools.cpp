/*
 * Helpers for names, paths, files, number text and code pages, which keep no state between calls.
 * The path functions turn slashes into backslashes and compare paths part by part through
 * components, which rests on splitText. makeRelativePath and resolveRelativePath belong together:
 * both treat the last part of the base as a file name, so what the first produces the second can
 * turn back into a full path. getPathRoot gives both their test for an absolute path.
 */
#include "util/TextTools.h"

#include <unistd.h>
#include <sys/stat.h>

#include <ctime>
#include <cwchar>
#include <cwctype>

#include "core/MessageDlg.h"
#include "core/ResText.h"
#include "host/DocManager.h"
#include "host/SysVars.h"
#include "mfc/Dc.h"
#include "win/CodePage.h"
#include "win/FileAttributes.h"
#include "win/Gdi.h"
#include "win/Shell.h"
#include "win/Text.h"

namespace TableCmdUtil {

const wchar_t kForbiddenNameChars[] = L"\\<>/?\":;*|,=`";

namespace {

std::wstring backslashed(const OdString& path) {
  std::wstring text = path.str();
  for (wchar_t& c : text)
    if (c == L'/')
      c = L'\\';
  return text;
}

bool pathExistsAt(const std::wstring& path) {
  return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> components(const std::wstring& path) {
  std::vector<OdString> parts;
  // Empty parts are kept, so "\\srv\x" gives "", "", "srv" and "x"; blanks at the end of the path
  // are dropped.
  splitText(path, L"\\", parts, true);
  std::vector<std::wstring> out;
  for (const OdString& part : parts)
    out.push_back(part.str());
  return out;
}

}  // namespace

OdString trimmed(const OdString& text) {
  const std::wstring& s = text.str();
  size_t first = s.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos)
    return OdString();
  // The search from the end cannot fail here, as a non-blank character has been found.
  return s.substr(first, s.find_last_not_of(L" \t\r\n") - first + 1);
}

bool checkNameChars(const OdString& name, const wchar_t* caption) {
  // False means the name is usable. True means it was refused and the user has been told; an empty
  // name is refused too.
  if (!name.isEmpty() && name.str().find_first_of(kForbiddenNameChars) == std::wstring::npos)
    return false;
  std::wstring second = L"Following characters are not supported\n ";
  second += kForbiddenNameChars;
  showCloseMessage(caption ? caption : L"", tableText(10907, L"Name contains unsupported characters.").str(),
                   tableText(10908, second.c_str()).str());
  return true;
}

OdString getPathRoot(const OdString& path, bool mustExist) {
  std::wstring text = path.str();
  if (text.empty() || (mustExist && !pathExistsAt(text)))
    return OdString();
  // The root is given without its punctuation: "C:\a" gives "C", and "\\srv\share" gives "srv".
  size_t colon = text.find(L':');
  if (colon != std::wstring::npos)
    return text.substr(0, colon);
  if (text.compare(0, 2, L"\\\\") == 0) {
    size_t next = text.find(L'\\', 2);
    if (next != std::wstring::npos && next > 2)
      return text.substr(2, next - 2);
    return OdString();
  }
  // The host's own absolute paths start at the root of its one file system.
  if (text[0] == L'\\' || text[0] == L'/')
    return L"\\";
  // An empty root is how the callers recognise a relative path.
  return OdString();
}

bool splitFilePath(const OdString& path, OdString& folder, OdString& name) {
  std::wstring text = backslashed(path);
  size_t last = text.rfind(L'\\');
  if (last == std::wstring::npos)
    return false;
  // The folder comes without its last separator: "a/b/c.txt" gives "a\b" and "c.txt". Without a
  // separator both outputs stay untouched.
  folder = text.substr(0, last);
  name = text.substr(last + 1);
  return true;
}

OdString makeRelativePath(const OdString& base, const OdString& target) {
  OdString targetRoot = getPathRoot(target, false);
  // A target without a root is taken as relative already and handed back. The empty results below
  // mean that no relative path could be made.
  if (targetRoot.isEmpty())
    return target;
  OdString baseRoot = getPathRoot(base, false);
  if (base.isEmpty() || baseRoot.isEmpty() || baseRoot.iCompare(targetRoot) != 0)
    return OdString();
  std::vector<std::wstring> from = components(backslashed(base)), to = components(backslashed(target));
  size_t shorter = std::min(from.size(), to.size());
  size_t i = 0;
  while (i < shorter && OdString(from[i]).iCompare(to[i].c_str()) == 0)
    ++i;
  // One path is wholly contained in the other, so no part is left to tell them apart.
  if (i == shorter)
    return OdString();
  // Counts the base's parts after the common start, its file name included. For "C:\a\b\x.dwg" and
  // "C:\a\c\t.xls" two parts agree, up is 2, and the loop adds one "..\" before "c\t.xls". When up
  // is 1 the target lies below the base's own folder and gets ".\".
  size_t up = from.size() - i;
  std::wstring result;
  if (up == 1)
    result = L".\\";
  else
    for (size_t k = 1; k < up; ++k)
      result += L"..\\";
  for (size_t k = i; k < to.size(); ++k)
    result += (k > i ? L"\\" : L"") + to[k];
  return result;
}

OdString resolveRelativePath(const OdString& base, const OdString& relative) {
  if (base.isEmpty() || relative.isEmpty() || !pathExistsAt(base.str()))
    return OdString();
  // An existing absolute path needs no base. Past this point only text starting with a dot is
  // accepted, the form makeRelativePath gives.
  if (pathExistsAt(relative.str()) && !getPathRoot(relative, false).isEmpty())
    return relative;
  if (relative.getAt(0) != L'.')
    return OdString();
  std::vector<std::wstring> parts = components(backslashed(relative));
  if (parts.size() < 2)
    return OdString();
  size_t up = 0;
  for (const std::wstring& part : parts)
    up += part == L"..";
  std::vector<std::wstring> baseParts = components(backslashed(base));
  if (baseParts.size() < up + 1)
    return OdString();
  std::wstring result;
  // Drops the base's file name and one folder for each "..". With "C:\a\b\x.dwg" and "..\c\t.xls",
  // up is 1, so "C:" and "a" are kept and the result is "C:\a\c\t.xls". The result is not checked
  // for existence.
  for (size_t k = 0; k + up + 1 < baseParts.size(); ++k)
    result += baseParts[k] + L"\\";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (parts[k] == L"." || parts[k] == L"..")
      continue;
    result += parts[k];
    if (k + 1 < parts.size())
      result += L"\\";
  }
  return result;
}

OdString getDrawingFileName() {
  QvApDocument* document = qvDocManagerPtr() ? qvDocManagerPtr()->curDocument() : nullptr;
  return document ? document->database()->getFilename() : OdString();
}

bool isDrawingSaved() {
  resbuf rb{};
  // The type is tested before the value because resval is a union, and rint is meaningful only for
  // RTSHORT.
  return qvedGetVar(L"DWGTITLED", &rb) == RTNORM && rb.restype == RTSHORT && rb.resval.rint == 1;
}

bool pathExists(const OdString& path) {
  return pathExistsAt(path.str());
}

bool openFileInShell(const wchar_t* path) {
  if (!path)
    return false;
  std::wstring file = backslashed(path);
  // A drawing's link may name any file; only workbooks are handed to the
  // program the shell associates with them.
  size_t dot = file.find_last_of(L'.');
  size_t slash = file.find_last_of(L'\\');
  // A dot before the last backslash belongs to a folder, so "C:\a.b\file" has no extension.
  std::wstring extension = dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)
                             ? std::wstring()
                             : file.substr(dot + 1);
  for (wchar_t& c : extension)
    c = static_cast<wchar_t>(std::towlower(c));
  if (extension != L"xls" && extension != L"xlsx" && extension != L"csv")
    return false;
  if (!pathExistsAt(file))
    return false;
  ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // True says that the request was passed on, not that a program opened the file.
  return true;
}

void getFileTimeStamp(const wchar_t* path, OdString& out) {
  out = OdString();
  if (!path || !*path)
    return;
  struct stat status {};
  std::string local = qvwin::localPath(path);
  // Only a readable regular file gets a stamp; for a folder or a missing file the result stays
  // empty.
  if (stat(local.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || access(local.c_str(), R_OK) != 0)
    return;
  std::tm time{};
  localtime_r(&status.st_mtim.tv_sec, &time);
  wchar_t text[32];
  // tm_year counts from 1900 and tm_mon from 0, hence the additions. Nanoseconds divided by
  // 1000000 give three digits of milliseconds, 17 characters in all.
  swprintf(text, 32, L"%.4d%.2d%.2d%.2d%.2d%.2d%.3d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
           time.tm_hour, time.tm_min, time.tm_sec, static_cast<int>(status.st_mtim.tv_nsec / 1000000));
  out = text;
}

bool isNonOfficeDocFile(const wchar_t* path) {
  if (!path || !*path)
    return false;
  std::wstring text = path;
  size_t slash = text.find_last_of(L"\\/");
  // A path without a folder or an extension also gives false, so false alone does not mean an
  // Office document.
  if (slash == std::wstring::npos)
    return false;
  std::wstring name = text.substr(slash + 1);
  size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos)
    return false;
  std::wstring extension = name.substr(dot + 1);
  for (const wchar_t* office : {L"doc", L"docx", L"ppt", L"pptx", L"pub"})
    if (extension == office)
      return false;
  return true;
}

OdString filled(const OdString& pattern, std::initializer_list<OdString> values) {
  std::wstring out;
  auto next = values.begin();
  const std::wstring& text = pattern.str();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%' && i + 1 < text.size() && (text[i + 1] == L'd' || text[i + 1] == L's')) {
      // Values are used in order whichever letter follows the "%". Placeholders beyond the last
      // value vanish and surplus values are ignored: "%d of %s" with just "3" gives "3 of ".
      // Inserted values are not searched again.
      if (next != values.end())
        out += (next++)->str();
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

OdString replaceAll(const OdString& text, const OdString& find, const OdString& replacement) {
  std::wstring result = text.str();
  // The search below restarts at the beginning after each replacement, so a replacement containing
  // the searched text would never let it end.
  if (find == replacement || find.isEmpty() || replacement.str().find(find.str()) != std::wstring::npos)
    return result;
  size_t at = 0;
  // Restarting also catches matches a replacement has just formed: replacing two blanks by one
  // shrinks a run of four to a single blank.
  while ((at = result.find(find.str())) != std::wstring::npos)
    result.replace(at, static_cast<size_t>(find.getLength()), replacement.str());
  return result;
}

void splitText(const OdString& source, const OdString& separator, std::vector<OdString>& parts, bool trimRight) {
  parts.clear();
  std::wstring text = source.str();
  if (trimRight) {
    size_t last = text.find_last_not_of(L" \t");
    text.resize(last == std::wstring::npos ? 0 : last + 1);
  }
  // Text without the separator is one part, and empty text gives none. Once a separator occurs,
  // empty parts count: "a,,b," gives "a", "", "b" and "".
  if (separator.isEmpty() || text.find(separator.str()) == std::wstring::npos) {
    if (!text.empty())
      parts.push_back(text);
    return;
  }
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator.str(), start);
    parts.push_back(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
    if (at == std::wstring::npos)
      return;
    start = at + static_cast<size_t>(separator.getLength());
  }
}

int countColons(const wchar_t* text) {
  int count = 0;
  // The pointer is tested first, so null counts as no colons.
  for (const wchar_t* c = text; c && *c; ++c)
    count += *c == L':';
  return count;
}

bool isAllDigits(const wchar_t* text) {
  if (!text || !*text)
    return false;
  for (const wchar_t* c = text; *c; ++c)
    if (*c < L'0' || *c > L'9')
      return false;
  return true;
}

void decrementNumbersInText(OdString& text) {
  // A reference into the caller's text, so the result is built aside and assigned only at the end.
  const std::wstring& s = text.str();
  std::wstring out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] < L'0' || s[i] > L'9') {
      out += s[i++];
      continue;
    }
    size_t start = i;
    while (i < s.size() && s[i] >= L'0' && s[i] <= L'9')
      ++i;
    std::wstring digits = s.substr(start, i - start);
    // Eighteen digits always fit a 64-bit number; longer runs are copied as they are. "A1:B10"
    // becomes "A0:B9", "0" becomes "-1", and leading zeros are lost, "007" giving "6".
    out += digits.size() > 18 ? digits : std::to_wstring(std::stoll(digits) - 1);
  }
  text = out;
}

std::string toAnsiString(const wchar_t* text) {
  if (!text || std::wcslen(text) > 1073741822)
    return std::string();
  // With length -1 the size includes the terminator, which the last resize removes again.
  int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0)
    return std::string();
  std::string out(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), size, nullptr, nullptr) <= 0)
    return std::string();
  out.resize(static_cast<size_t>(size) - 1);
  return out;
}

OdString toWideString(const std::string& text) {
  // Reading stops at the first null character, so anything after one inside the text is not
  // converted.
  int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (size <= 0)
    return OdString();
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), size);
  out.resize(static_cast<size_t>(size) - 1);
  return out;
}

int getTextWidth(CDC* dc, const OdString& text) {
  if (!dc || text.isEmpty())
    return 0;
  SIZE size{};
  // Measured in the font selected into the context at the time, so callers select theirs first; a
  // failed measurement counts as 0.
  return GetTextExtentPoint32W(dc->m_hDC, text.c_str(), text.getLength(), &size) ? size.cx : 0;
}

}  // namespace TableCmdUtil
