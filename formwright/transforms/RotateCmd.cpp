/*
 * Turns the selected objects about an axis through a picked base point, normal to the UCS plane.
 * execute selects, asks for the point and hands over to angleStep, which runs the drag and
 * branches on its keywords. A plain, remembered or reference angle comes back to execute for a
 * single rotate call, while the multiple mode places its copies itself before returning. Angles
 * remembered per layout live in document data that the constructor fills, so they outlast the
 * command object and serve as defaults in the prompts. The base point is kept in world coordinates
 * and angles in radians.
 */
#include "transforms/RotateCmd.h"

#include <cmath>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/DataManager.h"
#include "host/EdInput.h"
#include "host/Layouts.h"
#include "host/LispCall.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbSymbolTable.h"
#include "oda/RxClass.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvRotateCmd)

namespace {

const double kTurn = 2 * M_PI;

QvApDataManager<sRotateDataEx>& rotateData() {
  // One manager serves all command objects; docData() then picks the part that belongs to the
  // document, which is why remembered angles survive from one run to the next.
  static QvApDataManager<sRotateDataEx> data;
  return data;
}

// Into [0, 2pi) when outside [-2pi, 2pi] or negative.
double normalise(double angle) {
  // Exactly one turn either way passes this test: 2pi stays 2pi, while -2pi becomes 0 below. For
  // other input, 5pi comes out as pi and -pi/2 as 3pi/2.
  if (angle < -kTurn || angle > kTurn)
    angle = std::fmod(angle, kTurn);
  if (angle < 0)
    angle += kTurn;
  return angle;
}

double angbase() {
  double base = 0;
  tvutads::getVar(L"ANGBASE", base);
  return base;
}

// Angles answered as absolute orientations are brought to the measure the drag uses. With ANGBASE
// at 90 degrees, an absolute 30 gives -60 and so 300; absoluteFromAngbase takes 300 back to 390
// and so 30.
double relativeToAngbase(double absolute) {
  return normalise(normalise(absolute) - angbase());
}

double absoluteFromAngbase(double relative) {
  return normalise(normalise(relative) + angbase());
}

// The preview jigs and the final rotate both take their axis from here, so what is shown while
// dragging and what is done turn the same way.
OdGeVector3d ucsNormal() {
  return ucsXDir().crossProduct(ucsYDir()).normal();
}

std::wstring limited(std::wstring text) {
  if (text.size() > 511)
    text.resize(511);
  return text;
}

// Whole turns taken off until at most one turn (and 1e-8) is left either
// way.
double withinOneTurn(double angle) {
  // A full turn is kept rather than reduced to zero: 720 degrees ends as 360, 450 as 90.
  // isFullTurn depends on that to tell a whole circle from no angle at all.
  while (angle - kTurn > 1e-8)
    angle -= kTurn;
  while (angle + kTurn < -1e-8)
    angle += kTurn;
  return angle;
}

bool isFullTurn(double angle) {
  return std::fabs(kTurn - std::fabs(angle)) < 1e-8;
}

}  // namespace

// The jig borrows the preview, so the caller must keep it alive for as long as it drags. The
// offset is the angle at which the preview stands unturned: 0 for a plain rotation, the reference
// angle when a new angle is asked.
void rotateJig::start(PakEntity* preview, const OdGePoint3d& basePoint, double offset, const OdGeVector3d& normal) {
  m_preview = preview;
  m_basePoint = basePoint;
  m_angle = 0;
  m_offset = offset;
  m_firstSample = true;
  m_normal = normal;
  m_step = OdGeMatrix3d::kIdentity;
}

QvEdJig::DragStatus rotateJig::sampler() {
  applyJigSettings();
  double acquired = 0;
  const DragStatus status = acquireAngle(acquired, m_basePoint);
  if (status != kNormal)
    return status;
  // The first sample is let through even when it equals the initial 0. With an offset of 90
  // degrees, a first angle of 0 still has to show the preview turned by -90.
  if (!m_firstSample && std::fabs(acquired - m_angle) < 1e-10) {
    m_changed = false;
    return kNoChange;
  }
  m_firstSample = false;
  // The matrix holds the whole turn from the original position, not the change since the last
  // sample: an offset of 30 and a cursor at 75 give 45 degrees. angle() still answers 75, without
  // the offset taken off.
  m_step = OdGeMatrix3d::rotation(acquired - m_offset, m_normal, m_basePoint);
  m_angle = acquired;
  m_changed = true;
  return kNormal;
}

bool rotateJig::update() {
  if (!m_changed || !m_preview)
    return m_changed;
  // The entities go back to their starting position first because m_step is a whole turn; without
  // the reset, successive samples would add up.
  m_preview->resetEntities();
  m_preview->transformBy(m_step);
  m_step = OdGeMatrix3d::kIdentity;
  return true;
}

// Layouts already listed keep their angles and new ones start at zero. If this returns early on a
// drawing not seen before, currentLayoutAngles finds no entry and angleStep stops.
CQvRotateCmd::CQvRotateCmd() {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTable* blocks = nullptr;
  if (!qvDocManagerPtr() || !qvDocManagerPtr()->curDocument() || !database ||
      database->getSymbolTable(blocks, OdDb::kForRead) != eOk)
    return;
  std::vector<sRotateLayoutAngles>& layouts = rotateData().docData().layouts;
  for (const OdDbObjectId& id : blocks->recordIds()) {
    OdDbBlockTableRecord* block = nullptr;
    if (oddbOpenObjectAs(block, id, OdDb::kForRead) != eOk)
      continue;
    const OdString name = qvhostLayoutName(*block);
    block->close();
    // An empty name counts as known, so blocks without a layout name get no entry.
    bool known = name.isEmpty();
    for (const sRotateLayoutAngles& layout : layouts)
      known = known || layout.layout == name;
    if (!known)
      layouts.push_back({name});
  }
  blocks->close();
}

// The pointer leads into the vector that the constructor may extend, so it must not be held across
// the creation of another command object. It is null without a document or when the current layout
// has no entry.
sRotateLayoutAngles* CQvRotateCmd::currentLayoutAngles() {
  if (!qvDocManagerPtr() || !qvDocManagerPtr()->curDocument())
    return nullptr;
  const OdString current = qvhostCurrentLayoutName();
  for (sRotateLayoutAngles& layout : rotateData().docData().layouts)
    if (layout.layout == current)
      return &layout;
  return nullptr;
}

int CQvRotateCmd::execute() {
  setUndoBegin(L"ROTATE");
  printAngleDirReport();
  m_selection.setRejectNonCurrentSpace(true);
  m_selection.setRejectPaperSpaceViewport(true);
  m_selection.setFilterLockedLayer(true, true);
  m_selection.setSubentity(true);
  m_selection.m_option = 1;
  if (m_selection.userSelect() != RTNORM || m_selection.length() == 0)
    return RTCAN;
  m_selection.addAssocViewportToSSget();
  highlight(true);
  qvedInitGet(9, nullptr);
  qv_point picked = {0, 0, 0};
  const int status = qvedGetPoint(nullptr, loadResString(1603, L"\n指定基点: ").text(), picked);
  if (status != RTNORM) {
    highlight(false);
    return status;
  }
  qv_point world;
  // The picked point is in UCS coordinates, while the jigs and the rotation matrix work in world
  // coordinates.
  qvdbUcs2Wcs(picked, world, false);
  m_basePoint.set(world[0], world[1], world[2]);
  // This has to come before angleStep, since the multiple mode calls rotate from inside it and
  // rotate reads m_clips to tell which boundaries belong to this run.
  addTemporaryViewportClips(m_selection, m_clips);
  bool copy = false;
  const StepResult result = angleStep(copy);
  // After the multiple mode the result is kMultipleDone: its copies are already placed, so nothing
  // more is turned here and the command answers RTCAN.
  if (result == kRotate)
    rotate(copy, m_rotation);
  // The originals of copies stay where they were: their boundaries go as
  // after a cancel.
  if (result != kRotate || copy)
    removeViewportClips(m_clips);
  highlight(false);
  setUndoEnd();
  return result == kRotate ? RTNORM : RTCAN;
}

void CQvRotateCmd::highlight(bool on) {
  if (m_highlight)
    m_selection.hilight(on, -1);
}

void CQvRotateCmd::printAngleDirReport() const {
  short angdir = 0;
  double base = 0;
  tvutads::getVar(L"ANGDIR", angdir);
  tvutads::getVar(L"ANGBASE", base);
  // Both variables are zero while the report is built and printed, and get their values back at
  // the end. A return added in between would leave the user's angle settings changed.
  tvutads::setVar(L"ANGDIR", static_cast<short>(0));
  tvutads::setVar(L"ANGBASE", 0.0);
  const ResText word = angdir != 0 ? loadResString(1601, L"顺时针") : loadResString(1600, L"逆时针");
  const std::wstring report =
      limited(fillText(loadResString(1602, L"\nUCS 当前的正角方向:  ANGDIR=%s  ANGBASE=%s\n").text(),
                       {word.text(), AngToSEx(base)}));
  qvedPrompt(report.c_str());
  tvutads::setVar(L"ANGDIR", angdir);
  tvutads::setVar(L"ANGBASE", base);
}

void CQvRotateCmd::unhighlightSolids() {
  for (const OdDbObjectId& id : m_selection.asIdArray()) {
    OdDb3dSolid* solid = nullptr;
    // The class is tested on the id, so other objects are never opened for write here.
    if (!id.objectClass() || !id.objectClass()->isDerivedFrom(OdDb3dSolid::desc()) ||
        oddbOpenObjectAs(solid, id, OdDb::kForWrite) != eOk)
      continue;
    solid->unhighlight(OdDbFullSubentPath(), false);
    solid->close();
  }
}

CQvRotateCmd::StepResult CQvRotateCmd::angleStep(bool& copy) {
  sRotateLayoutAngles* remembered = currentLayoutAngles();
  auto preview = std::make_unique<PakEntity>();
  // referenceAngle, newAngle and multipleMode use the layout's entry without testing it; they rely
  // on this check having passed.
  if (!remembered || !preview->setEntities(m_selection.asIdArray())) {
    highlight(false);
    return kStop;
  }
  m_rotation = remembered->lastRotation;
  const std::wstring prompt = limited(fillText(
      loadResString(1604, L"\n指定旋转角度, 或 [复制(C)/多重复制(M)/参照(R)] <%s>:  ").text(), {AngToSEx(m_rotation)}));
  rotateJig jig;
  jig.setJigInputControls(194);
  jig.setRubberBandCursor();
  jig.setJigKeywords(
      loadKwResString(30096, L"Copy Reference Multiple _Copy Reference Multiple").text());
  jig.start(preview.get(), m_basePoint, 0, ucsNormal());
  int status;
  for (;;) {
    jig.setDispPrompt(prompt.c_str());
    status = jig.drag();
    // Statuses 1, 2 and 3 follow the keyword order Copy, Reference, Multiple. Copy only sets the
    // flag and asks again, so it can be combined with a typed angle or with Reference.
    if (status != 1)
      break;
    copy = true;
    qvedPromptF(L"%s", loadResString(1605, L"\n旋转一组选定对象。").text());
    unhighlightSolids();
  }
  // Such an end is taken as a normal answer, with the angle the sampler last stored.
  if (status == QvEdJig::kOther)
    status = QvEdJig::kNormal;
  switch (status) {
    case 3:
      multipleMode();
      return kMultipleDone;
    case 2:
      unhighlightSolids();
      if (referenceAngle() != RTNORM || newAngle() != kRotate)
        return kStop;
      // Both angles are relative to ANGBASE, so the base cancels out: reference 30 and new angle
      // 75 turn by 45. The difference may be negative, as 10 less 350 gives -340, which lands
      // where 20 does.
      m_rotation = m_newAngle - m_reference;
      remembered->lastRotation = m_rotation;
      return kRotate;
    case QvEdJig::kNormal:
      m_rotation = jig.angle();
      remembered->lastRotation = m_rotation;
      return kRotate;
    case QvEdJig::kNull:
      m_rotation = remembered->lastRotation;
      return kRotate;
    default:
      return kStop;
  }
}

int CQvRotateCmd::referenceAngle() {
  sRotateLayoutAngles* remembered = currentLayoutAngles();
  const double last = remembered->lastReference;
  const std::wstring prompt =
      limited(fillText(loadResString(1606, L"\n指定参照角 <%s>: ").text(), {AngToSEx(last)}));
  double answer = 0;
  const int status = qvedGetOrient(nullptr, prompt.c_str(), &answer);
  if (status == RTNORM) {
    // The answer is remembered as given, absolute, and converted only for use, so a later change
    // of ANGBASE does not shift the remembered direction.
    remembered->lastReference = answer;
    m_reference = relativeToAngbase(answer);
  } else if (status == RTNONE) {
    m_reference = relativeToAngbase(last);
  } else {
    return RTCAN;
  }
  return RTNORM;
}

// Needs m_reference from referenceAngle, as the preview is turned by the cursor's angle less that
// reference. A kRotate result means only that m_newAngle is ready, relative to ANGBASE; the
// turning is left to execute.
CQvRotateCmd::StepResult CQvRotateCmd::newAngle() {
  sRotateLayoutAngles* remembered = currentLayoutAngles();
  auto preview = std::make_unique<PakEntity>();
  if (!preview->setEntities(m_selection.asIdArray())) {
    highlight(false);
    return kStop;
  }
  const double last = remembered->lastNewAngle;
  m_newAngle = last;
  const std::wstring prompt =
      limited(fillText(loadResString(1609, L"\n指定新角度或 [点(P)] <%s>: ").text(), {AngToSEx(last)}));
  rotateJig jig;
  jig.setJigInputControls(194);
  jig.setRubberBandCursor();
  jig.setDispPrompt(prompt.c_str());
  jig.setJigKeywords(loadKwResString(30097, L"Points _Points").text());
  jig.start(preview.get(), m_basePoint, m_reference, ucsNormal());
  const int status = jig.drag();
  if (status == QvEdJig::kNormal) {
    m_newAngle = jig.angle();
    // The jig answers relative to ANGBASE but the remembered value is absolute, hence the
    // conversion here and its reverse when Enter takes the last angle.
    remembered->lastNewAngle = absoluteFromAngbase(m_newAngle);
  } else if (status == 1) {
    qvedInitGet(9, nullptr);
    double answer = 0;
    const int points = qvedGetOrient(nullptr, loadResString(1607, L"\n指定第一点: ").text(), &answer);
    if (points == RTNORM) {
      remembered->lastNewAngle = answer;
      m_newAngle = relativeToAngbase(answer);
    } else if (points == RTNONE) {
      m_newAngle = relativeToAngbase(last);
    } else {
      return kStop;
    }
  } else if (status == QvEdJig::kNull) {
    m_newAngle = relativeToAngbase(last);
  } else {
    return kStop;
  }
  return kRotate;
}

// When copying, the originals stay in place, so repeated calls each measure their angle from the
// same starting position. In place, each call would add to the one before.
void CQvRotateCmd::rotate(bool copy, double angle) {
  const OdGeMatrix3d matrix = OdGeMatrix3d::rotation(angle, ucsNormal(), m_basePoint);
  std::set<OdDbObjectId> ours;
  OdDbObjectIdArray ids;
  if (copy) {
    const OdDbObjectIdArray members = m_selection.asIdArray();
    const bool current = qvDocManagerPtr() && qvDocManagerPtr()->curDocument();
    OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
    const OdDbObjectId space = current && database ? database->currentSpaceId() : OdDbObjectId();
    // Copies come in member order when every one was made; the copies of
    // this run's boundaries are this run's too.
    if (m_selection.deepClone(space, ids, matrix) == RTNORM && ids.size() == members.size())
      for (const auto& clip : m_clips)
        for (unsigned i = 0; i < members.size(); ++i)
          if (members[i] == clip.second)
            ours.insert(ids[i]);
  } else {
    m_selection.transformBy(matrix, true);
    ids = m_selection.asIdArray();
    for (const auto& clip : m_clips)
      ours.insert(clip.second);
  }
  // The ids are those of the objects now standing at the new angle: the clones after a copy, the
  // selection itself otherwise.
  turnViewportViews(ids, angle);
  restoreSquareViewports(ids, angle, ours);
}

void CQvRotateCmd::multipleMode() {
  sRotateLayoutAngles* remembered = currentLayoutAngles();
  auto preview = std::make_unique<PakEntity>();
  if (!preview->setEntities(m_selection.asIdArray()))
    return;
  rotateJig jig;
  // Started once for all copies: each angle is measured from the originals, not from the copy
  // placed last.
  jig.start(preview.get(), m_basePoint, 0, ucsNormal());
  const ResText first = loadResString(1611, L"\n指定旋转角度或[项目间角度(B)/填充角度(F)]: ");
  const ResText later = loadResString(1612, L"\n指定旋转角度或[退出(E)/撤销(U)]: ");
  const ResText firstKeywords = loadKwResString(30098, L"Between Fill _Between Fill");
  const ResText laterKeywords = loadKwResString(30048, L"Exit Undo _Exit Undo");
  int copies = 0;
  for (;;) {
    jig.setJigInputControls(194);
    jig.setRubberBandCursor();
    jig.setDispPrompt(copies == 0 ? first.text() : later.text());
    jig.setJigKeywords(copies == 0 ? firstKeywords.text() : laterKeywords.text());
    const int status = jig.drag();
    // The same status numbers mean other keywords once a copy exists: 1 is Between and then Exit,
    // 2 is Fill and then Undo. Exit needs no branch of its own and leaves through the last else.
    if (copies == 0 && status == 1) {
      betweenItems();
      return;
    }
    if (copies == 0 && status == 2) {
      fillAngle();
      return;
    }
    if (status == QvEdJig::kNormal) {
      // One mark before each copy lets a single undoBack remove just the latest one. When the
      // count is back at zero, the next round offers Between and Fill again.
      setUndoMark();
      m_rotation = jig.angle();
      rotate(true, m_rotation);
      remembered->lastRotation = m_rotation;
      ++copies;
    } else if (copies > 0 && status == 2) {
      undoBack();
      if (--copies == 0)
        qvedPrompt(loadResString(1613, L"\n命令已完全放弃。 ").text());
    } else {
      return;
    }
  }
}

int CQvRotateCmd::askItemCount(const wchar_t* refusal, int& count) {
  for (;;) {
    qvedInitGet(136, nullptr);
    const int status = qvedGetInt(loadResString(1615, L"\n指定项目总数: ").text(), &count);
    if (status == RTNORM && count >= 1 && count <= 32767)
      return RTNORM;
    // A keyword answer is refused and asked again like a number out of range; other statuses end
    // the question.
    if (status != RTNORM && status != RTKWORD)
      return status;
    qvutPrintf(L"%s", refusal);
    qvedTerminalLsp(0);
  }
}

// Each copy is made from the originals at a multiple of the step: step 30 with 3 copies gives 30,
// 60 and 90. Zero copies does nothing.
void CQvRotateCmd::copiesAt(double step, int copies) {
  for (int i = 1; i <= copies; ++i)
    rotate(true, step * i);
}

void CQvRotateCmd::betweenItems() {
  qvedInitGet(0, nullptr);
  qv_point world = {m_basePoint.x, m_basePoint.y, m_basePoint.z}, base;
  qvdbWcs2Ucs(world, base, false);
  double angle = 0;
  if (qvedGetRawAngle(base, loadResString(1614, L"\n指定相邻旋转角度: ").text(), &angle) != RTNORM)
    return;
  angle = withinOneTurn(angle);
  // A full turn between items is the same as none, so the copies then fall on the originals.
  if (isFullTurn(angle))
    angle = 0;
  int count = 0;
  if (askItemCount(loadResString(1617, L"\n需要 1 和 32767 之间的整数. ").text(), count) != RTNORM)
    return;
  // Only the size of the angle is remembered; the signed angle still sets the direction of the
  // copies. The item count includes the original, hence one copy less.
  m_rotation = std::fabs(angle);
  if (sRotateLayoutAngles* remembered = currentLayoutAngles())
    remembered->lastRotation = m_rotation;
  copiesAt(angle, count - 1);
}

void CQvRotateCmd::fillAngle() {
  qv_point world = {m_basePoint.x, m_basePoint.y, m_basePoint.z}, base;
  qvdbWcs2Ucs(world, base, false);
  double fill = 0;
  for (;;) {
    qvedInitGet(0, nullptr);
    const int status = qvedGetRawAngle(base, loadResString(1616, L"\n指定填充角度<360>: ").text(), &fill);
    if (status == RTNONE) {
      fill = kTurn;
      break;
    }
    if (status != RTNORM)
      return;
    if (fill != 0)
      break;
    qvutPrintf(L"%s", loadResString(1618, L"\n填充角度不能为0。 ").text());
    qvedTerminalLsp(0);
  }
  fill = withinOneTurn(fill);
  const bool fullTurn = isFullTurn(fill);
  int count = 0;
  if (askItemCount(loadResString(1617, L"\n需要 1 和 32767 之间的整数。").text(), count) != RTNORM)
    return;
  // One item short of a full turn has no step between items: no copies,
  // and the remembered angle stays as it was.
  if (!fullTurn && count == 1)
    return;
  // Over a full turn the last item must not fall on the first, so the circle is divided by the
  // count: 6 items stand 60 degrees apart. Over a part both ends are occupied: 4 items over 90
  // degrees stand 30 apart, with copies at 30, 60 and 90.
  const double step = std::fabs(fill) / (fullTurn ? count : count - 1);
  m_rotation = step;
  if (sRotateLayoutAngles* remembered = currentLayoutAngles())
    remembered->lastRotation = m_rotation;
  copiesAt(fill < 0 ? -step : step, count - 1);
}
