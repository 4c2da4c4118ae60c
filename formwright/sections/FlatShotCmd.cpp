/*
 * Runs the flat projection from dialog to result: the settings are loaded for the current
 * document's database, edited in the dialog, and passed with the drawing's candidate objects to
 * runFlatShot. The dialog must end with OK before anything is selected or projected. With no
 * current document the command gives 0.
 */
#include "sections/FlatShotCmd.h"

#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/Selection.h"
#include "host/UiDialog.h"
#include "sections/FlatShot.h"
#include "sections/FlatShotDlg.h"
#include "sections/GeneratedBlock.h"

RXCOMMAND_DEFINE_DESC(CQvFlatShotCmd)

namespace {

const int kCancelled = -5002;

OdDbDatabase* workingDatabase() {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  return document ? document->database() : nullptr;
}

}  // namespace

int CQvFlatShotCmd::execute() {
  OdDbDatabase* database = workingDatabase();
  if (!database)
    return 0;
  FlatShotSettings settings(database);
  {
    CFlatShotDlg dialog(qvedGetQvadFrame(), resourceHandle(), settings);
    if (dialog.DoModal() != IDOK)
      return kCancelled;
  }
  OdArray<OdDbObjectId> candidates;
  ads_name set = {0, 0};
  if (qvedSSGet(L"X", nullptr, nullptr, nullptr, set) == RTNORM) {
    int32_t length = 0;
    qvedSSLength(set, &length);
    for (int32_t i = 0; i < length; ++i) {
      ads_name member = {0, 0};
      OdDbObjectId id;
      if (qvedSSName(set, i, member) == RTNORM && oddbGetObjectId(id, member) == eOk && isFlatShotCandidate(id))
        candidates.append(id);
    }
    qvedSSFree(set);
  }
  // The callback is used only for a new block; the other two destinations never call it.
  const bool projected = runFlatShot(settings, candidates, [&](const OdDbObjectId& block) {
    return placeGeneratedBlock(database, block);
  });
  return projected ? 1 : 0;
}
