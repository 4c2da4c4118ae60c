/*
 * Picks a curve or NURBS surface, prepares it as the target and runs the matching jig for adding
 * to it. Object snaps are off from before the pick until the end, and the single exit restores
 * them after a failed pick too.
 */
#include "cv/CvaddCmd.h"

#include "core/ResString.h"
#include "cv/CvTarget.h"
#include "cv/CvaddSplineJig.h"
#include "cv/CvaddSurfaceJig.h"
#include "host/Selection.h"
#include "oda/DbNurbSurface.h"
#include "oda/RxClass.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvCvaddCmd)

int CQvCvaddCmd::execute() {
  short osmode = 0;
  tvutads::getVar(L"OSMODE", osmode);
  if (osmode != 0)
    tvutads::setVar(L"OSMODE", static_cast<short>(0));
  int result = RTERROR;
  OdDbObjectId picked;
  selectCvTarget(loadResString(8181, L"\n选择要添加控制点的 NURBS 曲面或曲线: ").text(), picked);
  if (picked.isValid()) {
    prepareCvTarget(picked, m_targetId);
    qvedSSSetFirst(nullptr, nullptr);
    if (m_targetId.isValid()) {
      const bool wasShown = isCvShown(m_targetId);
      if (!wasShown)
        setCvShown(m_targetId, true);
      // The jig needs the original display state as well, because the spline jig switches the
      // display with its mode.
      result = runJig(wasShown);
      setCvShown(m_targetId, wasShown);
    }
  }
  tvutads::setVar(L"OSMODE", osmode);
  return result;
}

int CQvCvaddCmd::runJig(bool wasShown) {
  OdRxClass* kind = m_targetId.objectClass();
  if (kind && kind->isDerivedFrom(OdDbNurbSurface::desc())) {
    CTvCvaddSurfaceJig jig;
    return jig.run(m_targetId, wasShown);
  }
  if (kind && kind->isDerivedFrom(OdDbCurve::desc())) {
    CTvCvaddSplineJig jig;
    return jig.run(m_targetId, wasShown);
  }
  return RTERROR;
}
