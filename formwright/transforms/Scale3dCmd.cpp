/*
 * Runs an interactive uniform scaling: it takes a selection and a base point, lets a jig preview
 * the result on a PakEntity, then scales the real objects. scaleSelection holds the sequence and
 * askFactor loops over the prompts. An accepted factor travels through the global variable store,
 * which is where scale reads it back. Viewports are recorded before the transformation and
 * corrected after it with the same factor, so that order must be kept.
 */
#include "transforms/Scale3dCmd.h"

#include <string>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "host/Ucs.h"
#include "host/Views.h"
#include "oda/DbDatabase.h"
#include "oda/DbViewport.h"
#include "oda/RxClass.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQv3dScaleCmd)

namespace {

const wchar_t kLastFactorKey[] = L"LAST_FACTOR";
const wchar_t kLastNewLengthKey[] = L"LAST_NEWLEN";
// Factors under this are refused: the result would be too small to keep.
const double kSmallestFactor = 1e-9;

// Starts from 1.0, so without a store the caller gets a neutral factor or a length of one.
double rememberedValue(const wchar_t* key) {
  double value = 1.0;
  if (QvGlobalVarManager* store = QvGlobalVarManager::instancePtr())
    store->get(key, value);
  return value;
}

void remember(const wchar_t* key, double value) {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  store->reg(2, key);
  store->set(key, value);
}

OdGePoint3d worldToDisplay(const OdGePoint3d& point) {
  resbuf world{}, display{};
  world.restype = display.restype = RTSHORT;
  world.resval.rint = 0;
  display.resval.rint = 2;
  // The target is filled with the source point first, so a transformation that fails without
  // writing gives the point back unchanged.
  qv_point from = {point.x, point.y, point.z}, to = {point.x, point.y, point.z};
  qvedTrans(from, &world, &display, 0, to);
  return {to[0], to[1], to[2]};
}

}  // namespace

QvEdJig::DragStatus CQv3dScaleJig::dragScale(OdDbEntity* entity, const OdGePoint3d& basePoint, bool referenceMode,
                                             double referenceLength) {
  // The negated comparison also turns away NaN, which a test for <= 0 would let through. The
  // reference length is a divisor in sampler.
  if (!entity || (referenceMode && !(referenceLength > 0)))
    return kCancel;
  m_basePoint = basePoint;
  m_lastDistance = 0;
  // A drag that ends before a distance is acquired leaves this 0, which askFactor refuses as too
  // small.
  m_factor = 0;
  m_referenceMode = referenceMode;
  m_referenceLength = referenceLength;
  m_entity = entity;
  m_firstSample = true;
  m_matrix = OdGeMatrix3d::kIdentity;
  return drag();
}

QvEdJig::DragStatus CQv3dScaleJig::sampler() {
  applyJigSettings();
  double distance = 0;
  const DragStatus status = acquireDist(distance, m_basePoint);
  if (status != kNormal)
    return status;
  // Computed before the tests below, so factor() follows the latest distance even when the sample
  // counts as no change. With a reference of 4, a distance of 10 gives 2.5; outside reference mode
  // the distance itself is the factor.
  m_factor = m_referenceMode ? distance / m_referenceLength : distance;
  // The first sample has no earlier distance to compare with, so it skips the 1e-5 test. Below
  // 1e-10 it leaves m_changed false, and update then does not touch the preview.
  if (m_firstSample) {
    m_firstSample = false;
    m_lastDistance = distance;
    m_changed = distance >= 1e-10;
    if (m_changed)
      m_matrix = OdGeMatrix3d::scaling(m_factor, m_basePoint);
    return kNormal;
  }
  if (std::fabs(distance - m_lastDistance) < 1e-5) {
    m_lastDistance = distance;
    m_changed = false;
    return kNoChange;
  }
  m_lastDistance = distance;
  m_changed = true;
  // A zero factor would collapse the preview onto the base point, so a distance under 1e-10 shows
  // it at its original size. m_factor keeps the tiny value.
  m_matrix = OdGeMatrix3d::scaling(distance < 1e-10 ? 1.0 : m_factor, m_basePoint);
  return kNormal;
}

bool CQv3dScaleJig::update() {
  if (!m_changed)
    return false;
  // The matrix carries the whole factor, not the step since the last sample, so the preview is
  // reset before it is transformed. Otherwise factors 2 and then 3 would show as 6.
  if (auto* preview = dynamic_cast<PakEntity*>(m_entity))
    preview->resetEntities();
  m_entity->transformBy(m_matrix);
  m_matrix = OdGeMatrix3d::kIdentity;
  return true;
}

double CQv3dScaleCmd::getLastScaleFactor() {
  return rememberedValue(kLastFactorKey);
}

void CQv3dScaleCmd::setLastScaleFactor(double factor) {
  remember(kLastFactorKey, factor);
}

double CQv3dScaleCmd::getLastNewLength() {
  return rememberedValue(kLastNewLengthKey);
}

void CQv3dScaleCmd::setLastNewLength(double length) {
  remember(kLastNewLengthKey, length);
}

int CQv3dScaleCmd::execute() {
  m_calledFromLisp = tvutads::isCalledLispOrArx();
  // A call from Lisp or ARX does not ask for the gizmo style, whatever the view; the scaling steps
  // are the same either way.
  return runWithGizmoStyle(!m_calledFromLisp && isViewSkewedToUcs(), [this] { return scaleSelection(); });
}

int CQv3dScaleCmd::scaleSelection() {
  RxSelectSet selection;
  selection.setFilterLockedLayer(true, true);
  selection.setRejectNonCurrentSpace(true);
  // Objects selected beforehand are taken without a prompt, and the implied selection is then
  // cleared. The interactive selection, which also admits subentities, runs when there are none.
  if (selection.impliedSelect() == RTNORM && selection.length() > 0) {
    qvedSSSetFirst(nullptr, nullptr);
    qvutPrintf(L"%ls", fillText(loadResString(1707, L"\n找到 %d 个").text(), {std::to_wstring(selection.length())})
                           .c_str());
  } else {
    selection.setSubentity(true);
    if (selection.userSelect() != RTNORM || selection.length() == 0)
      return RTCAN;
  }
  selection.addAssocViewportToSSget();
  selection.hilight(true, -1);
  qvedInitGet(9, nullptr);
  qv_point picked = {0, 0, 0};
  const int status = qvedGetPoint(nullptr, loadResString(1701, L"\n选择基点: ").text(), picked);
  if (status != RTNORM) {
    selection.hilight(false, -1);
    return status;
  }
  qv_point world;
  // The point arrives in UCS coordinates, while the matrices work on world geometry. Passing false
  // converts it as a position, with the UCS origin counted in.
  qvdbUcs2Wcs(picked, world, false);
  m_basePoint.set(world[0], world[1], world[2]);
  m_preview = std::make_unique<PakEntity>(selection.asIdArray());
  m_jig = std::make_unique<CQv3dScaleJig>();
  bool copy = false;
  const int factorStatus = askFactor(copy);
  // The jig goes first because it holds a raw pointer to the preview. Both are gone before scale
  // changes the real objects.
  m_jig.reset();
  m_preview.reset();
  if (factorStatus == RTNORM)
    scale(selection, copy);
  selection.hilight(false, -1);
  return factorStatus == RTNORM ? RTNORM : RTCAN;
}

// Returns RTNORM once the factor to use is in the store, since scale takes it from there and not
// from a parameter. Positive statuses are keyword positions: 1 is Copy, 2 is Reference. Copy just
// sets the flag and asks again, so it combines with a factor, a reference or Enter.
int CQv3dScaleCmd::askFactor(bool& copy) {
  for (;;) {
    const std::wstring prompt = fillText(loadResString(1702, L"\n指定比例因子或 [复制(C)/参照(R)] <%s>:  ").text(),
                                         {RToSEx(getLastScaleFactor(), 1e10)});
    m_jig->setDispPrompt(prompt.c_str());
    m_jig->setJigKeywords(loadKwResString(35002, L"Copy Reference _Copy Reference").text());
    m_jig->setRubberBandCursor();
    m_jig->setJigInputControls(98);
    int status = m_jig->dragScale(m_preview.get(), m_basePoint, false, 0);
    if (status == QvEdJig::kOther)
      status = QvEdJig::kNormal;
    if (status == 1) {
      copy = true;
      printMessage(1703, L"缩放一组选定对象。");
      continue;
    }
    if (status == 2) {
      double reference = 0, newLength = 0;
      if (getReferenceLength(reference, newLength) != RTNORM)
        return RTCAN;
      // The divisor is above zero here: getNewLength runs the jig in reference mode, which cancels
      // for a reference that is not positive. A reference of 4 and a new length of 10 store 2.5.
      if (newLength / reference < kSmallestFactor) {
        printMessage(1700, L"\nExtremely small scale factor ignored.");
        return RTCAN;
      }
      setLastNewLength(newLength);
      setLastScaleFactor(newLength / reference);
      return RTNORM;
    }
    // Enter takes the factor shown in the prompt, which is the stored one already.
    if (status == QvEdJig::kNull)
      return RTNORM;
    if (status != QvEdJig::kNormal)
      return RTCAN;
    const double factor = m_jig->factor();
    if (factor < kSmallestFactor) {
      printMessage(1700, L"\n忽略极小的比例因子。");
      return RTCAN;
    }
    setLastScaleFactor(factor);
    return RTNORM;
  }
}

int CQv3dScaleCmd::getReferenceLength(double& referenceLength, double& newLength) {
  const std::wstring prompt = fillText(loadResString(1704, L"\n指定参照长度 <%s>: ").text(), {RToSEx(1.0, 1e10)});
  qvedInitGet(6, nullptr);
  double distance = 0;
  const int status = qvedGetDist(nullptr, prompt.c_str(), &distance);
  // Enter takes the 1.0 the prompt offers; unlike the new length, the reference is not remembered.
  if (status == RTNONE)
    referenceLength = 1.0;
  else if (status == RTNORM)
    referenceLength = distance;
  else
    return status;
  return getNewLength(referenceLength, newLength);
}

// Reuses the jig from askFactor, now dividing by the reference, so the preview shows the final
// size during the drag. A reference the jig refuses ends in RTERROR, which askFactor turns into
// RTCAN.
int CQv3dScaleCmd::getNewLength(double referenceLength, double& newLength) {
  if (!m_jig || !m_preview)
    return RTERROR;
  const std::wstring prompt = fillText(loadResString(1705, L"\n指定新的长度或 [点(P)] <%s>: ").text(),
                                       {RToSEx(getLastNewLength(), 1e10)});
  m_jig->setDispPrompt(prompt.c_str());
  m_jig->setJigKeywords(loadKwResString(35003, L"Points _Points").text());
  int status = m_jig->dragScale(m_preview.get(), m_basePoint, true, referenceLength);
  if (status == QvEdJig::kOther)
    status = QvEdJig::kNormal;
  if (status == 1) {
    // This measures the length apart from the base point. Enter gives 1.0 here, not the last new
    // length that the outer prompt offers.
    qvedInitGet(6, nullptr);
    double distance = 0;
    const int pointStatus = qvedGetDist(nullptr, loadResString(1706, L"\n指定第一点: ").text(), &distance);
    if (pointStatus == RTNONE) {
      newLength = 1.0;
      return RTNORM;
    }
    if (pointStatus == RTNORM)
      newLength = distance;
    return pointStatus;
  }
  if (status == QvEdJig::kNull) {
    newLength = getLastNewLength();
    return RTNORM;
  }
  if (status == QvEdJig::kNormal) {
    newLength = m_jig->lastDistance();
    return RTNORM;
  }
  return RTERROR;
}

void CQv3dScaleCmd::scale(RxSelectSet& selection, bool copy) {
  const double factor = getLastScaleFactor();
  const OdGeMatrix3d matrix = OdGeMatrix3d::scaling(factor, m_basePoint);
  if (!copy) {
    // Read while the viewports are still unscaled, since the transformation changes the frames
    // these records describe.
    const std::vector<ScaledViewportRecord> records = collectViewportRecords(selection.asIdArray());
    selection.transformBy(matrix, false);
    restoreViewportScales(records, factor);
    return;
  }
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbObjectIdArray copies;
  // The clones are made in place with the identity matrix and scaled afterwards, so the records
  // describe the copies at their starting size and the originals stay as they are.
  selection.deepClone(database ? database->currentSpaceId() : OdDbObjectId(), copies, OdGeMatrix3d::kIdentity);
  const std::vector<ScaledViewportRecord> records = collectViewportRecords(copies);
  transformEntities(copies, matrix);
  restoreViewportScales(records, factor);
}

std::vector<ScaledViewportRecord> CQv3dScaleCmd::collectViewportRecords(const OdDbObjectIdArray& ids) {
  std::vector<ScaledViewportRecord> records;
  for (const OdDbObjectId& id : ids) {
    // An id without a known class is not skipped here; the typed open below decides.
    if (id.objectClass() && !id.objectClass()->isDerivedFrom(OdDbViewport::desc()))
      continue;
    OdDbViewport* viewport = nullptr;
    if (oddbOpenObjectAs(viewport, id, OdDb::kForRead) != eOk)
      continue;
    // Viewports clipped by a separate entity get no record, so restoreViewportScales leaves them
    // as the transformation made them.
    if (viewport->nonRectClipEntityId().isNull())
      records.push_back({id, viewport->centerPoint(), viewport->viewCenter(), viewport->width(), viewport->height(),
                         viewport->viewHeight(), viewport->customScale()});
    viewport->close();
  }
  return records;
}

void CQv3dScaleCmd::transformEntities(const OdDbObjectIdArray& ids, const OdGeMatrix3d& matrix) {
  for (const OdDbObjectId& id : ids) {
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, id, OdDb::kForWrite) != eOk)
      continue;
    entity->transformBy(matrix);
    entity->close();
  }
}

// The frame grows about the base point while the view stays at the scale
// it had, so the view centre follows the frame's move on the sheet.
void CQv3dScaleCmd::restoreViewportScales(const std::vector<ScaledViewportRecord>& records, double factor) {
  for (const ScaledViewportRecord& record : records) {
    // The height is a divisor below.
    if (record.width == 0 || record.height == 0)
      continue;
    OdDbViewport* viewport = nullptr;
    if (oddbOpenObjectAs(viewport, record.id, OdDb::kForWrite) != eOk)
      continue;
    const OdGePoint3d before = worldToDisplay(record.center);
    // Minus half the frame's relative growth: -0.5 at factor 2, 0 at factor 1.
    const double l = 0.5 - factor * 0.5;
    // Where the centre would land if the frame had grown from its lower-left corner. At factor 2,
    // a frame 10 wide centred on x 5 gives 10.
    const OdGePoint3d anchor(before.x - l * record.width, before.y - l * record.height, before.z);
    viewport->setCustomScale(record.customScale);
    const OdGePoint3d after = worldToDisplay(viewport->centerPoint());
    // What remains is that corner's own move, divided by the custom scale to turn sheet units into
    // view units. With the base point also at x 5, the centre stays at 5, so at scale 0.5 moved.x
    // is (5 - 10) / 0.5 = -10.
    const OdGeVector2d moved((after.x - anchor.x) / record.customScale, (after.y - anchor.y) / record.customScale);
    // The l terms shift the view centre by half the growth of the view, then moved is added. In
    // the same example the view is 20 wide, so x changes by +10 - 10 = 0: a frame growing about
    // its own centre keeps its view centre.
    viewport->setViewCenter(
        OdGePoint2d(record.viewCenter.x - l * record.viewHeight * record.width / record.height + moved.x,
                    record.viewCenter.y - l * record.viewHeight + moved.y));
    viewport->close();
  }
}
