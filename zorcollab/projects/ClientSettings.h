// The client settings: values of the key "ZorClient" below the host's
// product key (HKEY_CURRENT_USER), the recently used servers, the work
// root, and the observers told when options change.
#pragma once
#include <string>
#include <vector>

namespace zorcollab {

// Bits of a change mask.
enum ConfigChange { kRefreshIntervalChanged = 0x1, kSyncIntervalChanged = 0x2, kColoursChanged = 0x4, kReferenceLookChanged = 0x8 };

// Empty when the key or value is missing.
std::wstring getClientString(const wchar_t* name);
void setClientString(const wchar_t* name, const wchar_t* value);
// The default when the key or value is missing.
int getClientDWord(const wchar_t* name, int defaultValue);
void setClientDWord(const wchar_t* name, int value);

// The servers of Host-0 ... Host-9, trimmed, blanks skipped, newest first.
std::vector<std::wstring> readHostList();
// Puts the server first (once, ignoring case); at most ten are kept.
void pushHost(const std::wstring& server);

// The root of all work folders: WorkPath, else "<Documents>/<product>
// ZOR"; made when missing. "/" separators.
std::wstring getWorkPath();

// The refresh interval (minutes) and sync interval (seconds), read once
// and cached; the options tab sets them.
int refreshInterval();
int syncInterval();
void setIntervals(int refreshMinutes, int syncSeconds);
// The debugging switches (DEBUGCFG), read once and cached.
int debugConfig();
// Forgets the cached intervals and switches (a new load of the plug-in).
void forgetIntervals();

class CConfigReactor {
public:
  virtual ~CConfigReactor() = default;
  virtual void configChanged(int mask) = 0;
};

void addConfigReactor(CConfigReactor* reactor);
void removeConfigReactor(CConfigReactor* reactor);
// Every observer, even those that unregister during the call.
void notifyConfigReactors(int mask);

}  // namespace zorcollab
