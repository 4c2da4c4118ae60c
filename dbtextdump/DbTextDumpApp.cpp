// The dump module's entry: no application object; it switches on the
// host's messages itself.
#include "ModuleState.h"
#include "TestCommands.h"
#include "host/CommandStack.h"
#include "oda/RxDynamicLinker.h"
#include "qvmodule/ModuleObject.h"
#include "win/FindWindow.h"

const wchar_t* const kTestCommandGroup = L"QVAD_TEST_QMX";

namespace {

// The host's keyword module, loaded once before any message and kept for
// the life of the process: the source of the local command names.
const HINSTANCE g_keywordModule = LoadLibraryW(L"qvadkwlres");

struct TestCommand {
  const wchar_t* globalName;
  UINT localNameId;
  QvEdCommandFunction handler;
};

const TestCommand kTestCommands[] = {
    {L"BEGINAUTOTEST", 64270, beginAutoTest},
    {L"ENDAUTOTEST", 64271, endAutoTest},
    {L"EXPORTTXT", 64272, exportTxt},
    {L"RECORDCAP", 64273, recordCap},
};

}  // namespace

void registerTestCommands() {
  for (const TestCommand& command : kTestCommands) {
    wchar_t localName[1000] = {};
    bool found = g_keywordModule && LoadStringW(g_keywordModule, command.localNameId, localName, 1000) > 0;
    odedRegCmds()->addCommand(kTestCommandGroup, command.globalName, found ? localName : command.globalName, 0,
                              command.handler);
  }
  setHarnessWindow(FindWindowW(nullptr, L"AutoTest"));
}

QV_DEFINE_MODULE_OBJECT()

QVMODULE_EXPORT int qvrxEntryPoint(unsigned message, void* packet) {
  switch (message) {
    case 1:
      odrxDynamicLinker()->unlockApplication(packet);
      odrxDynamicLinker()->registerAppMDIAware(packet);
      registerTestCommands();
      break;
    case 2:
      odedRegCmds()->removeGroup(kTestCommandGroup);
      break;
    default:
      break;
  }
  return 0;
}
