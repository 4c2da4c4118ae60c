// The collaboration loader: registers the user-facing collaboration
// commands at host start and has the host load the collaboration plug-in
// on the first of them; every command then calls one operation of the
// plug-in's collaboration object. It removes only its own commands at
// unload, and forgets the object when the plug-in goes, so that the next
// command loads it again.
#include <cwchar>
#include <cwctype>
#include <string>

#include "host/Applications.h"
#include "host/CommandStack.h"
#include "oda/RxDynamicLinker.h"
#include "qvmodule/ModuleObject.h"
#include "win/Module.h"
#include "zorcollab/ZorCollab.h"

namespace {

const wchar_t kGroup[] = L"ZOR";
const wchar_t kPluginFile[] = L"zorcollab.qmx";
const size_t kPathBuffer = 1024;

CZorCollab* g_collab = nullptr;

template <void (CZorCollab::*Operation)()>
void collabCommand();

struct LoaderCommand {
  const wchar_t* name;
  int32_t flags;
  QvEdCommandFunction handler;
};

const LoaderCommand kCommands[] = {
    {L"ZOREXPLORER", 0x2000010, collabCommand<&CZorCollab::showExplorer>},
    {L"ZORADMIN", 0x1, collabCommand<&CZorCollab::runAdmin>},
    {L"ZORHELP", 0x1, collabCommand<&CZorCollab::showHelp>},
    {L"ZOROPTIONS", 0x10, collabCommand<&CZorCollab::showOptions>},
    {L"GLAYER", 0x3000042, collabCommand<&CZorCollab::refLayer>},
    {L"GMOVE", 0x3000042, collabCommand<&CZorCollab::refMove>},
    {L"GCOPY", 0x3000042, collabCommand<&CZorCollab::refCopy>},
    {L"GCOPYTC", 0x2000042, collabCommand<&CZorCollab::refCopyToCurrent>},
    {L"GMIRROR", 0x3000042, collabCommand<&CZorCollab::refMirror>},
    {L"GCLIP", 0x3000042, collabCommand<&CZorCollab::refClip>},
    {L"GSCALE", 0x3000042, collabCommand<&CZorCollab::refScale>},
    {L"GERASE", 0x3000042, collabCommand<&CZorCollab::refErase>},
};

// The folder of the loader's own file with a separator at its end; empty
// when its path cannot be read or does not fit the buffer.
std::wstring moduleFolder() {
  wchar_t path[kPathBuffer];
  DWORD length = GetModuleFileNameW(GetModuleHandleW(L"zorloader.qmx"), path, kPathBuffer);
  if (length == 0 || length >= kPathBuffer - 1)
    return std::wstring();
  std::wstring folder(path, length);
  size_t cut = folder.find_last_of(L"\\/");
  if (cut != std::wstring::npos)
    folder.erase(cut);
  return folder + L"\\";
}

bool ensureCollab() {
  if (g_collab)
    return true;
  const std::wstring path = moduleFolder() + kPluginFile;
  if (qvedArxLoad(path.c_str()) != 5100)
    return false;
  if (HMODULE plugin = LoadLibraryW(path.c_str())) {
    if (auto create = reinterpret_cast<ZorCollabFunc>(GetProcAddress(plugin, "zorCollab")))
      g_collab = create();
    FreeLibrary(plugin);
  }
  return g_collab != nullptr;
}

template <void (CZorCollab::*Operation)()>
void collabCommand() {
  if (ensureCollab())
    (g_collab->*Operation)();
}

bool isPlugin(const OdString& path) {
  std::wstring name = path.str();
  size_t cut = name.find_last_of(L"\\/");
  if (cut != std::wstring::npos)
    name.erase(0, cut + 1);
  return wcscasecmp(name.c_str(), kPluginFile) == 0;
}

// Forgets the collaboration object as the plug-in goes: its address dies
// with the module.
class PluginWatch : public OdRxDLinkerReactor {
public:
  void rxAppWillBeUnloaded(OdRxModule* module) override {
    if (module && isPlugin(module->moduleName()))
      g_collab = nullptr;
  }
};

PluginWatch g_watch;

void registerCommands(void* packet) {
  odrxDynamicLinker()->unlockApplication(packet);
  odrxDynamicLinker()->registerAppMDIAware(packet);
  for (const LoaderCommand& command : kCommands)
    odedRegCmds()->addCommand(kGroup, command.name, command.name, command.flags, command.handler, nullptr, -1,
                              nullptr, nullptr);
  odrxDynamicLinker()->addReactor(&g_watch);
  if (!qvedIsMenuGroupLoaded(L"COLLAB")) {
    const std::wstring menu = moduleFolder() + L"zor\\conf\\collab.cuix";
    qvedLoadPartialMenu(menu.c_str());
  }
}

void removeCommands() {
  for (const LoaderCommand& command : kCommands)
    odedRegCmds()->removeCmd(kGroup, command.name);
  odrxDynamicLinker()->removeReactor(&g_watch);
}

}  // namespace

QV_DEFINE_MODULE_OBJECT()

QVMODULE_EXPORT int qvrxEntryPoint(unsigned message, void* packet) {
  if (message == 1)
    registerCommands(packet);
  else if (message == 2)
    removeCommands();
  return 0;
}
