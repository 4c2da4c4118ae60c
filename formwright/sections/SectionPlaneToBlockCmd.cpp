/*
 * Gives the dialog the current pick-first selection and starts the generation only after the
 * dialog has closed with OK, while the dialog object and its request still exist.
 */
#include "sections/SectionPlaneToBlockCmd.h"

#include "host/DocManager.h"
#include "host/EntityName.h"
#include "host/Selection.h"
#include "host/UiDialog.h"
#include "sections/GeneratedBlock.h"
#include "sections/SectionPlaneToBlockDlg.h"

RXCOMMAND_DEFINE_DESC(CQvSectionPlaneToBlockCmd)

int CQvSectionPlaneToBlockCmd::execute() {
  const int kNormal = 5100;
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  OdDbDatabase* database = document ? document->database() : nullptr;
  if (!database)
    return kNormal;
  ads_name pickFirst = {0, 0};
  const bool picked = qvedSSGet(L"I", nullptr, nullptr, nullptr, pickFirst) == RTNORM;
  if (picked)
    qvedSSSetFirst(pickFirst, nullptr);
  CQvSectionPlaneToBlockDlg dialog(qvedGetQvadFrame(), resourceHandle(), picked ? pickFirst : nullptr);
  // The constructor has already read the section's id from the set, so the set can be freed before
  // the dialog runs.
  if (picked)
    qvedSSFree(pickFirst);
  if (dialog.DoModal() == IDOK)
    dialog.generate(database, [database](const OdDbObjectId& block) {
      return placeGeneratedBlock(database, block);
    });
  return kNormal;
}
