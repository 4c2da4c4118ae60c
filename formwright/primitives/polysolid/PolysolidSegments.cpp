// Drawing the path of POLYSOLID segment by segment, and the wall swept
// along it.
#include <cmath>
#include <memory>

#include "core/CurveChecks.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "primitives/polysolid/PolysolidJig.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

// Far below the spacing of doubles of ordinary size, so the tests against it come down to exact
// equality: two angles near 3 differ either by nothing or by some 4e-16.
const double kSame = 1e-20;
// Straight segments and arcs: drags follow ortho mode, take Enter, end
// at a blank, keep Z out of ortho, take an implied face and the base
// point's elevation.
const int kSegmentControls = 0xE203;
// Used when an arc's second point is already picked and the drag asks for its end.
const int kThirdPointControls = 0xC000;

// fmod keeps the sign of its first argument, so a negative angle needs one more full turn: -pi/2
// stays -pi/2 and becomes 3 pi/2.
double positiveAngle(double angle) {
  angle = std::fmod(angle, 2 * M_PI);
  return angle < 0 ? angle + 2 * M_PI : angle;
}

// A turn of a against the direction of travel: not straight on, not
// straight back.
bool turns(double travel, double a) {
  // Expects both angles in [0, 2 pi). A difference of 0 would give a flat arc, and one of pi an
  // infinite bulge, tan(pi/2).
  double difference = std::fabs(travel - a);
  return difference > kSame && std::fabs(difference - M_PI) > kSame;
}

// The false marks a point, so the UCS origin is taken into account and not just the directions of
// its axes.
OdGePoint3d toUcs(const OdGePoint3d& p) {
  qv_point from = {p.x, p.y, p.z}, to;
  qvdbWcs2Ucs(from, to, false);
  return {to[0], to[1], to[2]};
}

OdGePoint3d toWcs(const qv_point p) {
  qv_point to;
  qvdbUcs2Wcs(p, to, false);
  return {to[0], to[1], to[2]};
}

}  // namespace

// Both points go into the UCS first and their Z is dropped. Straight down the UCS Y axis, atan2
// gives -pi/2 and the result is 3 pi/2.
double CQvPolysolidJig::ucsAngle(const OdGePoint3d& p, const OdGePoint3d& q) const {
  OdGePoint3d a = toUcs(p), b = toUcs(q);
  return positiveAngle(std::atan2(b.y - a.y, b.x - a.x));
}

// Moves the point along the unit normal until its distance from the world origin along it is
// m_elevation. With elevation 2 and normal Z, (1, 1, 5) moves by 2 - 5 = -3 to (1, 1, 2).
OdGePoint3d CQvPolysolidJig::atElevation(const OdGePoint3d& p) const {
  return p + m_normal * (m_elevation - p.asVector().dotProduct(m_normal));
}

// The Z left after the transform is dropped, because polyline vertices are 2D and the polyline
// itself carries the elevation.
OdGePoint2d CQvPolysolidJig::toEcs(const OdGePoint3d& p) const {
  OdGePoint3d q = p;
  q.transformBy(OdGeMatrix3d::planeToWorld(m_normal).inverse());
  return {q.x, q.y};
}

// Needs an open path and an index below numVertices(); the status of the read isn't passed on.
OdGePoint3d CQvPolysolidJig::vertex(unsigned index) const {
  OdGePoint3d p;
  m_path->getPointAt(index, p);
  return p;
}

void CQvPolysolidJig::setLastAngle(double angle) {
  resbuf rb{};
  rb.restype = RTANG;
  rb.resval.rreal = angle;
  qvedSetVar(L"LASTANGLE", &rb);
}

// Only the prompt goes to the jig at once. The rest is kept for sampler(), which hands it over
// before each point it acquires.
void CQvPolysolidJig::setDrag(const wchar_t* prompt, const wchar_t* keywords, bool fromBase, int cursor,
                              int controls) {
  setDispPrompt(prompt);
  m_keywordList = keywords;
  m_fromBase = fromBase;
  m_cursorType = cursor;
  m_controls = controls;
}

// Closing the path brings its new visibility into the drawing before a point is asked for outside
// the jig. When it can't be opened again there is no path to go on with, so callers must give up
// on false.
bool CQvPolysolidJig::reopenPath(bool visible) {
  if (!m_path)
    return false;
  m_path->setVisibility(visible ? OdDb::kVisible : OdDb::kInvisible);
  m_path->close();
  m_path = nullptr;
  return oddbOpenObjectAs(m_path, m_pathId, OdDb::kForWrite) == eOk;
}

QvEdJig::DragStatus CQvPolysolidJig::sampler() {
  setSpecialCursorType(m_cursorType);
  setUserInputControls(m_controls);
  setKeywordList(m_keywordList.c_str());
  OdGePoint3d p;
  DragStatus status = m_fromBase ? acquirePoint(p, m_arcBase) : acquirePoint(p);
  if (status != kNormal)
    return status;
  // An unmoved cursor reports no change, which spares a new preview copy.
  if (p.distanceTo(m_dragged) < kSame)
    return kNoChange;
  m_dragged = p;
  return kNormal;
}

bool CQvPolysolidJig::arcBulge(double& bulge) {
  OdGePoint3d q = atElevation(m_dragged);
  // An arc that leaves along m_tangent turns by twice the angle between tangent and chord, and a
  // bulge is the tangent of a quarter of the included angle, hence the half here. Tangent 0 and
  // chord pi/2 give tan(pi/4) = 1, a half circle; chord 3 pi/2 gives -1, the half circle the other
  // way. A difference off by 2 pi does no harm, since tan repeats every pi.
  if (m_arcMode == 0) {
    double a = ucsAngle(m_lastVertex, q);
    if (!turns(m_tangent, a))
      return false;
    bulge = std::tan((a - m_tangent) / 2);
    return true;
  }
  // Three points make an arc only when they don't lie on one line; a zero cross product also
  // covers an end point that falls on the last vertex.
  if (m_lastVertex.isEqualTo(m_arcBase) ||
      (q - m_lastVertex).crossProduct(m_arcBase - m_lastVertex).isZeroLength())
    return false;
  // The turn at the second point is half the arc's included angle.
  double d = ucsAngle(m_arcBase, q) - ucsAngle(m_lastVertex, m_arcBase);
  // Brings the turn into [-pi, pi], so that its sign tells the side the arc bends to. Chords at
  // 350 and then 10 degrees differ by -340, which becomes 20: an included angle of 40 and a bulge
  // of tan(10 degrees).
  d = std::remainder(d, 2 * M_PI);
  m_arcAngle = 2 * d;
  // A turn of pi means a full circle, for which tan(d / 2) has no finite value.
  if (std::fabs(std::fabs(m_arcAngle) - 2 * M_PI) < 1e-8)
    return false;
  bulge = std::tan(d / 2);
  return true;
}

// Makes the preview anew from the path at each step and adds the dragged segment to the copy only.
// The path itself changes when a point is accepted, so a cancelled drag has nothing to take back.
bool CQvPolysolidJig::update() {
  m_draggedEcs = toEcs(m_dragged);
  OdDbEntity* old = m_preview;
  // Gone before the copy is made: a copy that fails leaves no preview
  // behind for the jig to delete again.
  m_preview = nullptr;
  CTvThrDimenComnFun::deleteOrCloseEntity(old, false);
  m_preview = m_path ? static_cast<OdDbPolyline*>(m_path->clone()) : nullptr;
  if (!m_preview)
    return false;
  m_preview->setVisibility(OdDb::kVisible);
  // A bulge belongs to the vertex its segment starts from, so the dragged segment's sits on n - 1
  // and the new vertex gets index n.
  unsigned n = m_preview->numVerts();
  if (n == 0)
    return true;
  if (m_segmentMode == kLineMode) {
    m_bulge = 0;
    m_preview->addVertexAt(n, m_draggedEcs);
  } else if (arcBulge(m_bulge)) {
    m_preview->addVertexAt(n, m_draggedEcs);
    m_preview->setBulgeAt(n - 1, m_bulge);
  }
  // The preview runs along the wall's centre line.
  if (m_justify == kCenter)
    return true;
  // The normal crossed with the direction of travel points left of the path, so Left needs the
  // negative offset to bring the preview to the right. Travelling along X with width 4, it moves
  // by -2 in Y.
  double offset = m_justify == kLeft ? -m_width / 2 : m_width / 2;
  OdGeMatrix3d toPlane = OdGeMatrix3d::planeToWorld(m_normal).inverse();
  // The moved points are gathered first and written back in a second pass, because moving a vertex
  // at once would change the direction found at the next one.
  std::vector<OdGePoint3d> moved;
  for (unsigned i = 0; i < m_preview->numVerts(); ++i) {
    OdGePoint3d p;
    OdGeVector3d d;
    m_preview->getPointAt(i, p);
    if (m_preview->getFirstDeriv(p, d) == eOk && !d.isZeroLength())
      p += m_normal.crossProduct(d.normal()).normal() * offset;
    moved.push_back(p);
  }
  for (unsigned i = 0; i < moved.size(); ++i) {
    OdGePoint3d q = moved[i];
    q.transformBy(toPlane);
    m_preview->setPointAt(i, OdGePoint2d(q.x, q.y));
  }
  return true;
}

int CQvPolysolidJig::drawSegments(const OdGePoint3d& startEcs) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  if (!database)
    return RTERROR;
  // Thickness and constant width give the path, and with it each preview copy, the height and
  // width of the wall.
  auto* path = new OdDbPolyline;
  path->setElevation(m_elevation);
  path->setNormal(m_normal);
  path->setThickness(m_height);
  path->setLinetype(database->getLinetypeContinuousId());
  path->setColor(database->cecolor());
  path->addVertexAt(0, OdGePoint2d(startEcs.x, startEcs.y));
  path->setConstantWidth(m_width);
  path->setVisibility(OdDb::kInvisible);
  OdDbEntity* posted = path;
  m_pathId = tvutads::postToDb(posted, nullptr, nullptr, true);
  if (m_pathId.isNull() || oddbOpenObjectAs(m_path, m_pathId, OdDb::kForWrite) != eOk)
    return RTERROR;
  // entity() hands out the preview, so one must exist before the first drag.
  m_preview = static_cast<OdDbPolyline*>(m_path->clone());
  if (!m_preview)
    return RTERROR;
  m_preview->setVisibility(OdDb::kVisible);
  // One record is kept per vertex. The first stands for the start point and is never taken off, so
  // undoSegment() finds a record to go back to.
  m_lastVertex = m_arcBase = m_dragged = m_startPoint;
  m_records.push_back({m_tangent, 0});

  // Each pass handles one prompt. RTNORM means carry on, with m_segmentMode choosing the next
  // prompt or, as kFinish, ending the loop; another result ends the drawing without a wall.
  int result = RTNORM;
  while (result == RTNORM && m_segmentMode != kFinish)
    result = m_segmentMode == kLineMode ? dragLine() : dragArc();
  if (result == RTNORM)
    return buildWall();
  // A drawing that is broken off leaves LASTANGLE at the direction to the dragged point in line
  // mode and at 0 in arc mode.
  double angle = 0;
  if (m_segmentMode == kLineMode)
    angle = ucsAngle(m_lastVertex, atElevation(m_dragged));
  setLastAngle(angle);
  return result;
}

int CQvPolysolidJig::dragLine() {
  // A straight closing segment needs three vertices, since with two it would run back over the
  // only segment.
  bool closable = numVertices() >= 3;
  setDrag(closable ? loadResString(7812, L"\nSpecify next point or [Arc/Close/Undo]: ").text()
                   : loadResString(7811, L"\nSpecify next point or [Arc/Undo]: ").text(),
          closable ? loadKwResString(36003, L"Arc Undo Close _Arc Undo Close").text()
                   : loadKwResString(36002, L"Arc Undo _Arc Undo").text(),
          false, -1, kSegmentControls);
  // Keywords come back as 1, 2, 3 in the order of the list, so the cases below depend on that
  // order and a translated list must keep it.
  DragStatus status = drag();
  switch (static_cast<int>(status)) {
    case kNormal:
      return acceptLinePoint();
    case 1:
      m_segmentMode = kArcMode;
      return RTNORM;
    case 2:
      return undoSegment();
    case 3:
      return closePath();
    case kNull:
      return finishOnEnter();
    case kCancel:
      return RTCAN;
    default:
      return status;
  }
}

int CQvPolysolidJig::finishOnEnter() {
  if (!m_path)
    return RTERROR;
  if (numVertices() < 2)
    return RTCAN;
  m_segmentMode = kFinish;
  return RTNORM;
}

int CQvPolysolidJig::dragArc() {
  // Two vertices are enough here, as an arc can lead back to the start beside a single segment.
  bool closable = numVertices() >= 2;
  if (m_arcMode == 0)
    setDrag(closable ? loadResString(7814, L"\nSpecify endpoint of arc or [Close/Direction/Line/Second point/Undo]: ")
                           .text()
                     : loadResString(7813, L"\nSpecify endpoint of arc or [Direction/Line/Second point/Undo]: ").text(),
            closable ? loadKwResString(36005, L"Direction Line Second Undo Close _Direction Line Second Undo Close").text()
                     : loadKwResString(36004, L"Direction Line Second Undo _Direction Line Second Undo").text(),
            true, -1, kSegmentControls);
  else
    setDrag(loadResString(7815, L"\nSpecify end point of arc: ").text(), L"", false, 11, kThirdPointControls);
  DragStatus status = drag();
  OdGePoint3d last = toUcs(m_lastVertex);
  qv_point base = {last.x, last.y, last.z}, picked;
  int result = RTNORM;
  switch (static_cast<int>(status)) {
    case kNormal:
      return acceptArcPoint();
    case kNull:
      // Enter at the third point takes the point dragged last; update() brings the bulge and the
      // preview up to it first.
      if (m_arcMode == 1) {
        update();
        return acceptArcPoint();
      }
      return finishOnEnter();
    case kCancel:
      return RTCAN;
    case 1:  // Direction: the path shows while the direction is asked.
      if (!reopenPath(true))
        return RTERROR;
      qvedInitGet(1032, nullptr);
      result = qvedGetPoint(base, loadResString(7817, L"\nSpecify the tangent direction for the start point of arc: ").text(),
                            picked);
      // Enter keeps the direction the path goes on in.
      if (result == RTNORM)
        m_tangent = ucsAngle(m_arcBase, toWcs(picked));
      // The path is hidden again before the result is looked at, so a cancelled prompt doesn't
      // leave it showing.
      if (!reopenPath(false))
        return RTERROR;
      return result == RTNONE ? RTNORM : result;
    case 2:
      // A Close refused because the path would cross itself leaves its arc's bulge on the last
      // vertex; a straight segment mustn't inherit it.
      m_path->setBulgeAt(numVertices() - 1, 0);
      m_segmentMode = kLineMode;
      return RTNORM;
    case 3:  // Second point
      if (!reopenPath(true))
        return RTERROR;
      for (;;) {
        qvedInitGet(1032, nullptr);
        result = qvedGetPoint(base, loadResString(7816, L"\nSpecify second point on arc: ").text(), picked);
        if (result != RTNONE)
          break;
        printMessage(7821, L"\nInvalid 2D point.");
        acedTerminalLsp(0);
      }
      if (result == RTNORM) {
        // From here m_arcBase is the arc's second point instead of the last vertex, and m_arcMode
        // 1 makes the next dragArc() ask for the end point.
        m_arcBase = atElevation(toWcs(picked));
        m_arcMode = 1;
      }
      return reopenPath(false) ? result : RTERROR;
    case 4:
      return undoSegment();
    case 5:
      return closePath();
    default:
      return RTERROR;
  }
}

// The last vertex is compared within the path's plane, so a point straight above it counts as the
// same. The start point is refused too: a path returns there through Close.
bool CQvPolysolidJig::coincident() {
  OdGePoint2d last;
  m_path->getPointAt(numVertices() - 1, last);
  OdGePoint2d dragged = toEcs(m_dragged);
  if (OdGePoint3d(dragged.x, dragged.y, 0).isEqualTo(OdGePoint3d(last.x, last.y, 0))) {
    printMessage(7820, L"\nPoints are coincident.");
    return true;
  }
  if (atElevation(m_dragged).isEqualTo(m_startPoint)) {
    printMessage(7819, L"\nInvalid point.  Solid cannot intersect itself.");
    return true;
  }
  return false;
}

void CQvPolysolidJig::appendVertex(const OdGePoint3d& point, int16_t type) {
  // m_lastVertex must still be the old end here, as the chord is measured from it. With a chord at
  // pi/2 and bulge 1, the tangent becomes pi/2 + 2 * pi/4 = pi: a half circle begun eastward ends
  // westward.
  unsigned n = numVertices();
  // The direction of travel at the new vertex: the chord's turned by half
  // the arc's included angle.
  double tangent = positiveAngle(ucsAngle(m_lastVertex, point) + 2 * std::atan(m_bulge));
  m_path->addVertexAt(n, toEcs(point));
  m_path->setBulgeAt(n - 1, m_bulge);
  // The test needs the new segment in the path, so the vertex goes in first and comes out again if
  // it is refused.
  if (isCurveSelfIntersecting(m_path)) {
    printMessage(7819, L"\nInvalid point.  Solid cannot intersect itself.");
    // A refused point leaves the path, and the direction it goes on in,
    // as they were.
    m_path->removeVertexAt(n);
    m_path->setBulgeAt(n - 1, 0);
  } else {
    m_records.push_back({tangent, type});
    m_tangent = tangent;
    setLastAngle(tangent);
  }
  m_lastVertex = vertex(numVertices() - 1);
  m_arcBase = m_lastVertex;
}

int CQvPolysolidJig::acceptLinePoint() {
  if (coincident())
    return RTNORM;
  m_bulge = 0;
  appendVertex(atElevation(m_dragged), 0);
  return RTNORM;
}

int CQvPolysolidJig::acceptArcPoint() {
  if (coincident())
    return RTNORM;
  bool valid = arcBulge(m_bulge);
  // Reset only after arcBulge(), which reads it, so that the next arc starts from its end point
  // again.
  m_arcMode = 0;
  if (!valid) {
    m_arcBase = m_lastVertex;
    printMessage(7822, L"\n*Invalid*");
    setLastAngle(0);
    return RTERROR;
  }
  appendVertex(atElevation(m_dragged), 1);
  return RTNORM;
}

int CQvPolysolidJig::undoSegment() {
  unsigned n = numVertices();
  if (n < 2) {
    printMessage(7818, L"\nAll segments already undone.");
    acedTerminalLsp(0);
    return RTNORM;
  }
  // The removed segment's bulge sits on the vertex before it, now the last one, and has to be
  // cleared for what follows.
  m_path->removeVertexAt(n - 1);
  m_path->setBulgeAt(n - 2, 0);
  m_lastVertex = m_arcBase = vertex(n - 2);
  m_records.pop_back();
  m_tangent = m_records.back().tangentAngle;
  setLastAngle(m_tangent);
  // Drawing goes on in the mode that led to the vertex now last: after a line and an arc, one undo
  // returns to line mode.
  m_segmentMode = m_records.back().type == 1 ? kArcMode : kLineMode;
  m_arcMode = 0;
  return RTNORM;
}

int CQvPolysolidJig::closePath() {
  if (!m_path)
    return RTERROR;
  unsigned n = numVertices();
  if (n < 2)
    return RTCAN;
  // The closing arc leaves along the current tangent like a dragged one, and its bulge goes on the
  // last vertex, where the closing segment starts.
  if (m_segmentMode == kArcMode) {
    OdGePoint3d first = vertex(0);
    m_dragged = first;
    double a = ucsAngle(m_lastVertex, first);
    if (first.distanceTo(m_lastVertex) > 1e-10 && turns(m_tangent, a)) {
      m_path->setBulgeAt(n - 1, std::tan((a - m_tangent) / 2));
    } else {
      printMessage(7822, L"\n*Invalid*");
      setLastAngle(0);
      m_path->setBulgeAt(n - 1, 0);
    }
  }
  // Closed before the test, so that the closing segment is tested as well. When refused the path
  // is opened again and, with the mode unchanged, drawing goes on.
  m_path->setClosed(true);
  if (isCurveSelfIntersecting(m_path)) {
    printMessage(7819, L"\nInvalid point.  Solid cannot intersect itself.");
    m_path->setClosed(false);
  } else {
    m_segmentMode = kFinish;
  }
  return RTNORM;
}

int CQvPolysolidJig::buildWall() {
  if (!m_path || numVertices() < 2)
    return RTERROR;
  OdGeVector3d tangent;
  // The direction is read from the finished path, so it also holds when the first segment is an
  // arc.
  if (m_path->getFirstDeriv(0.0, tangent) != eOk)
    return RTERROR;
  std::unique_ptr<OdDbPolyline> profile(makeProfile(m_startPoint, tangent));
  if (!profile)
    return RTERROR;
  OdDbSweepOptions options;
  // Moves the path to the profile, not the reverse, so the wall stays where makeProfile() put the
  // cross-section.
  options.setAlign(OdDbSweepOptions::kTranslatePathToSweepEntity);
  options.setDraftAngle(0);
  auto* solid = new OdDb3dSolid;
  solid->setRecordHistory(true);
  if (solid->createSweptSolid(profile.get(), m_path, options) != eOk) {
    delete solid;
    return RTERROR;
  }
  OdDbEntity* wall = solid;
  CTvThrDimenComnFun::setSoildHistory(wall);
  return tvutads::postToDb(wall, nullptr, nullptr, true).isNull() ? RTERROR : RTNORM;
}
