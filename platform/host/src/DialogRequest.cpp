/*
 * Holds the dialog request and the script flag as process-wide values; setting a request returns
 * the previous one.
 */
#include "host/DialogRequest.h"

namespace {

int dialogRequest = 0;
bool scriptRun = false;

}  // namespace

int qvedInitDialog(int request) {
  const int previous = dialogRequest;
  dialogRequest = request;
  return previous;
}

void qvhostSetScriptRun(bool scripted) {
  scriptRun = scripted;
}

bool qvhostIsScriptRun() {
  return scriptRun;
}
