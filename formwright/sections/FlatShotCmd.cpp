#include "sections/FlatShotCmd.h"

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/Selection.h"
#include "host/Ucs.h"
#include "host/UiDialog.h"
#include "oda/DbBlockReference.h"
#include "sections/FlatShot.h"
#include "sections/FlatShotDlg.h"

RXCOMMAND_DEFINE_DESC(CQvFlatShotCmd)

namespace {

const int kCancelled = -5002;

OdDbDatabase* workingDatabase() {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  return document ? document->database() : nullptr;
}

// One reference of the new block at a point the user gives, unscaled and
// unturned, in the current space.
int placeReference(OdDbDatabase* database, const OdDbObjectId& block) {
  qv_point point = {0, 0, 0};
  if (qvedGetPoint(nullptr, loadResString(2841, L"\n指定插入点: ").text(), point) != RTNORM)
    return kCancelled;
  qv_point world = {0, 0, 0};
  qvdbUcs2Wcs(point, world, false);
  OdDbBlockTableRecord* space = nullptr;
  if (openObjectAs(space, database->currentSpaceId(), OdDb::kForWrite) != eOk)
    return RTERROR;
  auto* reference = new OdDbBlockReference;
  reference->setDatabaseDefaults(database);
  reference->setBlockTableRecord(block);
  reference->setPosition(OdGePoint3d(world[0], world[1], world[2]));
  reference->setNormal(ucsXDir().crossProduct(ucsYDir()));
  const bool placed = !space->appendOdDbEntity(reference).isNull();
  if (placed)
    reference->close();
  else
    delete reference;
  space->close();
  return placed ? RTNORM : RTERROR;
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
  const bool projected = runFlatShot(settings, candidates, [&](const OdDbObjectId& block) {
    return placeReference(database, block);
  });
  return projected ? 1 : 0;
}
