/*
 * Both editor commands run alike: take the hold, pass installation and launch to a worker, and
 * return at once, giving the hold back here only if that worker could not start.
 */
#include "entry/Commands.h"

#include "host/EdInput.h"
#include "host/Workers.h"
#include "launch/EditorLaunch.h"
#include "launch/EditorSessionHold.h"

template <class Command>
int CQvEditorCmd<Command>::run() {
  holdHostForEditor();
  if (qvhostStartWorker(editorRunTag(), [] { installAndLaunchEditor(); }))
    return 1;
  releaseEditorHold();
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
