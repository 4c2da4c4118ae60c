#include "core/CommandTable.h"

#include "core/Collab.h"
#include "host/CommandStack.h"
#include "host/EdInput.h"

namespace zorcollab {
namespace {

const wchar_t kGroup[] = L"ZOR";

// A command of the collaborative drawings: it takes its quoted operands
// from the command line, so that the menu macros that run it stay in step.
// It acts on the current collaborative drawing of the work area; while the
// plug-in has no work area there is none.
template <int Operands>
void drawingCommand() {
  for (int i = 0; i < Operands; ++i) {
    wchar_t operand[1024];
    if (qvedGetString(1, L"", operand, 1024) != RTNORM)
      return;
  }
}

void hideExplorer() {
  theCollab().hideExplorer();
}

struct Entry {
  CommandRow row;
  QvEdCommandFunction handler;
};

const Entry kCommands[] = {
    {{L"GATTACH", 0x3800040, true}, drawingCommand<1>},     {{L"GSHOW", 0x3800040, true}, drawingCommand<1>},
    {{L"GHIDE", 0x3800042, true}, drawingCommand<1>},       {{L"GEXPAND", 0x3800042, true}, drawingCommand<1>},
    {{L"GEXPANDALL", 0x3800042, true}, drawingCommand<1>},  {{L"GFILTER", 0x3800042, true}, drawingCommand<0>},
    {{L"GDETACHSUB", 0x3800040, true}, drawingCommand<1>},  {{L"GDETACH", 0x3800040, true}, drawingCommand<0>},
    {{L"GDELRULE", 0x3800040, true}, drawingCommand<0>},    {{L"GSUBLAYER", 0x3800040, false}, drawingCommand<1>},
    {{L"GRULE", 0x3800040, true}, drawingCommand<4>},       {{L"GEDITRULE", 0x3800040, true}, drawingCommand<4>},
    {{L"GRELOC", 0x3800040, true}, drawingCommand<2>},      {{L"GUPDATE", 0x3800046, true}, drawingCommand<0>},
    {{L"GSAVEDRF", 0x1800002, true}, drawingCommand<1>},    {{L"GCMPDWX", 0x3800040, true}, drawingCommand<1>},
    {{L"GCMPREF", 0x3800040, true}, drawingCommand<1>},     {{L"GCMPDWX2", 0x3800040, true}, drawingCommand<3>},
    {{L"GCMPREF2", 0x3800040, true}, drawingCommand<3>},    {{L"GCMPCF", 0x3800040, true}, drawingCommand<0>},
    {{L"GCMPEXIT", 0x3800040, true}, drawingCommand<0>},    {{L"ZOREXPLORERHIDE", 0x2000010, true}, hideExplorer},
    {{L"ZORIMPORT", 0x3000000, true}, drawingCommand<0>},   {{L"ZOREXPORT", 0x3000000, true}, drawingCommand<0>},
};

const size_t kCount = sizeof kCommands / sizeof kCommands[0];

}  // namespace

size_t commandCount() {
  return kCount;
}

const CommandRow& commandRow(size_t index) {
  return kCommands[index].row;
}

void registerCommands(HINSTANCE resourceModule) {
  for (const Entry& entry : kCommands)
    odedRegCmds()->addCommand(kGroup, entry.row.name, entry.row.name, entry.row.flags, entry.handler, nullptr, -1,
                              entry.row.withResources ? resourceModule : nullptr, nullptr);
}

void removeCommands() {
  for (const Entry& entry : kCommands)
    odedRegCmds()->removeCmd(kGroup, entry.row.name);
}

}  // namespace zorcollab
