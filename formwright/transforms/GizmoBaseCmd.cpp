/*
 * Lets a gizmo command borrow a 3D visual style and puts the 2D one back. enter3dVisualStyle()
 * records the viewport's style and switches only from "2dWireframe"; restore2dVisualStyle()
 * decides by that record, so it must follow a successful enter. runWithGizmoStyle() pairs the two
 * around a body. Viewport access splits on TILEMODE: a viewport table record when it is 1, a
 * viewport entity otherwise.
 */
#include "transforms/GizmoBaseCmd.h"

#include "host/DocManager.h"
#include "host/Ucs.h"
#include "host/Views.h"
#include "oda/DbDictionary.h"
#include "oda/DbViewport.h"
#include "oda/DbViewportTableRecord.h"
#include "sharedkit/VisualStyleComn.h"
#include "sharedkit/tvutads.h"

bool CQv3dBaseCmd::isViewSkewedToUcs() {
  short tilemode = 0;
  if (tvutads::getVar(L"TILEMODE", tilemode) != RTNORM || static_cast<unsigned short>(tilemode) > 1)
    return false;
  OdGeMatrix3d matrix;
  int status = RTERROR;
  if (tilemode == 1) {
    OdDbViewportTableRecord* record = nullptr;
    if (tvutads::openCurViewPortTableRecord(record, OdDb::kForRead) != eOk)
      return false;
    status = tvutads::qvdbGetWcs2DcsMatrix(record, matrix);
    record->close();
  } else {
    OdDbViewport* viewport = nullptr;
    if (tvutads::openCurViewPort(viewport, OdDb::kForRead) != eOk)
      return false;
    status = tvutads::qvdbGetWcs2DcsMatrix(viewport, matrix);
    viewport->close();
  }
  if (status != RTNORM)
    return false;
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  matrix.getCoordSystem(origin, x, y, z);
  OdGeMatrix3d ucs;
  qvedGetCurrentUCS(ucs);
  OdGeVector3d ucsZ = ucs.getCsZAxis();
  // One parallel pair is enough for false. In a plan view of the UCS the Z axes are parallel, so
  // it doesn't count as skewed.
  return !x.isParallelTo(ucsXDir()) && !y.isParallelTo(ucsYDir()) && !z.isParallelTo(ucsZ);
}

// Returns OdResult codes, not RTNORM or RTERROR, so callers compare with eOk. The id may be null
// after a failure.
int CQv3dBaseCmd::getNamedVisualStyleId(const wchar_t* name, OdDbObjectId& id) {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  if (!document || !document->database())
    return eInvalidInput;
  OdDbDictionary* named = nullptr;
  OdResult result = document->database()->getNamedObjectsDictionary(named, OdDb::kForRead);
  if (result != eOk)
    return result;
  if (!named)
    return eInvalidInput;
  OdDbObject* entry = nullptr;
  result = named->getAt(L"ACAD_VISUALSTYLE", entry, OdDb::kForRead);
  named->close();
  if (result != eOk)
    return result;
  // The entry is open under its base type, so it must be closed on the failing path too.
  auto* styles = dynamic_cast<OdDbDictionary*>(entry);
  if (!styles) {
    entry->close();
    return eInvalidInput;
  }
  id = styles->getAt(name);
  styles->close();
  return id.isNull() ? eKeyNotFound : eOk;
}

// Echo falls back to 1 when CMDECHO can't be read, and it is restored whatever the switch
// returned.
int CQv3dBaseCmd::quietly(int (*change)(VisualStyle&)) {
  short echo = 1;
  tvutads::getVar(L"CMDECHO", echo);
  tvutads::setVar(L"CMDECHO", static_cast<short>(0));
  VisualStyle record;
  const int result = change(record);
  tvutads::setVar(L"CMDECHO", echo);
  return result;
}

int CQv3dBaseCmd::enter3dVisualStyle() {
  short tilemode = 1;
  const int status = tvutads::getVar(L"TILEMODE", tilemode);
  if (tilemode == 1) {
    OdDbViewportTableRecord* record = nullptr;
    if (tvutads::openCurViewPortTableRecord(record, OdDb::kForRead) != eOk)
      return RTERROR;
    // Must be stored before the switch, since restoring looks at this value and not at the style
    // then showing.
    m_savedVisualStyle = record->visualStyle();
    record->close();
  } else {
    OdDbViewport* viewport = nullptr;
    if (tvutads::openCurViewPort(viewport, OdDb::kForRead) != eOk)
      return RTERROR;
    m_savedVisualStyle = viewport->visualStyle();
    viewport->close();
  }
  OdDbObjectId wireframe2d;
  if (getNamedVisualStyleId(L"2dWireframe", wireframe2d) != eOk)
    return RTERROR;
  if (m_savedVisualStyle != wireframe2d)
    return status;
  return quietly(&VisualStyleComn::vscurrent3D);
}

int CQv3dBaseCmd::restore2dVisualStyle() {
  OdDbObjectId wireframe2d;
  if (getNamedVisualStyleId(L"2dWireframe", wireframe2d) != eOk)
    return RTERROR;
  if (m_savedVisualStyle != wireframe2d)
    return RTNORM;
  return quietly(&VisualStyleComn::vscurrent2D);
}

int CQv3dBaseCmd::runWithGizmoStyle(bool switchStyle, const std::function<int()>& body) {
  if (!switchStyle)
    return body();
  // The body runs even when the switch fails, but the restore is then skipped.
  const bool entered = enter3dVisualStyle() == RTNORM;
  const int result = body();
  if (entered)
    restore2dVisualStyle();
  return result;
}
