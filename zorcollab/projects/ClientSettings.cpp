/*
 * Reads and writes the client's settings in the user's registry and tells observers about option
 * changes. Each getter or setter opens the key for its one call, so only the two intervals and the
 * debug switches are held in memory; they stay cached until they are set or forgotten. A change of
 * intervals therefore needs both the cache and the registry written, and observers notified last,
 * so that they read the new values.
 */
#include "projects/ClientSettings.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <set>

#include "core/ModuleState.h"
#include "core/SharedFunctions.h"
#include "host/RegistryAccess.h"
#include "win/Shell.h"
#include "zor/file.h"
#include "zor/path.h"

namespace zorcollab {
namespace {

std::wstring clientKey() {
  return hostProductKey() + L"\\ZorClient\\";
}

// -1 means not read yet, so it cannot serve as a cached setting.
std::atomic<int> g_refresh{-1};
std::atomic<int> g_sync{-1};
std::atomic<int> g_debug{-1};

// Built on first use, so a reactor may register during static initialisation. Being a set, it
// tells a reactor that was added twice only once.
std::set<CConfigReactor*>& reactors() {
  static std::set<CConfigReactor*> set;
  return set;
}

std::wstring hostValueName(size_t index) {
  return L"Host-" + std::to_wstring(index);
}

// The default is cached too: once a missing value has been asked for, a later registry write goes
// unseen until the cache is set or forgotten.
int cached(std::atomic<int>& cache, const wchar_t* name, int defaultValue) {
  int value = cache.load();
  if (value == -1) {
    value = getClientDWord(name, defaultValue);
    cache.store(value);
  }
  return value;
}

}  // namespace

std::wstring getClientString(const wchar_t* name) {
  CQdUiRegistryAccess key(HKEY_CURRENT_USER, clientKey().c_str());
  return key.IsOpen() ? key.GetString(name) : std::wstring();
}

void setClientString(const wchar_t* name, const wchar_t* value) {
  CQdUiRegistryWriteAccess key(HKEY_CURRENT_USER, clientKey().c_str());
  if (key.IsOpen())
    key.SetString(name, value);
}

int getClientDWord(const wchar_t* name, int defaultValue) {
  CQdUiRegistryAccess key(HKEY_CURRENT_USER, clientKey().c_str());
  DWORD value = 0;
  return key.IsOpen() && key.GetDWord(name, value) ? static_cast<int>(value) : defaultValue;
}

void setClientDWord(const wchar_t* name, int value) {
  CQdUiRegistryWriteAccess key(HKEY_CURRENT_USER, clientKey().c_str());
  if (key.IsOpen())
    key.SetDWord(name, static_cast<DWORD>(value));
}

std::vector<std::wstring> readHostList() {
  std::vector<std::wstring> hosts;
  for (size_t i = 0; i < 10; ++i) {
    std::wstring host = trimmed(getClientString(hostValueName(i).c_str()));
    if (!host.empty())
      hosts.push_back(host);
  }
  return hosts;
}

// All ten slots are rewritten, blanks included, so no old entry survives behind a shorter list.
// With A, B, C stored, pushing "b" gives b, A, C and seven blanks; a new server on a full list
// drops the tenth.
void pushHost(const std::wstring& server) {
  if (server.empty())
    return;
  std::vector<std::wstring> hosts = readHostList();
  auto same = std::find_if(hosts.begin(), hosts.end(),
                           [&](const std::wstring& host) { return wcscasecmp(host.c_str(), server.c_str()) == 0; });
  if (same != hosts.end())
    hosts.erase(same);
  hosts.insert(hosts.begin(), server);
  for (size_t i = 0; i < 10; ++i)
    setClientString(hostValueName(i).c_str(), i < hosts.size() ? hosts[i].c_str() : L"");
}

std::wstring getWorkPath() {
  std::wstring root = getClientString(L"WorkPath");
  // Only the default path is built and has its backslashes turned here; a configured WorkPath is
  // returned as stored.
  if (root.empty()) {
    wchar_t documents[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents);
    root = documents;
    std::replace(root.begin(), root.end(), L'\\', L'/');
    root += L"/";
    root += gProductName();
    root += L" ZOR";
  }
  if (!gPathDirExists(root.c_str()))
    gDirMake(root.c_str(), true);
  return root;
}

int refreshInterval() {
  return cached(g_refresh, L"REFRESHINTEVAL", 60);
}

int syncInterval() {
  return cached(g_sync, L"SYNCINTEVAL", 1);
}

int debugConfig() {
  return cached(g_debug, L"DEBUGCFG", 0);
}

// Changes the caches alone; the caller writes the registry values.
void setIntervals(int refreshMinutes, int syncSeconds) {
  g_refresh.store(refreshMinutes);
  g_sync.store(syncSeconds);
}

void forgetIntervals() {
  g_refresh.store(-1);
  g_sync.store(-1);
  g_debug.store(-1);
}

void addConfigReactor(CConfigReactor* reactor) {
  if (reactor)
    reactors().insert(reactor);
}

void removeConfigReactor(CConfigReactor* reactor) {
  reactors().erase(reactor);
}

void notifyConfigReactors(int mask) {
  // Iterating a copy keeps the loop valid when a reactor adds or removes one. The copy still calls
  // reactors removed meanwhile, so none may be destroyed before the loop ends.
  std::set<CConfigReactor*> copy = reactors();
  for (CConfigReactor* reactor : copy)
    reactor->configChanged(mask);
}

}  // namespace zorcollab
