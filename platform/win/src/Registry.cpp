/*
 * Keeps a registry in JSON files, one per hive, in a folder under the home folder. A hive is one
 * flat object whose member names are full key paths, each holding its values as a type and data. A
 * call resolves its handle to a hive and path, then reads the whole file; a changing call writes
 * it back whole. One mutex orders the threads of this process, and a lock file orders writers in
 * different processes.
 */
#include "win/Registry.h"

#include <fcntl.h>
#include <json/json.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "win/Home.h"
#include "win/Text.h"

namespace {

// An open handle remembers a place and no contents, so later calls see what the file then holds,
// even if the key has since been deleted. The path has no backslash at either end and is empty for
// a hive's root.
struct OpenKey {
  std::string hive;
  std::string path;
};

// Held for the whole of a registry call; locate and openHandle rely on their caller holding it.
std::mutex g_lock;
// The handles now open. A pointer missing here must not be followed.
std::set<OpenKey*> g_openKeys;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// "/Software/App/" becomes "Software\App"; text of slashes alone becomes empty.
std::string trimSlashes(std::string path) {
  for (char& c : path)
    if (c == '/')
      c = '\\';
  size_t first = path.find_first_not_of('\\');
  size_t last = path.find_last_not_of('\\');
  return first == std::string::npos ? std::string() : path.substr(first, last - first + 1);
}

// The hive and path that a root handle and a sub key name, or false for a
// handle that is neither a predefined root nor open.
bool locate(HKEY root, LPCWSTR subKey, OpenKey& where) {
  // HKEY_CLASSES_ROOT has no file of its own: ".txt" under it is Software\Classes\.txt in
  // HKEY_CURRENT_USER.
  if (root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE) {
    where.hive = root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
    where.path.clear();
  } else if (root == HKEY_CLASSES_ROOT) {
    where.hive = "HKEY_CURRENT_USER";
    where.path = "Software\\Classes";
  } else {
    auto* open = reinterpret_cast<OpenKey*>(root);
    // Looks the pointer up before reading through it, so a closed handle is refused without
    // touching freed memory.
    if (!g_openKeys.count(open))
      return false;
    where = *open;
  }
  // A null or empty sub key names the handle's own key.
  std::string sub = trimSlashes(subKey ? qvwin::utf8(subKey) : std::string());
  if (!sub.empty())
    where.path = where.path.empty() ? sub : where.path + "\\" + sub;
  return true;
}

std::string hiveFile(const std::string& hive) {
  std::string folder = qvwin::homeFolder() + "/registry";
  // The result is not checked, because the folder already exists in the usual case.
  mkdir(folder.c_str(), 0700);
  return folder + "/" + hive + ".json";
}

// A file that is missing, cannot be parsed or holds no object reads as an empty hive, so callers
// always get an object.
Json::Value readHive(const std::string& hive) {
  Json::Value root(Json::objectValue);
  std::ifstream in(hiveFile(hive));
  if (in) {
    Json::CharReaderBuilder reader;
    std::string errors;
    if (!Json::parseFromStream(reader, in, &root, &errors) || !root.isObject())
      root = Json::Value(Json::objectValue);
  }
  return root;
}

bool writeHive(const std::string& hive, const Json::Value& root) {
  std::string target = hiveFile(hive);
  // The new text goes to a file of its own and is then renamed over the hive, so readers, who take
  // no file lock, find either the old hive or the new one in full. The pid keeps processes from
  // sharing a temporary file.
  std::string temporary = target + "." + std::to_string(getpid()) + ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(temporary, std::ios::trunc);
    out << Json::StyledWriter().write(root);
    // On a failed write the temporary file goes and the old hive stays in place.
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  return std::rename(temporary.c_str(), target.c_str()) == 0;
}

// Holds the hive's lock file for one read-modify-write, so that a change
// made by another process between the read and the rename is not lost.
class HiveWriteLock {
public:
  // Locks a separate file, since writeHive replaces the hive file and a lock on it would stay with
  // the replaced one.
  explicit HiveWriteLock(const std::string& hive)
      : m_fd(open((hiveFile(hive) + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    // A signal can end flock without the lock, so it is tried again.
    if (m_fd >= 0)
      while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  // Closing the descriptor releases the lock.
  ~HiveWriteLock() {
    if (m_fd >= 0)
      close(m_fd);
  }
  // A copy would close the same descriptor twice.
  HiveWriteLock(const HiveWriteLock&) = delete;
  HiveWriteLock& operator=(const HiveWriteLock&) = delete;

private:
  int m_fd;
};

// The stored name matching the key path, ignoring case; empty when none.
std::string storedKey(const Json::Value& root, const std::string& path) {
  // Finds paths stored as members; a key that exists merely as the parent of others has none and
  // gives the empty result.
  for (const std::string& name : root.getMemberNames())
    if (lower(name) == lower(path))
      return name;
  return std::string();
}

// A key also exists as the parent of a stored one: with "Software\App\Fonts" stored,
// "software\app" exists. The added backslash keeps "Software\Ap" from matching. The hive's root,
// an empty path, always exists.
bool keyExists(const Json::Value& root, const std::string& path) {
  if (path.empty())
    return true;
  std::string wanted = lower(path);
  for (const std::string& name : root.getMemberNames()) {
    std::string key = lower(name);
    if (key == wanted || key.compare(0, wanted.size() + 1, wanted + "\\") == 0)
      return true;
  }
  return false;
}

// The names of the key's direct subkeys, ordered ignoring case.
std::vector<std::string> subKeyNames(const Json::Value& root, const std::string& path) {
  std::string prefix = path.empty() ? std::string() : lower(path) + "\\";
  // Merges repeats and sorts at once. Below "Software", the paths "Software\App" and
  // "Software\App\Fonts" both yield "App", listed once in the spelling met first.
  std::map<std::string, std::string> names;  // by lower-case name
  for (const std::string& key : root.getMemberNames()) {
    if (lower(key).compare(0, prefix.size(), prefix) != 0 || key.size() == prefix.size())
      continue;
    std::string rest = key.substr(prefix.size());
    std::string name = rest.substr(0, rest.find('\\'));
    names.emplace(lower(name), name);
  }
  std::vector<std::string> ordered;
  for (const auto& [key, name] : names)
    ordered.push_back(name);
  return ordered;
}

// Each call makes a new handle, even for a key already open; it lives until RegCloseKey deletes
// it.
LONG openHandle(const OpenKey& where, PHKEY result) {
  auto* open = new OpenKey(where);
  g_openKeys.insert(open);
  *result = reinterpret_cast<HKEY>(open);
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (!result)
    return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(g_lock);
  OpenKey where;
  if (!locate(root, subKey, where))
    return ERROR_INVALID_HANDLE;
  // No lock file is needed for reading, because writers replace the hive in a single rename.
  if (!keyExists(readHive(where.hive), where.path))
    return ERROR_FILE_NOT_FOUND;
  return openHandle(where, result);
}

LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, void*, PHKEY result,
                     DWORD* disposition) {
  if (!result)
    return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(g_lock);
  OpenKey where;
  if (!locate(root, subKey, where))
    return ERROR_INVALID_HANDLE;
  // Taken before the read, so that the test for the key and the write are based on the same hive.
  HiveWriteLock writing(where.hive);
  Json::Value hive = readHive(where.hive);
  bool exists = keyExists(hive, where.path);
  if (!exists) {
    // Stores the full path alone; its parents exist from then on through keyExists.
    hive[where.path] = Json::Value(Json::objectValue);
    if (!writeHive(where.hive, hive))
      return ERROR_ACCESS_DENIED;
  }
  // 2 says that an existing key was opened, 1 that a new one was created.
  if (disposition)
    *disposition = exists ? 2 : 1;
  return openHandle(where, result);
}

LONG RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto* open = reinterpret_cast<OpenKey*>(key);
  // Erasing checks the handle at the same time, so a second close or a predefined root gets an
  // error and nothing is deleted twice.
  if (!g_openKeys.erase(open))
    return ERROR_INVALID_HANDLE;
  delete open;
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  std::lock_guard<std::mutex> guard(g_lock);
  OpenKey where;
  if (!locate(key, nullptr, where))
    return ERROR_INVALID_HANDLE;
  Json::Value hive = readHive(where.hive);
  std::string stored = storedKey(hive, where.path);
  // A missing key and a missing value give the same error.
  if (stored.empty())
    return ERROR_FILE_NOT_FOUND;
  const Json::Value& values = hive[stored];
  // A null name and an empty one mean the same value.
  std::string wanted = lower(qvwin::utf8(valueName ? valueName : L""));
  for (const std::string& name : values.getMemberNames()) {
    if (lower(name) != wanted)
      continue;
    const Json::Value& value = values[name];
    DWORD kind = value["type"].asUInt();
    std::vector<BYTE> bytes;
    if (kind == REG_DWORD) {
      DWORD number = value["data"].asUInt();
      bytes.assign(reinterpret_cast<BYTE*>(&number), reinterpret_cast<BYTE*>(&number) + sizeof number);
    } else if (kind == REG_SZ) {
      std::wstring text = qvwin::wide(value["data"].asString());
      // The terminator counts: "abc" takes four wchar_t.
      bytes.assign(reinterpret_cast<const BYTE*>(text.c_str()),
                   reinterpret_cast<const BYTE*>(text.c_str() + text.size() + 1));
    } else {
      // Other types are stored as an array with one number per byte.
      for (const Json::Value& byte : value["data"])
        bytes.push_back(static_cast<BYTE>(byte.asUInt()));
    }
    if (type)
      *type = kind;
    // The size may be left out only when no data is asked for.
    if (!size)
      return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    // The caller's room is saved before *size receives the size needed. That size is reported even
    // with ERROR_MORE_DATA, so the caller can come back with a larger buffer.
    DWORD room = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (!data)
      return ERROR_SUCCESS;
    if (room < bytes.size())
      return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size)
    return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(g_lock);
  OpenKey where;
  if (!locate(key, nullptr, where))
    return ERROR_INVALID_HANDLE;
  // The value is built and checked before the hive is locked, so bad input changes nothing in the
  // file.
  Json::Value stored(Json::objectValue);
  stored["type"] = type;
  if (type == REG_DWORD) {
    if (size < sizeof(DWORD))
      return ERROR_INVALID_PARAMETER;
    DWORD number;
    std::memcpy(&number, data, sizeof number);
    stored["data"] = number;
  } else if (type == REG_SZ) {
    std::wstring text(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
    // Cut at the first terminator, so text passed with or without one is stored alike.
    text = text.substr(0, text.find(L'\0'));
    stored["data"] = qvwin::utf8(text);
  } else {
    stored["data"] = Json::Value(Json::arrayValue);
    for (DWORD i = 0; i < size; ++i)
      stored["data"].append(data[i]);
  }
  HiveWriteLock writing(where.hive);
  Json::Value hive = readHive(where.hive);
  // Reuses the stored spelling, so that a key opened in another case does not become a second
  // member. Without a member, as for a key that is only a parent, one is made under the handle's
  // path.
  std::string path = storedKey(hive, where.path);
  if (path.empty())
    path = where.path;
  Json::Value& values = hive[path];
  std::string name = qvwin::utf8(valueName ? valueName : L"");
  // Removes the value in any spelling, so setting "Size" replaces "size". The loop runs over a
  // separate list of names, which removal does not disturb.
  for (const std::string& existing : values.getMemberNames())
    if (lower(existing) == lower(name))
      values.removeMember(existing);
  values[name] = stored;
  return writeHive(where.hive, hive) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegQueryInfoKeyW(HKEY key, LPWSTR, DWORD*, DWORD*, DWORD* subKeys, DWORD* maxSubKeyLength, DWORD*,
                      DWORD* values, DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD*, FILETIME*) {
  std::lock_guard<std::mutex> guard(g_lock);
  OpenKey where;
  if (!locate(key, nullptr, where))
    return ERROR_INVALID_HANDLE;
  std::vector<std::string> names = subKeyNames(readHive(where.hive), where.path);
  if (subKeys)
    *subKeys = static_cast<DWORD>(names.size());
  // Counts characters without the terminator, so a buffer for RegEnumKeyExW needs one more.
  if (maxSubKeyLength) {
    *maxSubKeyLength = 0;
    for (const std::string& name : names)
      *maxSubKeyLength = std::max(*maxSubKeyLength, static_cast<DWORD>(qvwin::wide(name).size()));
  }
  for (DWORD* zero : {values, maxValueNameLength, maxValueLength})
    if (zero)
      *zero = 0;
  return ERROR_SUCCESS;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD*, LPWSTR, DWORD*, FILETIME*) {
  if (!name || !nameLength)
    return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(g_lock);
  OpenKey where;
  if (!locate(key, nullptr, where))
    return ERROR_INVALID_HANDLE;
  // The list is made anew for each call, so deleting a subkey between calls moves the later ones
  // down an index.
  std::vector<std::string> names = subKeyNames(readHive(where.hive), where.path);
  if (index >= names.size())
    return ERROR_NO_MORE_ITEMS;
  std::wstring found = qvwin::wide(names[index]);
  // On entry *nameLength counts the terminator and on success it does not: "App" needs 4 and
  // returns 3.
  if (found.size() >= *nameLength)
    return ERROR_MORE_DATA;
  std::copy(found.begin(), found.end(), name);
  name[found.size()] = L'\0';
  *nameLength = static_cast<DWORD>(found.size());
  return ERROR_SUCCESS;
}

LONG RegDeleteTreeW(HKEY root, LPCWSTR subKey) {
  std::lock_guard<std::mutex> guard(g_lock);
  OpenKey where;
  // A null sub key deletes the key of the handle itself; the handle stays open and must still be
  // closed.
  if (!locate(root, subKey, where))
    return ERROR_INVALID_HANDLE;
  if (where.path.empty())
    return ERROR_ACCESS_DENIED;  // a hive's root stays
  HiveWriteLock writing(where.hive);
  Json::Value hive = readHive(where.hive);
  if (!keyExists(hive, where.path))
    return ERROR_FILE_NOT_FOUND;
  const std::string wanted = lower(where.path);
  for (const std::string& name : hive.getMemberNames()) {
    std::string key = lower(name);
    // The same test as in keyExists, so whatever made the key exist is removed, including the keys
    // below it; "Software\Apps" survives deleting "Software\App".
    if (key == wanted || key.compare(0, wanted.size() + 1, wanted + "\\") == 0)
      hive.removeMember(name);
  }
  return writeHive(where.hive, hive) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}
