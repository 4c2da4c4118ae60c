#include "entry/Commands.h"

#include "host/EdInput.h"
#include "host/Workers.h"
#include "launch/EditorLaunch.h"

template <class Command>
int CQvEditorCmd<Command>::run() {
  if (qvhostStartWorker(editorRunTag(), [] { installAndLaunchEditor(); }))
    return 1;
  qvutPrintf(L"\nThe editor's installation could not be started.\n");
  return 0;
}

template class CQvEditorCmd<VlispCommand>;
template class CQvEditorCmd<VlideCommand>;

void vlispCommand() {
  CQvVlispCmd command;
  command.run();
}

void vlideCommand() {
  CQvVlideCmd command;
  command.run();
}
