/*
 * Maps the Windows module calls onto the dynamic loader. A module handle is what dlopen returns,
 * so the other calls can pass it straight to dlsym, dlclose and dlinfo. Names are first turned
 * into local paths, with bare names placed in the program folder. Lookups of loaded modules use
 * RTLD_NOLOAD, which finds a module without ever loading it. LoadStringW stands apart and copies
 * from the string table.
 */
#include "win/Module.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <cwchar>
#include <string>

#include "ProgramFolder.h"
#include "res/StringTable.h"
#include "win/Text.h"

namespace {

// Windows paths arrive with backslashes; a bare name means the program folder.
std::string resolve(LPCWSTR name) {
  std::string path = qvwin::localPath(name);
  if (path.find('/') == std::string::npos)
    path = qvwin::programFolder() + "/" + path;
  return path;
}

// Looks only after the last slash, so "/a.b/core" has no extension. Without a slash, npos + 1 is 0
// and the whole name is searched.
bool hasExtension(const std::string& path) {
  return path.find('.', path.rfind('/') + 1) != std::string::npos;
}

// Tries the name as given, then with ".dll" and ".so" if it has no extension. The flags decide
// whether this loads a module or only finds a loaded one.
void* openResolved(LPCWSTR name, int flags) {
  std::string path = resolve(name);
  if (void* handle = dlopen(path.c_str(), flags))
    return handle;
  if (hasExtension(path))
    return nullptr;
  for (const char* suffix : {".dll", ".so"})
    if (void* handle = dlopen((path + suffix).c_str(), flags))
      return handle;
  return nullptr;
}

}  // namespace

namespace qvwin {

std::string programFolder() {
  char path[4096];
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0)
    return ".";
  std::string exe(path, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/'));
}

}  // namespace qvwin

HMODULE LoadLibraryW(LPCWSTR fileName) {
  if (!fileName || !*fileName)
    return nullptr;
  return openResolved(fileName, RTLD_NOW | RTLD_LOCAL);
}

BOOL FreeLibrary(HMODULE module) {
  return module && dlclose(module) == 0;
}

FARPROC GetProcAddress(HMODULE module, const char* procName) {
  if (!module || !procName)
    return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(module, procName));
}

namespace {

// The path of a loaded object whose file name is the name (ignoring case),
// wherever it was loaded from; empty when none is.
std::string loadedByFileName(const std::string& name) {
  struct Search {
    std::string name;
    std::string found;
  } search{name, std::string()};
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        std::string path = info->dlpi_name ? info->dlpi_name : "";
        std::string file = path.substr(path.rfind('/') + 1);
        // Objects without a name, such as the main program, are passed over. Returning 1 ends the
        // walk at the first match.
        if (!file.empty() && strcasecmp(file.c_str(), s->name.c_str()) == 0) {
          s->found = path;
          return 1;
        }
        return 0;
      },
      &search);
  return search.found;
}

}  // namespace

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  if (!moduleName)
    return dlopen(nullptr, RTLD_NOW);
  // Even with RTLD_NOLOAD a successful dlopen adds a reference, which is given back at the end.
  void* handle = openResolved(moduleName, RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
  // A bare name finds a module loaded from any folder, as on Windows.
  std::string local = qvwin::localPath(moduleName);
  if (!handle && local.find('/') == std::string::npos) {
    std::string path = loadedByFileName(local);
    if (!path.empty())
      handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
  }
  if (handle)
    dlclose(handle);  // the module stays loaded by whoever loaded it
  return handle;
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleNameOrAddress, HMODULE* module) {
  if (!module)
    return FALSE;
  *module = nullptr;
  if (!(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) {
    *module = GetModuleHandleW(moduleNameOrAddress);
    return *module != nullptr;
  }
  // With this flag the name argument is really an address, and dladdr tells which loaded object
  // contains it.
  Dl_info info{};
  if (!dladdr(moduleNameOrAddress, &info) || !info.dli_fname)
    return FALSE;
  *module = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
  // The dlopen above added a reference. It is dropped only when the flag asks for that; otherwise
  // the caller owns it and releases it with FreeLibrary.
  if (*module && (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT))
    dlclose(*module);
  return *module != nullptr;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  if (!fileName || size == 0)
    return 0;
  std::string path;
  struct link_map* map = nullptr;
  // The main program has an empty l_name, so it takes the same path as a null module: the link to
  // the running executable.
  if (module && dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name) {
    path = map->l_name;
  } else {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    path.assign(exe, n > 0 ? static_cast<size_t>(n) : 0);
  }
  std::wstring wide = qvwin::wide(path);
  // One place is kept for the final zero; size is at least 1 here, so size - 1 cannot wrap. A path
  // of 20 characters with size 8 is cut to 7, and 7 is returned.
  size_t n = wide.size() < size - 1 ? wide.size() : size - 1;
  wmemcpy(fileName, wide.data(), n);
  fileName[n] = L'\0';
  return static_cast<DWORD>(n);
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  const wchar_t* text = qvresFindString(instance, id);
  // bufferMax must be known to be positive before the cast below. With bufferMax 4, "Cancel"
  // becomes "Can" and 3 is returned.
  if (!text || !buffer || bufferMax <= 0)
    return 0;
  size_t length = wcslen(text);
  size_t n = length < static_cast<size_t>(bufferMax - 1) ? length : static_cast<size_t>(bufferMax - 1);
  wmemcpy(buffer, text, n);
  buffer[n] = L'\0';
  return static_cast<int>(n);
}
