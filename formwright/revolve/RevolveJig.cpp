/*
 * Lets the revolution angle, and on request the start angle, be dragged over a live preview.
 * buildPreviewItems pairs each usable curve with an unfilled result, run works on those items, and
 * releasePreviewItems then closes what was opened, so the items must outlive the run. During a
 * drag, sampler turns the cursor into an angle and update refills the results or turns the profile
 * copies. The two angle prompts call each other and share the angles, the input mode and the
 * current UCS, which is moved onto a plane across the axis and put back at the end.
 */
#include "revolve/RevolveJig.h"

#include <cmath>
#include <cwctype>

#include "core/ResString.h"
#include "host/EntityName.h"
#include "host/Format.h"
#include "host/Graphics.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/DbRevolvedSurface.h"
#include "oda/ShHistory.h"
#include "revolve/RevolveCmd.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

const double kFullTurn = 2 * M_PI;
// In radians: sampler takes a dragged angle this close to zero as a whole turn.
const double kZeroAngle = 1.0000000009999999e-11;
// In degrees, unlike kZeroAngle, because limitedAngle converts before comparing.
const double kSmallDegrees = 1.0000000000000011e-05;

OdDbEntity* newResult(bool solid) {
  if (!solid)
    return new OdDbRevolvedSurface;
  OdDbEntity* made = new OdDb3dSolid;
  CTvThrDimenComnFun::setSoildHistory(made);
  return made;
}

// Takes the revolution angle before the start angle, the reverse of build's order. A result that
// isn't a solid must be an OdDbRevolvedSurface, as the cast at the end is unchecked.
OdResult revolveInto(OdDbEntity* result, OdDbEntity* source, const OdGePoint3d& axisPoint,
                     const OdGeVector3d& axisDir, double revAngle, double startAngle) {
  const OdDbRevolveOptions options;
  if (auto* solid = odrxCast<OdDb3dSolid>(result))
    return solid->createRevolvedSolid(source, axisPoint, axisDir.normal(), revAngle, startAngle, options);
  return static_cast<OdDbRevolvedSurface*>(result)->createRevolvedSurface(source, axisPoint, axisDir, revAngle,
                                                                          startAngle, options);
}

// The angle input rule: an angle outside a whole turn either way is a
// whole turn for the revolution (a start angle stays), and a zero or tiny
// angle is a whole turn the way it leans.
double limitedAngle(double angle, bool revolution) {
  // The input is in radians. A typed 450 degrees becomes 360 as a revolution and stays 450 as a
  // start angle; -450 as a revolution becomes +360, losing its sign.
  if (std::fabs(angle) > kFullTurn + 1e-20)
    return revolution ? kFullTurn : angle;
  const double degrees = angle * 180.0 / M_PI;
  // 0 and 0.000005 degrees both give +360, while -0.000005 gives -360. A start angle of 0 also
  // comes back as 360, which is the same direction.
  if (std::fabs(degrees) <= 1e-20 || (degrees > 0 && degrees <= kSmallDegrees))
    return kFullTurn;
  if (degrees < 0 && degrees >= -kSmallDegrees)
    return -kFullTurn;
  return angle;
}

// Compares entry by entry with an absolute tolerance, so the origin counts as well as the axes.
bool sameMatrix(const OdGeMatrix3d& a, const OdGeMatrix3d& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a.entry[r][c] - b.entry[r][c]) > 1e-12)
        return false;
  return true;
}

void setUcsWhenDifferent(const OdGeMatrix3d& ucs) {
  OdGeMatrix3d current;
  qvedGetCurrentUCS(current);
  if (!sameMatrix(current, ucs))
    qvedSetCurrentUCS(ucs);
}

}  // namespace

// In Solid mode a closed planar curve or an open one ending on the axis makes a solid: a half
// circle whose ends lie on the axis does, a closed curve that isn't planar makes a surface. In
// Surface mode the answer is false whatever the curve.
bool revolvesToSolid(bool solidMode, bool closed, bool endPointsOnAxis, bool planar) {
  return solidMode && ((closed && planar) || (!closed && endPointsOnAxis));
}

// Loose entities take precedence; the object itself is opened when the profile has none. Each item
// owns its result but borrows its source, so the profiles must stay alive as long as the items.
int buildPreviewItems(const std::vector<std::unique_ptr<RevolveProfile>>& profiles, bool solidMode,
                      const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir,
                      std::vector<std::unique_ptr<RevolvePreviewItem>>& items) {
  const OdDbRevolveOptions options;
  for (const auto& profile : profiles) {
    std::vector<OdDbEntity*> curves(profile->looseEntities.begin(), profile->looseEntities.end());
    OdDbEntity* opened = nullptr;
    if (curves.empty() && oddbOpenObjectAs(opened, profile->objectId, OdDb::kForRead) == eOk)
      curves.push_back(opened);
    bool openedUsed = false;
    for (OdDbEntity* curve : curves) {
      bool closed = false, onAxis = false, planar = false;
      // A curve that fails the check gets no item, and the remaining curves are still tried.
      if (options.checkRevolveCurve(curve, axisPoint, axisDir, closed, onAxis, planar, true) != eOk)
        continue;
      auto item = std::make_unique<RevolvePreviewItem>();
      item->objectId = profile->objectId;
      item->path = profile->path;
      item->source = curve;
      item->sourceOpened = curve == opened;
      openedUsed = openedUsed || item->sourceOpened;
      item->solid = revolvesToSolid(solidMode, closed, onAxis, planar);
      item->result.reset(newResult(item->solid));
      items.push_back(std::move(item));
    }
    // No item took the object over, so releasePreviewItems would never see it and it has to be
    // closed here.
    if (opened && !openedUsed)
      opened->close();
  }
  return items.empty() ? RTERROR : RTNORM;
}

// Loose sources are left alone because their profile deletes them.
void releasePreviewItems(std::vector<std::unique_ptr<RevolvePreviewItem>>& items) {
  for (const auto& item : items)
    if (item->sourceOpened && item->source)
      item->source->close();
  items.clear();
}

// The hidden solid was posted to the drawing, so it must be erased there or it would outlive the
// preview.
CQvRevolveEntity::~CQvRevolveEntity() {
  for (OdDbEntity* clone : m_clones)
    delete clone;
  OdDbEntity* temporary = nullptr;
  if (m_temporarySolid.isValid() && oddbOpenObjectAs(temporary, m_temporarySolid, OdDb::kForWrite) == eOk) {
    temporary->erase();
    temporary->close();
  }
}

// The sources are copied so that turnClones can move them without touching the user's objects or
// the loose entities.
void CQvRevolveEntity::setItems(const std::vector<RevolvePreviewItem*>& items) {
  m_items = items;
  for (RevolvePreviewItem* item : items)
    if (auto* clone = item->source ? odrxCast<OdDbEntity>(item->source->clone()) : nullptr)
      m_clones.push_back(clone);
}

// Refills the existing result objects in place, so the same items serve every drag step. An item
// that fails in a later pass stays valid and is tried again at the next angle.
void CQvRevolveEntity::build(const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir, double startAngle,
                             double revAngle, bool firstPass) {
  // Once a first pass has made nothing, this stays set and later calls do no work; the prompts
  // read it to cancel.
  if (m_nothingToPreview)
    return;
  bool anyMade = false;
  for (size_t i = 0; i < m_items.size(); ++i) {
    RevolvePreviewItem* item = m_items[i];
    if (!item->valid || !item->result || !item->source)
      continue;
    const bool made = revolveInto(item->result.get(), item->source, axisPoint, axisDir, revAngle, startAngle) == eOk;
    anyMade = anyMade || made;
    if (!firstPass)
      continue;
    if (!made) {
      item->valid = false;
      continue;
    }
    if (i + 1 != m_items.size() || !item->solid)
      continue;
    // The last solid is also kept in the drawing, unseen, with its
    // revolution recorded: the angle plane reads its axis from there.
    OdDbEntity* old = nullptr;
    // A first pass runs again after a start angle is given, so the solid kept by the earlier one
    // is replaced.
    if (m_temporarySolid.isValid() && oddbOpenObjectAs(old, m_temporarySolid, OdDb::kForWrite) == eOk) {
      old->erase();
      old->close();
    }
    m_temporarySolid = OdDbObjectId();
    auto* temporary = new OdDb3dSolid;
    // Recording is switched on before revolving, so that axisAndProfilePoint can read the axis
    // point back from the history.
    temporary->setRecordHistory(true);
    if (revolveInto(temporary, item->source, axisPoint, axisDir, revAngle, startAngle) != eOk) {
      delete temporary;
      continue;
    }
    temporary->setVisibility(OdDb::kInvisible);
    OdDbEntity* posted = temporary;
    m_temporarySolid = tvutads::postToDb(posted, nullptr, nullptr, true);
  }
  if (firstPass && !anyMade)
    m_nothingToPreview = true;
}

void CQvRevolveEntity::turnClones(double startAngle, const OdGePoint3d& basePoint, const OdGeVector3d& axisDir) {
  const OdGeMatrix3d turn = OdGeMatrix3d::rotation(startAngle, axisDir, basePoint);
  for (OdDbEntity* clone : m_clones) {
    // Undoes the previous turn first, so turns don't add up: going from 30 to 45 degrees leaves
    // the copies at 45, not 75. The stored inverse carries its own base point and axis, so it
    // still fits if those have changed since.
    clone->transformBy(m_inverseTurn);
    clone->transformBy(turn);
  }
  m_inverseTurn = turn.inverse();
}

// Gives computeAnglePlane its origin and the direction of angle zero. A solid's axis point comes
// from the hidden solid's history, a surface's from the surface itself. False means there is no
// last source or it has no extents.
bool CQvRevolveEntity::axisAndProfilePoint(const OdGePoint3d& jigAxisPoint, const OdGeVector3d& axisDir,
                                           OdGePoint3d& axisPoint, OdGePoint3d& profilePoint) const {
  if (m_items.empty() || !m_items.back()->source)
    return false;
  const RevolvePreviewItem* last = m_items.back();
  bool axisFound = false;
  if (last->solid) {
    OdDb3dSolid* temporary = nullptr;
    if (m_temporarySolid.isValid() && oddbOpenObjectAs(temporary, m_temporarySolid, OdDb::kForRead) == eOk) {
      OdDbObject* node = nullptr;
      OdDbShRevolveRecord record{};
      if (oddbOpenObjectAs(node, qvdbGetSolidShHistoryNode(temporary), OdDb::kForRead) == eOk) {
        axisFound = qvdbGetShModelerHistory(false)->getRevolveData(node, &record);
        node->close();
      }
      temporary->close();
      if (axisFound)
        axisPoint = record.axisPoint;
    }
  } else if (auto* surface = odrxCast<OdDbRevolvedSurface>(last->result.get())) {
    axisPoint = surface->getAxisPnt();
    axisFound = true;
  }
  // A point of the profile: the middle of its extents.
  OdGeExtents3d extents;
  if (last->source->getGeomExtents(extents) != eOk)
    return false;
  profilePoint = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2;
  // Without a recorded point, the middle of the profile is projected onto the axis: for an axis
  // through the origin along Z and a middle of (3, 4, 5), the axis point is (0, 0, 5).
  if (!axisFound) {
    const OdGeVector3d d = axisDir.normal();
    axisPoint = jigAxisPoint + d * (profilePoint - jigAxisPoint).dotProduct(d);
  }
  return true;
}

bool CQvRevolveEntity::subWorldDraw(OdGiWorldDraw* draw) const {
  if (m_drawResults) {
    for (const RevolvePreviewItem* item : m_items)
      if (item->valid && item->result)
        item->result->worldDraw(draw);
  } else {
    for (const OdDbEntity* clone : m_clones)
      clone->worldDraw(draw);
  }
  return true;
}

RevolveJig::RevolveJig(const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir)
    : m_axisPoint(axisPoint), m_axisDir(axisDir), m_revAngle(kFullTurn) {}

RevolveJig::~RevolveJig() = default;

// Keeps plain pointers to the caller's items. The angles and the possibly reversed axis are read
// from the accessors afterwards, and the UCS is put back whatever the status.
int RevolveJig::run(const std::vector<RevolvePreviewItem*>& items) {
  m_items = items;
  m_preview = std::make_unique<CQvRevolveEntity>();
  qvedGetCurrentUCS(m_savedUcs);
  m_preview->setItems(items);
  int status = revolutionAnglePrompt(false);
  setUcsWhenDifferent(m_savedUcs);
  return status;
}

// Affects just the items whose object was opened from the drawing. Source pointers change here, so
// none may be held across a call.
void RevolveJig::setProfilesVisible(bool visible) {
  for (RevolvePreviewItem* item : m_items) {
    if (!item->sourceOpened || !item->source)
      continue;
    const OdDbObjectId id = item->source->objectId();
    // The read open has to end before the object can be opened for write; it is opened for read
    // again below so that build can go on using it.
    item->source->close();
    item->source = nullptr;
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, id, OdDb::kForWrite) == eOk) {
      entity->setVisibility(visible ? OdDb::kVisible : OdDb::kInvisible);
      entity->close();
      ads_name name;
      if (oddbGetAdsName(name, id) == eOk)
        qvedRedraw(name, 1);
    }
    // With the flag cleared, releasePreviewItems won't close an object that is no longer open.
    if (oddbOpenObjectAs(item->source, id, OdDb::kForRead) != eOk)
      item->sourceOpened = false;
  }
}

// Moves the UCS to the axis point with X towards the profile and Z along the axis, so that angle
// zero points at the profile. It needs build's first pass to have run, and leaves the UCS alone
// when no plane can be made.
void RevolveJig::computeAnglePlane() {
  OdGePoint3d axisPoint, profilePoint;
  m_anglePlaneSet = false;
  if (!m_preview->axisAndProfilePoint(m_axisPoint, m_axisDir, axisPoint, profilePoint))
    return;
  m_basePoint = axisPoint;
  OdGeVector3d view = tvutads::getCurViewDirection();
  // A view at right angles to the axis sees the plane edge-on, where the cursor can't show an
  // angle.
  if (view.isZeroLength() || std::fabs(view.normal().dotProduct(m_axisDir.normal())) < 1e-10)
    return;
  OdGeVector3d x = profilePoint - axisPoint;
  // Removes the part along the axis, leaving X square to Z; nothing is left when the profile's
  // middle lies on the axis.
  x -= m_axisDir.normal() * x.dotProduct(m_axisDir.normal());
  if (x.isZeroLength())
    return;
  x.normalize();
  const OdGeVector3d z = m_axisDir.normal();
  OdGeMatrix3d plane;
  plane.setCoordSystem(axisPoint, x, z.crossProduct(x), z);
  setUcsWhenDifferent(plane);
  m_anglePlaneSet = true;
}

// False means nothing readable was typed, and the callers then keep the angle sampler set during
// the drag.
bool RevolveJig::typedAngle(bool revolution, double& angle) {
  wchar_t text[256] = L"";
  acquireString(text, 256);
  double value = 0;
  if (text[0] == L'\0' || text[0] == L'\n' || text[0] == L' ' || qvdbRawAngToF(text, -1, &value) != RTNORM)
    return false;
  angle = limitedAngle(value, revolution);
  return true;
}

// RTNONE and RTCAN leave status untouched and send the caller back to its prompt; other results
// set it and end the prompt.
int RevolveJig::expressionAngle(int& status) {
  double value = 0;
  int result = CTvThrDimenComnFun::calExpress(value);
  if (result == RTNONE || result == RTCAN)
    return result;
  if (result != RTNORM) {
    status = kCancel;
    return result;
  }
  wchar_t text[128];
  qvdbRToS(value, 2, -1, text, 128);
  // The value is read as degrees from east, counter-clockwise.
  double base = 0;
  short angdir = 0;
  tvutads::getVar(L"ANGBASE", base);
  tvutads::getVar(L"ANGDIR", angdir);
  // Both variables are the user's settings, so there must be no return between here and where they
  // are restored.
  tvutads::setVar(L"ANGBASE", 0.0);
  tvutads::setVar(L"ANGDIR", short(0));
  double angle = 0;
  const bool read = qvdbRawAngToF(text, -1, &angle) == RTNORM;
  tvutads::setVar(L"ANGBASE", base);
  tvutads::setVar(L"ANGDIR", angdir);
  if (read)
    m_revAngle = limitedAngle(angle, true);
  status = kNormal;
  return RTNORM;
}

// Runs once from run and again, with startGiven, after each start angle. The first build must come
// before computeAnglePlane, which reads the axis point from what it made.
int RevolveJig::revolutionAnglePrompt(bool startGiven) {
  m_preview->setDrawResults(true);
  // Items dropped at the previous start angle get another chance at the new one.
  for (RevolvePreviewItem* item : m_items)
    item->valid = true;
  m_revAngle = kFullTurn;
  m_preview->build(m_axisPoint, m_axisDir, m_startAngle, m_revAngle, true);
  setProfilesVisible(false);
  m_orthoOrSnap = CTvThrDimenComnFun::closeOrthoOrSnap();
  m_inputMode = 0;
  OdGeMatrix3d remembered;
  qvedGetCurrentUCS(remembered);
  computeAnglePlane();
  int status = kCancel;
  for (;;) {
    short associativity = 0;
    tvutads::getVar(L"SURFACEASSOCIATIVITY", associativity);
    const bool expression = associativity == 1;
    ResText keywords = expression ? (startGiven ? loadKwResString(30093, L"STart EXpression _STart EXpression")
                                                : loadKwResString(300931, L"STart Reverse EXpression _STart Reverse EXpression"))
                                  : (startGiven ? loadKwResString(300932, L"STart _STart")
                                                : loadKwResString(300933, L"STart Reverse _STart Reverse"));
    ResText prompt =
        expression ? (startGiven ? loadResString(4016, L"\n指定旋转角度或 [起点角度(ST)/表达式(EX)] <360>: ")
                                 : loadResString(4028, L"\n指定旋转角度或 [起点角度(ST)/反转(R)/表达式(EX)] <360>: "))
                   : (startGiven ? loadResString(4030, L"\n指定旋转角度或 [起点角度(ST)] <360>: ")
                                 : loadResString(4031, L"\n指定旋转角度或 [起点角度(ST)/反转(R)] <360>: "));
    setKeywordList(keywords.text());
    setDispPrompt(prompt.text());
    int dragged = drag();
    // Without Reverse, EXpression is the second keyword.
    if (expression && startGiven && dragged == 2)
      dragged = 3;
    if (dragged == kNormal) {
      double angle = 0;
      if (typedAngle(true, angle))
        m_revAngle = angle;
      status = kNormal;
      break;
    }
    if (dragged == kNull) {
      m_revAngle = kFullTurn;
      status = kNull;
      break;
    }
    // The nested prompt asks for the revolution angle again, so its status is final and this loop
    // ends.
    if (dragged == 1) {
      setProfilesVisible(true);
      CTvThrDimenComnFun::resumeOrthoOrSnap(m_orthoOrSnap);
      status = startAnglePrompt();
      break;
    }
    if (dragged == 2) {
      // Flipping the axis makes the same angle sweep the other way; the plane is recomputed
      // because its Z follows the axis.
      m_reversed = !m_reversed;
      m_axisDir = -m_axisDir;
      computeAnglePlane();
      continue;
    }
    if (dragged == 3) {
      setProfilesVisible(true);
      CTvThrDimenComnFun::resumeOrthoOrSnap(m_orthoOrSnap);
      // The expression is entered in the user's own UCS with the profiles showing; if it is
      // abandoned, the drag state is set up again below.
      setUcsWhenDifferent(m_savedUcs);
      if (m_preview->nothingToPreview()) {
        status = kCancel;
        break;
      }
      int result = expressionAngle(status);
      if (result == RTNONE || result == RTCAN) {
        setProfilesVisible(false);
        computeAnglePlane();
        m_orthoOrSnap = CTvThrDimenComnFun::closeOrthoOrSnap();
        continue;
      }
      break;
    }
    status = dragged;
    break;
  }
  setUcsWhenDifferent(remembered);
  setProfilesVisible(true);
  CTvThrDimenComnFun::resumeOrthoOrSnap(m_orthoOrSnap);
  return status;
}

// Draws the turned profile copies in place of the results, then hands over to the revolution
// prompt, whose status it returns.
int RevolveJig::startAnglePrompt() {
  if (m_preview->nothingToPreview())
    return kCancel;
  m_orthoOrSnap = CTvThrDimenComnFun::closeOrthoOrSnap();
  m_preview->setDrawResults(false);
  setKeywordList(L"");
  m_inputMode = 1;
  // Coming from the revolution prompt the UCS is usually still the angle plane, and it is kept if
  // its Z runs along the axis either way.
  const OdGeVector3d ucsZ = ucsXDir().crossProduct(ucsYDir());
  if (!ucsZ.isParallelTo(m_axisDir))
    computeAnglePlane();
  else
    m_anglePlaneSet = true;
  setDispPrompt(loadResString(4021, L"\n指定起点角度 <0.0>: ").text());
  const int dragged = drag();
  if (dragged == kNormal) {
    double angle = 0;
    if (typedAngle(false, angle))
      m_startAngle = angle;
    CTvThrDimenComnFun::resumeOrthoOrSnap(m_orthoOrSnap);
  } else if (dragged == kNull) {
    CTvThrDimenComnFun::resumeOrthoOrSnap(m_orthoOrSnap);
    m_startAngle = 0;
  } else {
    // Ortho and snap are restored by the calling revolution prompt on its way out.
    return dragged;
  }
  return revolutionAnglePrompt(true);
}

QvEdJig::DragStatus RevolveJig::sampler() {
  if (!m_preview)
    return kCancel;
  setUserInputControls(32771);
  double angle = 0;
  DragStatus status = acquireAngle(angle, m_basePoint);
  if (status != kNormal)
    return status;
  // A cursor exactly on the zero direction would otherwise give a revolution of nothing.
  if (std::fabs(angle) <= kZeroAngle)
    angle = kFullTurn;
  if (m_inputMode == 0) {
    if (std::fabs(angle - m_revAngle) < 1e-10)
      return kNoChange;
    m_revAngle = angle;
    // On the angle plane the cursor is measured from the profile's own direction, so the start
    // angle is taken off: with a start of 30 degrees, a cursor at 90 gives 60, and one at 10 gives
    // -20, which wraps to 340.
    if (m_anglePlaneSet) {
      m_revAngle = angle - m_startAngle;
      if (m_revAngle < -1e-20)
        m_revAngle += kFullTurn;
    }
    return kNormal;
  }
  if (std::fabs(angle - m_startAngle) < 1e-10)
    return kNoChange;
  m_startAngle = angle;
  return kNormal;
}

// Passes false for the first pass, so dragging neither drops items nor posts another hidden solid.
bool RevolveJig::update() {
  if (m_inputMode == 0)
    m_preview->build(m_axisPoint, m_axisDir, m_startAngle, m_revAngle, false);
  else
    m_preview->turnClones(m_startAngle, m_basePoint, m_axisDir);
  return true;
}
