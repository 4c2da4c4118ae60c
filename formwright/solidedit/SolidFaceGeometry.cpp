// The face operations with geometric input of their own: Extrude, Rotate
// and Taper.
#include <cmath>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/DbCurve.h"
#include "sharedkit/GlobalVarManager.h"
#include "solidedit/SolidFaceEdit.h"
#include "solidedit/SolidFaceInput.h"

// Extrudes the faces either along a picked path or by a height and a taper angle. All input is
// collected before the solid is opened and the undo mark set, so a cancelled prompt leaves no step
// behind.
int CTvSolidFaceEdit::onExtrude(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces) {
  qvedInitGet(3, loadKwResString(35020, L"Path _Path").text());
  double height = 0;
  int status = qvedGetDist(nullptr, loadResString(4935, L"\n指定拉伸高度或 [路径(P)]: ").text(), &height);
  if (status == RTCAN)
    return RTCAN;
  if (status == RTKWORD) {
    OdDbCurve* path = nullptr;
    status = selectExtrudePath(path);
    if (status != RTNORM)
      return status;
    OdDb3dSolid* solid = openSolidForWrite(solidId);
    if (!solid) {
      // selectExtrudePath hands the curve over open for read, so each way out from here on has to
      // close it.
      path->close();
      return RTERROR;
    }
    setUndoMark();
    const OdResult made = solid->extrudeFacesAlongPath(faces, path);
    solid->close();
    path->close();
    if (made == eOk)
      return reportSolidCheck();
    // Takes back the mark set just above, so a failed path extrusion does not count as an edit
    // step.
    undoStep(false);
    return RTNONE;
  }
  if (status != RTNORM)
    return status;
  double taper = 0;
  status = getExtrudeTaperAngle(taper);
  if (status != RTNORM)
    return status;
  // Stored before the extrusion is tried, so getExtrudeTaperAngle offers this angle next time even
  // if the solid refuses it. The name must be the same as the one read there.
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance()) {
    store->reg(1, L"EXTRUDE_Taper");
    store->set(L"EXTRUDE_Taper", taper);
  }
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid)
    return RTERROR;
  setUndoMark();
  const OdResult made = solid->extrudeFaces(faces, height, taper);
  solid->close();
  if (made == eOk)
    return reportSolidCheck();
  printMessage(4936, L"\n不能拉伸非平面，操作将被忽略。");
  return RTCAN;
}

int CTvSolidFaceEdit::onRotate(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces) {
  OdGeVector3d direction;
  OdGePoint3d origin, basePoint;
  int status = getRotationAxis(direction, origin, basePoint);
  if (status != RTNORM)
    return status;
  // The axis input delivers the base point in world coordinates, while the angle prompt needs it
  // in the UCS.
  OdGePoint3d baseUcs;
  if (qvdbWcs2Ucs(&basePoint.x, &baseUcs.x, false) != RTNORM)
    return 0;
  double angle = 0;
  status = getRotationAngle(angle, baseUcs);
  if (status != RTNORM)
    return status;
  // A zero direction is possible too: a closed polyline taken as the axis has the same start and
  // end point. Both cases stop before the undo mark is set.
  if (std::fabs(angle) < 1e-9 || direction.length() < 1e-9) {
    printMessage(4942, L"\n零旋转角度，不修改。");
    return RTREJ;
  }
  const OdGeMatrix3d rotation = OdGeMatrix3d::rotation(angle, direction, origin);
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid)
    return RTERROR;
  setUndoMark();
  const OdResult made = solid->transformFaces(faces, rotation);
  solid->close();
  if (made == eOk)
    return reportSolidCheck();
  printMessage(4943, L"\n未更改。可能由于对称。");
  return RTREJ;
}

int CTvSolidFaceEdit::onTaper(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces) {
  qv_point base{}, second{};
  qvedInitGet(1, nullptr);
  int status = qvedGetPoint(nullptr, loadResString(4944, L"\n指定基点: ").text(), base);
  if (status != RTNORM)
    return status;
  // Asks again while both points coincide, because their difference is the taper axis and would
  // have no direction.
  do {
    status = qvedGetPoint(base, loadResString(4945, L"\n指定沿倾斜轴的另一个点: ").text(), second);
    if (status != RTNORM)
      return status;
  } while ((OdGePoint3d(second[0], second[1], second[2]) - OdGePoint3d(base[0], base[1], base[2])).isZeroLength());
  // Prompts return UCS points, but the solid is edited in world coordinates, so both points are
  // converted before the axis is formed.
  OdGePoint3d baseWorld, secondWorld;
  if (qvdbUcs2Wcs(base, &baseWorld.x, false) != RTNORM || qvdbUcs2Wcs(second, &secondWorld.x, false) != RTNORM)
    return RTERROR;
  double angle = 0;
  for (;;) {
    qvedInitGet(1, nullptr);
    status = qvedGetAngle(nullptr, loadResString(4955, L"\n指定倾斜角度: ").text(), &angle);
    if (status == RTNONE) {
      printMessage(4933, L"\n需要有效的数值角度或两点。\n");
      continue;
    }
    if (status != RTNORM)
      return status;
    // Both ends are excluded, and so is zero: 30 degrees (0.5236) passes, 90 degrees (1.5708) is
    // refused and asked again.
    if (angle > -M_PI / 2 && angle < M_PI / 2 && angle != 0)
      break;
    wchar_t right[256] = L"";
    qvdbAngToS(M_PI / 2, -1, -1, right, 256);
    qvutPrintf(L"%s", fillText(loadResString(4956, L"\n倾斜角度必须在 -%s 和 %s 之间且非零。").text(), {right, right}).c_str());
  }
  OdDb3dSolid* solid = openSolidForWrite(solidId);
  if (!solid)
    return RTERROR;
  setUndoMark();
  const OdResult made = solid->taperFaces(faces, baseWorld, secondWorld - baseWorld, angle);
  solid->close();
  // A failed taper gives RTNONE, which makes runFaceOperation restore history recording and return
  // to the option question.
  return made == eOk ? reportSolidCheck() : RTNONE;
}
