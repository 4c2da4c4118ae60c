/*
 * Runs the three drags that MLEADER needs: placing leader vertices or content, sizing a text box,
 * and measuring the landing. In each, sampler reads the cursor into currentPoint and reports no
 * change for tiny moves, and update applies that point to the object on show. The leader jig edits
 * the caller's leader directly, with mode and the vertex count deciding which end moves, which
 * angle limit holds and which way the landing turns. The text box must be anchored before its drag
 * begins, and dragDoglegLength sets up the landing jig's points before starting it.
 */
#include "mleader/MLeaderJigs.h"

#include <cmath>

#include "core/SharedFunctions.h"
#include "host/Ucs.h"
#include "oda/GiWorldDraw.h"

namespace {

OdGePoint3d toUcs(const OdGePoint3d& p) {
  qv_point from = {p.x, p.y, p.z}, to;
  qvdbWcs2Ucs(from, to, false);
  return {to[0], to[1], to[2]};
}

// The UCS angle of the direction from one point to the other, 0 to 2 pi.
double ucsAngle(const OdGePoint3d& from, const OdGePoint3d& to) {
  OdGePoint3d a = toUcs(from), b = toUcs(to);
  qv_point p = {a.x, a.y, a.z}, q = {b.x, b.y, b.z};
  return qvutAngle(p, q);
}

int vertexCount(const OdDbMLeader* leader, int line) {
  int count = 0;
  leader->numVertices(line, count);
  return count;
}

OdGePoint3d vertexAt(const OdDbMLeader* leader, int line, int index) {
  OdGePoint3d point;
  leader->getVertex(line, index, point);
  return point;
}

// Where text content is measured from: the middle of its width.
OdGePoint3d contentReference(const OdDbMLeader* leader, const OdGePoint3d& fallback) {
  if (leader->contentType() == OdDbMLeaderStyle::kMTextContent) {
    OdDbMText* text = leader->mtext();
    if (text) {
      OdGePoint3d location = text->location();
      // Half the width along the text direction leads from a side attachment to the middle. With a
      // width of 10, text attached left at x = 0 gives 5 and text attached right gives -5;
      // attachments 2, 5 and 8 are already in the middle.
      OdGeVector3d across = text->direction().normal() * (text->actualWidth() / 2);
      int attachment = text->attachment();
      delete text;
      if (attachment == 2 || attachment == 5 || attachment == 8)
        return location;
      return attachment == 3 || attachment == 6 || attachment == 9 ? location - across : location + across;
    }
  }
  OdGeExtents3d extents;
  if (leader->getContentGeomExtents(extents) == eOk && extents.isValidExtents())
    return extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2;
  return fallback;
}

}  // namespace

QvEdJig::DragStatus CMLeaderJig::sampler() {
  int n = vertexCount(leader, lineIndex);
  setUserInputControls(n > 1 ? 0x88A3 : 0x8A2);
  setKeywordList(keywords);
  setSpecialCursorType(0);
  OdGePoint3d point;
  // Once a second vertex exists, the point is acquired relative to basePoint, the neighbour that
  // update stored.
  DragStatus status = n > 1 ? acquirePoint(point, basePoint) : acquirePoint(point);
  if (status != kNormal)
    return status;
  if (point.distanceTo(currentPoint) < 1e-6)
    return kNoChange;
  currentPoint = point;
  return kNormal;
}

// The vertex being dragged is already in the line and is included in n. With no vertices, mode 0
// moves the content itself; mode 1 drags the last vertex, and the other modes drag the first.
bool CMLeaderJig::update() {
  OdGePoint3d p = currentPoint;
  int n = vertexCount(leader, lineIndex);
  if (n == 0) {
    if (mode == 0 && leader->contentType() == OdDbMLeaderStyle::kBlockContent)
      leader->setBlockPosition(p);
    else if (mode == 0 && leader->contentType() == OdDbMLeaderStyle::kMTextContent)
      leader->setTextLocation(p);
  } else if (mode == 1) {
    OdGePoint3d placed = p;
    // Drawing from the arrowhead, two vertices mean the first segment is being dragged and three
    // mean the second, each snapped from the vertex before it. An angle of 0 leaves the segment
    // free.
    if (n == 2 && firstAngle > 0 && maxPoints > 1)
      placed = snapToAngleIncrement(firstAngle, vertexAt(leader, lineIndex, 0), p);
    else if (n == 3 && secondAngle > 0 && maxPoints > 1)
      placed = snapToAngleIncrement(secondAngle, vertexAt(leader, lineIndex, 1), p);
    leader->setLastVertex(lineIndex, placed);
    if (n >= 2) {
      basePoint = vertexAt(leader, lineIndex, n - 2);
      setDoglegSide(p, basePoint);
      // Turning the landing can shift the end of the line, so the dragged vertex is put back at
      // its place.
      leader->setLastVertex(lineIndex, placed);
    }
  } else {
    OdGePoint3d placed = p;
    // Here the line grows from the content outwards, so the segments come in reverse order. With
    // maxPoints at 3, two vertices use the second angle and three use the first, because the last
    // segment drawn is the one at the arrowhead.
    if (n >= 2 && n == maxPoints && firstAngle > 0)
      placed = snapToAngleIncrement(firstAngle, vertexAt(leader, lineIndex, 1), p);
    else if (n >= 2 && n == maxPoints - 1 && secondAngle > 0)
      placed = snapToAngleIncrement(secondAngle, vertexAt(leader, lineIndex, 1), p);
    leader->setFirstVertex(lineIndex, placed);
    // The side is settled while the line has two vertices. Mode 2 judges it from the landing
    // point, mode 0 from the middle of the content.
    if (n == 2 && mode == 2)
      setDoglegSide(vertexAt(leader, lineIndex, n - 1), p);
    else if (n == 2 && mode == 0)
      setDoglegSide(contentReference(leader, vertexAt(leader, lineIndex, n - 1)), placed);
    if (n >= 2)
      basePoint = vertexAt(leader, lineIndex, 1);
  }
  leader->updateLeaderLinePosition();
  return true;
}

void CMLeaderJig::setDoglegSide(const OdGePoint3d& landing, const OdGePoint3d& neighbour) {
  OdGeVector3d x = ucsXDir();
  int leaderIndex = 0;
  leader->getLeaderIndex(lineIndex, leaderIndex);
  if (leader->contentType() == OdDbMLeaderStyle::kMTextContent &&
      leader->textAttachmentDirection() == OdDbMLeaderStyle::kAttachmentVertical) {
    // For vertical attachment the test is above or below: an angle between 0 and pi, such as a
    // neighbour straight above at pi/2, turns the landing to -x. Centred text keeps its alignment.
    OdGeVector3d v = neighbour - landing;
    if (v.isZeroLength())
      return;
    double a = x.angleTo(v.normal(), ucsNormalVector());
    bool right = a > 0 && a < M_PI;
    leader->setDoglegDirection(leaderIndex, right ? -x : x);
    OdDbMText* text = leader->mtext();
    bool centred = text && (text->attachment() == 2 || text->attachment() == 5 || text->attachment() == 8);
    delete text;
    if (!centred)
      leader->setTextAlignmentType(right ? OdDbMLeaderStyle::kRightAlignment : OdDbMLeaderStyle::kLeftAlignment);
    return;
  }
  // The landing point is stored on the first call and restored at the end of each one, so changing
  // sides does not drag it along.
  if (mode == 2 && !landingSaved) {
    savedLanding = vertexAt(leader, lineIndex, vertexCount(leader, lineIndex) - 1);
    landingSaved = true;
  }
  if (!landing.isEqualTo(neighbour)) {
    double b = ucsAngle(landing, neighbour);
    // A neighbour to the left, say at 135 degrees, sends the landing to +x, away from the line;
    // one at 30 degrees sends it to -x. Straight up or down changes nothing, so the landing keeps
    // its last side.
    if (b > M_PI / 2 && b < 3 * M_PI / 2) {
      leader->setDoglegDirection(leaderIndex, x);
      leader->setTextAlignmentType(OdDbMLeaderStyle::kLeftAlignment);
    } else if (std::fabs(b - M_PI / 2) >= 1e-10 && std::fabs(b - 3 * M_PI / 2) >= 1e-10) {
      leader->setDoglegDirection(leaderIndex, -x);
      leader->setTextAlignmentType(OdDbMLeaderStyle::kRightAlignment);
    }
  }
  if (mode == 2)
    leader->setLastVertex(lineIndex, savedLanding);
}

CMTextRectangEntity::CMTextRectangEntity() = default;

// The box owns both objects, so they must not be deleted elsewhere.
CMTextRectangEntity::~CMTextRectangEntity() {
  delete mtext;
  delete rectangle;
}

void CMTextRectangEntity::setCorner(const OdGePoint3d& p) {
  if (!mtext || !rectangle)
    return;
  if (!cornerSet) {
    firstCorner = p;
    cornerSet = true;
    mtext->setLocation(p);
    return;
  }
  OdGeVector3d ux = ucsXDir().normal(), uy = ucsYDir().normal();
  OdGePoint3d f = firstCorner;
  // The diagonal is split along the UCS axes. From f = (0,0) to p = (4,3), p1 is (4,0) and p3 is
  // (0,3), so the rectangle runs f, p1, p, p3.
  OdGePoint3d p1 = f + ux * (p - f).dotProduct(ux);
  OdGePoint3d p3 = f + uy * (p - f).dotProduct(uy);
  OdGeVector3d normal = ux.crossProduct(uy);
  qv_point n = {normal.x, normal.y, normal.z};
  const OdGePoint3d corners[4] = {f, p1, p, p3};
  for (int i = 0; i < 4; ++i) {
    qv_point from = {corners[i].x, corners[i].y, corners[i].z}, to;
    qvdbWcs2Ecs(from, to, n, false);
    // The first pass adds the four vertices and later passes only move them.
    if (rectangle->numVerts() > static_cast<unsigned>(i))
      rectangle->setPointAt(static_cast<unsigned>(i), OdGePoint2d(to[0], to[1]));
    else
      rectangle->addVertexAt(static_cast<unsigned>(i), OdGePoint2d(to[0], to[1]), 0.0, -1.0, -1.0);
  }
  double a = ucsAngle(f, p);
  // Picks the upper left corner in the UCS whichever way the box was dragged: up and right gives
  // p3, up and left p, down and left p1, down and right f.
  const OdGePoint3d& corner = (a > 0 && a <= M_PI / 2) ? p3 : (a > M_PI / 2 && a <= M_PI) ? p : (a > M_PI && a <= 3 * M_PI / 2) ? p1 : f;
  mtext->setLocation(corner);
  // The stand-in's MText keeps no box height: the width is what wraps it.
  mtext->setWidth(std::fabs(p.x - f.x));
}

bool CMTextRectangEntity::subWorldDraw(OdGiWorldDraw* draw) const {
  if (mtext)
    draw->geometry().draw(mtext);
  if (rectangle)
    draw->geometry().draw(rectangle);
  return true;
}

QvEdJig::DragStatus CMTextRectangEntJig::sampler() {
  setSpecialCursorType(8);
  setUserInputControls(0x80);
  setKeywordList(L"");
  OdGePoint3d point;
  DragStatus status = acquirePoint(point);
  if (status != kNormal)
    return status;
  if (point.distanceTo(currentPoint) < 0.01)
    return kNoChange;
  currentPoint = point;
  return kNormal;
}

bool CMTextRectangEntJig::update() {
  box->setCorner(currentPoint);
  return true;
}

CMLeaderDoglegLengthJig::CMLeaderDoglegLengthJig() : line(new OdDbLine) {}

CMLeaderDoglegLengthJig::~CMLeaderDoglegLengthJig() {
  delete line;
}

QvEdJig::DragStatus CMLeaderDoglegLengthJig::sampler() {
  setUserInputControls(0x8082);
  OdGePoint3d point;
  DragStatus status = acquirePoint(point);
  if (status != kNormal)
    return status;
  if (point.distanceTo(currentPoint) < 0.001)
    return kNoChange;
  currentPoint = point;
  return kNormal;
}

bool CMLeaderDoglegLengthJig::update() {
  double b = ucsAngle(referencePoint, currentPoint);
  // A cursor left of the reference point measures from startIfLeft, any other from startIfRight,
  // so the start can switch sides during the drag.
  startPoint = b > M_PI / 2 && b < 3 * M_PI / 2 ? startIfLeft : startIfRight;
  line->setStartPoint(startPoint);
  line->setEndPoint(currentPoint);
  return true;
}

QvEdJig::DragStatus dragDoglegLength(CMLeaderDoglegLengthJig* jig, const OdGePoint3d& startIfLeft,
                                     const OdGePoint3d& startIfRight, const OdGePoint3d& referencePoint) {
  // Starting with both points equal makes the distance zero until the cursor moves.
  jig->startPoint = jig->currentPoint = startIfLeft;
  jig->startIfLeft = startIfLeft;
  jig->startIfRight = startIfRight;
  jig->referencePoint = referencePoint;
  return jig->line ? jig->drag() : QvEdJig::kCancel;
}
