/*
 * Lets the user pick a curve or NURBS surface, turns it into an editable target when needed, and
 * runs the jig that suits the target's class. The id moves from the pick through prepareCvTarget()
 * into m_targetId, which runJig() reads. Object snaps and the control-vertex display are changed
 * around the jig and put back afterwards.
 */
#include "cv/CvRemoveCmd.h"

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "cv/CvRemoveJigs.h"
#include "cv/CvTarget.h"
#include "host/Selection.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbHelix.h"
#include "oda/DbNurbSurface.h"
#include "oda/RxClass.h"
#include "oda/DbPolyline.h"
#include "oda/DbRay.h"
#include "oda/DbXline.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvCvRemoveCmd)

bool CQvCvRemoveCmd::isConvertedCurveType(const OdDbEntity* entity) {
  if (!entity)
    return false;
  // isKindOf() accepts derived classes too. Lines and plain splines match no entry, so they give
  // false.
  for (OdRxClass* kind : {OdDbPolyline::desc(), OdDb2dPolyline::desc(), OdDb3dPolyline::desc(), OdDbHelix::desc(),
                          OdDbArc::desc(), OdDbCircle::desc(), OdDbEllipse::desc(), OdDbXline::desc(),
                          OdDbRay::desc()})
    if (entity->isKindOf(kind))
      return true;
  return false;
}

int CQvCvRemoveCmd::execute() {
  OdDbObjectId picked;
  selectCvTarget(loadResString(8296, L"\n选择要删除控制点的 NURBS 曲面或曲线: ").text(), picked);
  if (!picked.isValid())
    return RTERROR;
  // The kind must be read before prepareCvTarget(), which erases a curve once its spline has
  // replaced it.
  OdDbEntity* entity = nullptr;
  if (openObjectAs(entity, picked, OdDb::kForRead) == eOk) {
    m_convertedCurve = isConvertedCurveType(entity);
    entity->close();
  }
  prepareCvTarget(picked, m_targetId);
  qvedSSSetFirst(nullptr, nullptr);
  if (!m_targetId.isValid())
    return RTERROR;
  // Object snaps stay on for the pick and go off for the jig.
  short osmode = 0;
  tvutads::getVar(L"OSMODE", osmode);
  if (osmode != 0)
    tvutads::setVar(L"OSMODE", static_cast<short>(0));
  const bool wasShown = isCvShown(m_targetId);
  if (!wasShown)
    setCvShown(m_targetId, true);
  // Both jigs close the target before run() returns, so setCvShown() can open it for write below.
  const int result = runJig();
  tvutads::setVar(L"OSMODE", osmode);
  setCvShown(m_targetId, wasShown);
  return result;
}

int CQvCvRemoveCmd::runJig() {
  OdRxClass* kind = m_targetId.objectClass();
  if (kind && kind->isDerivedFrom(OdDbSpline::desc())) {
    CTvCvRemoveSplineJig jig;
    return jig.run(m_targetId, m_convertedCurve);
  }
  if (kind && kind->isDerivedFrom(OdDbNurbSurface::desc())) {
    CTvCvRemoveSurfaceJig jig;
    return jig.run(m_targetId);
  }
  return RTERROR;
}
