/*
 * Moves the selected entities by a displacement that comes either from two points or from a single
 * displacement input. The body runs inside runWithGizmoStyle and picks one of two paths after the
 * first prompt; both drag a preview through the same helper and apply the result with
 * moveSelection. Points are kept in world coordinates, and a per-drawing record in a shared static
 * manager supplies the default displacement of the next run.
 */
#include "transforms/Move3dCmd.h"

#include <memory>

#include "core/PakEntity.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "core/TransformJigs.h"
#include "host/DataManager.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/DbArcAlignedText.h"
#include "oda/RxClass.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQv3dMoveCmd)

namespace {

QvApDataManager<sMoveData>& moveData() {
  static QvApDataManager<sMoveData> data;
  return data;
}

OdGePoint3d ucsToWorld(const OdGePoint3d& point) {
  qv_point from = {point.x, point.y, point.z}, to;
  qvdbUcs2Wcs(from, to, false);
  return {to[0], to[1], to[2]};
}

// The current drawing's record, made (zero) on first use.
sMoveData& currentMoveData() {
  return moveData().docData();
}

}  // namespace

int CQv3dMoveCmd::execute() {
  m_calledFromLisp = tvutads::isCalledLispOrArx();
  // 3DMOVE switches the style only when a program runs it.
  return runWithGizmoStyle(m_calledFromLisp && isViewSkewedToUcs(), [this] { return body(); });
}

int CQv3dMoveCmd::body() {
  m_highlight = false;
  m_jigControls = 8322;
  RxSelectSet selection;
  selection.setRejectNonCurrentSpace(true);
  selection.setRejectPaperSpaceViewport(true);
  selection.setFilterLockedLayer(true, true);
  selection.setSubentity(true);
  selection.m_option = 1;
  if (selection.userSelect() != RTNORM || selection.length() == 0)
    return RTCAN;
  qvedInitGet(8, loadKwResString(30032, L"Displacement _Displacement").text());
  qv_point picked = {0, 0, 0};
  const int status =
      qvedGetPoint(nullptr, loadResString(1302, L"\n指定基点或 [位移(D)] <位移>:  ").text(), picked);
  if (status == RTNONE || status == RTKWORD) {
    moveByDisplacement(selection);
    return RTNORM;
  }
  if (status != RTNORM)
    return status;
  moveFromBasePoint(selection, ucsToWorld(OdGePoint3d(picked[0], picked[1], picked[2])));
  return RTNORM;
}

int CQv3dMoveCmd::drag(RxSelectSet& selection, const OdGePoint3d& basePoint, const wchar_t* prompt,
                       OdGePoint3d& lastPoint) {
  // The jig gets only a bare pointer, so the preview is owned here and must outlive dragEntity.
  // The last point is passed back whatever the status, so callers test the status before using it.
  auto preview = std::make_unique<PakEntity>(selection.asIdArray());
  CQvMoveJig jig;
  jig.setJigInputControls(m_jigControls);
  jig.setRubberBandCursor();
  jig.setDispPrompt(prompt);
  const int status = jig.dragEntity(preview.get(), basePoint);
  lastPoint = jig.lastPoint();
  return status;
}

int CQv3dMoveCmd::moveFromBasePoint(RxSelectSet& selection, const OdGePoint3d& basePoint) {
  OdGePoint3d last;
  const int status =
      drag(selection, basePoint, loadResString(1300, L"指定第二个点或 <使用第一个点作为位移>: ").text(), last);
  // Enter at the second prompt gives kNull, and the base point's world coordinates then serve as
  // the displacement: a base of (3,4,0) moves the selection by (3,4,0).
  if (status == QvEdJig::kNormal || status == QvEdJig::kOther)
    moveSelection(selection, last - basePoint);
  else if (status == QvEdJig::kNull)
    moveSelection(selection, basePoint - OdGePoint3d::kOrigin);
  return status;
}

int CQv3dMoveCmd::moveByDisplacement(RxSelectSet& selection) {
  sMoveData& remembered = currentMoveData();
  qv_point world = {remembered.lastDisplacement.x, remembered.lastDisplacement.y, remembered.lastDisplacement.z};
  qv_point shown;
  // The stored displacement is a world vector, so it is converted as a direction for the prompt,
  // without the UCS origin.
  qvdbWcs2Ucs(world, shown, true);
  std::wstring prompt = fillText(loadResString(1301, L"\n指定位移 <%s, %s, %s>:  ").text(),
                                 {RToSEx(shown[0], 1000000.0), RToSEx(shown[1], 1000000.0),
                                  RToSEx(shown[2], 1000000.0)});
  if (prompt.size() > 511)
    prompt.resize(511);
  const OdGePoint3d origin = ucsToWorld(OdGePoint3d::kOrigin);
  OdGePoint3d last;
  const int status = drag(selection, origin, prompt.c_str(), last);
  // The displacement is measured from the UCS origin: with that at world (10,0,0), a last point of
  // (15,0,0) gives (5,0,0), which is also remembered. Enter reuses the old value and leaves it
  // unchanged.
  if (status == QvEdJig::kNormal || status == QvEdJig::kOther) {
    remembered.lastDisplacement = last - origin;
    moveSelection(selection, remembered.lastDisplacement);
  } else if (status == QvEdJig::kNull) {
    moveSelection(selection, remembered.lastDisplacement);
  }
  return status;
}

void CQv3dMoveCmd::moveSelection(RxSelectSet& selection, const OdGeVector3d& displacement) {
  const OdDbObjectIdArray ids = selection.asIdArray();
  selection.transformBy(OdGeMatrix3d::translation(displacement), false);
  for (const OdDbObjectId& id : ids) {
    // The class is checked on the id first, so other entities aren't opened for writing. A text
    // whose arc is also among the moved ids keeps its link.
    if (!id.objectClass() || !id.objectClass()->isDerivedFrom(OdDbArcAlignedText::desc()))
      continue;
    OdDbArcAlignedText* text = nullptr;
    if (oddbOpenObjectAs(text, id, OdDb::kForWrite) != eOk)
      continue;
    if (!ids.contains(text->arcId()))
      text->setArcId(OdDbObjectId::kNull);
    text->close();
  }
}
