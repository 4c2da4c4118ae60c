/*
 * Lets the user drag the next vertex of one leader line on a multileader copy, then settles the
 * landing around it. run() stores the copy and its indexes, doubles the line's first vertex and
 * loops on drag(); sampler() turns cursor moves into m_lastPoint, and update() writes that point
 * into vertex 0, snapped to the style's angle steps. While the line has no more than two vertices,
 * update() also calls placeFirstPoint(), which picks the landing direction and length and puts the
 * content back. run() must set the members before dragging starts, because the callbacks read
 * them.
 */
#include "edit/MLeaderEditJig.h"

#include <cmath>
#include <memory>

#include "core/LeaderLines.h"
#include "core/ResText.h"
#include "core/SharedFunctions.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "mleader/MLeaderCmd.h"
#include "oda/DbMText.h"

namespace {

const double kPi = 3.141592653589793;

int vertexCount(const OdDbMLeader* leader, int line) {
  int count = 0;
  leader->numVertices(line, count);
  return count;
}

// The true flag converts v as a displacement, so the UCS origin does not shift it.
OdGeVector3d toUcs(const OdGeVector3d& v) {
  qv_point from = {v.x, v.y, v.z}, to;
  qvdbWcs2Ucs(from, to, true);
  return {to[0], to[1], to[2]};
}

// Whether the new leader keeps the direction: the point lies on the far
// side of the content from where the direction points (or straight above
// or below it).
bool keepsDirection(const OdGeVector3d& direction, const OdGeVector3d& toPoint) {
  OdGeVector3d d = toUcs(direction), v = toUcs(toPoint);
  d.z = v.z = 0;
  // Two points that coincide in the UCS plane have no angle between them, so the answer is false
  // and the caller flips the direction.
  if (d.isZeroLength() || v.isZeroLength())
    return false;
  double a = d.angleTo(v, OdGeVector3d::kZAxis);
  const double quarter = kPi / 2, threeQuarters = 3 * kPi / 2;
  return (a > quarter && a < threeQuarters) || std::fabs(a - quarter) < 1e-10 ||
         std::fabs(a - threeQuarters) < 1e-10;
}

}  // namespace

QvEdJig::DragStatus CMLeaderEditJig::run(OdDbMLeader* clone, int leaderIndex, int lineIndex,
                                         const OdGePoint3d& contentReference) {
  if (!clone)
    return kCancel;
  m_leader = clone;
  m_leaderIndex = leaderIndex;
  m_lineIndex = lineIndex;
  OdDbMLeaderStyle* style = nullptr;
  if (oddbOpenObjectAs(style, clone->MLeaderStyle(), OdDb::kForRead) == eOk) {
    m_maxPoints = style->maxLeaderSegmentsPoints();
    segmentAngleRadians(style->firstSegmentAngleConstraint(), m_firstAngle);
    segmentAngleRadians(style->secondSegmentAngleConstraint(), m_secondAngle);
    style->close();
  }
  m_contentReference = contentReference;
  OdGePoint3d first;
  clone->getFirstVertex(lineIndex, first);
  // The first vertex is doubled so that vertex 0 can follow the cursor while vertex 1 holds the
  // point the line already had.
  clone->addFirstVertex(lineIndex, first);
  clone->getLastVertex(lineIndex, m_basePoint);
  m_lastPoint = first;
  for (;;) {
    DragStatus status = drag();
    if (status == kOther) {
      // Takes the doubled vertex out again, leaving the line as it was before the drag.
      clone->removeFirstVertex(lineIndex);
      return kOther;
    }
    if (status == 1) {
      if (clone->numLeaderLines() == 1) {
        qvutPrintf(L"%ls", pinnoteText(21728, L"\n不存在要删除的引线。").c_str());
        continue;
      }
      removeLineWithEmptyLeader(clone, lineIndex);
      return status;
    }
    if ((status == kCancel || status == kNull) && vertexCount(clone, lineIndex) <= 1)
      removeLineWithEmptyLeader(clone, lineIndex);
    return status;
  }
}

QvEdJig::DragStatus CMLeaderEditJig::sampler() {
  setUserInputControls(kGovernedByOrthoMode | kNullResponseAccepted | kAccept3dCoordinates |
                       kAcceptOtherInputString | 0x8000);
  setSpecialCursorType(0);
  OdGePoint3d point;
  DragStatus status = acquirePoint(point, m_basePoint);
  if (status != kNormal)
    return status;
  // A move under 1e-6 counts as none, which spares update() the work of rebuilding the leader for
  // a resting cursor.
  if (point.distanceTo(m_lastPoint) < 1e-6)
    return kNoChange;
  m_lastPoint = point;
  return kNormal;
}

bool CMLeaderEditJig::update() {
  if (m_leader->setFirstVertex(m_lineIndex, m_lastPoint) != eOk)
    return true;
  const int n = vertexCount(m_leader, m_lineIndex);
  if (n >= 2) {
    OdGePoint3d from;
    m_leader->getVertex(m_lineIndex, 1, from);
    // The angle step depends on how many vertices the line has, counting the dragged one. With a
    // limit of 3, a line of 2 snaps by the second angle and a line of 3 by the first. A limit of 0
    // matches neither case, so the point stays free.
    if (n == m_maxPoints && m_firstAngle > 0)
      m_leader->setFirstVertex(m_lineIndex, snapToAngleIncrement(m_firstAngle, from, m_lastPoint));
    else if (n == m_maxPoints - 1 && m_secondAngle > 0)
      m_leader->setFirstVertex(m_lineIndex, snapToAngleIncrement(m_secondAngle, from, m_lastPoint));
  }
  if (n > 2) {
    m_leader->updateLeaderLinePosition();
    return true;
  }
  placeFirstPoint();
  return true;
}

// The first point of the new leader: which side of the content it lands
// on, how long its landing is, and the content kept where it stood.
void CMLeaderEditJig::placeFirstPoint() {
  OdGePoint3d first, last;
  m_leader->getFirstVertex(m_lineIndex, first);
  m_leader->getLastVertex(m_lineIndex, last);
  OdIntArray leaders;
  m_leader->getLeaderIndexes(leaders);

  OdGeVector3d direction = OdGeVector3d::kXAxis;
  if (vertexCount(m_leader, m_lineIndex) == 2) {
    OdGePoint3d origin;
    OdGeVector3d xAxis, yAxis;
    m_leader->plane().getCoordSystem(origin, xAxis, yAxis);
    direction = xAxis;
    // The default direction points away from the dragged vertex, from the line's start towards the
    // content side.
    if (direction.dotProduct(first - last) > 0)
      direction = -direction;
  } else if (!leaders.isEmpty()) {
    m_leader->getDoglegDirection(leaders[0], direction);
  }

  OdGePoint3d content = last;
  if (m_leader->contentType() == OdDbMLeaderStyle::kBlockContent) {
    OdGeExtents3d extents;
    if (m_leader->getContentGeomExtents(extents) == eOk && extents.isValidExtents())
      content = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2;
  } else if (m_leader->contentType() == OdDbMLeaderStyle::kMTextContent) {
    std::unique_ptr<OdDbMText> text(m_leader->mtext());
    if (text) {
      OdDbMLeaderStyle* style = nullptr;
      bool horizontal = false;
      if (oddbOpenObjectAs(style, m_leader->MLeaderStyle(), OdDb::kForRead) == eOk) {
        horizontal = style->textAngleType() == OdDbMLeaderStyle::kHorizontalAngle;
        style->close();
      }
      if (!horizontal)
        text->setDirection(OdGeVector3d::kXAxis);
      const OdGePoint3d location = text->location();
      const OdGeVector3d across = text->direction().normal() * (text->actualWidth() / 2);
      const int attachment = static_cast<int>(text->attachment());
      // Finds the middle of the text from its attachment point. With a width of 10, attachment 2,
      // 5 or 8 is already the middle, 3, 6 or 9 steps back 5 along the text, and the others step
      // forward 5.
      if (attachment == 2 || attachment == 5 || attachment == 8)
        content = location;
      else if (attachment == 3 || attachment == 6 || attachment == 9)
        content = location - across;
      else
        content = location + across;
      direction = text->direction().normal();
      m_leader->setMText(text.get());
    }
  }

  const bool negated = !keepsDirection(direction, first - content);
  // With the direction along +X, a point left of the content gives 180 degrees and keeps it; a
  // point on the right gives 0 and turns it to -X.
  if (negated)
    direction = -direction;
  m_leader->setDoglegDirection(m_leaderIndex, direction);

  double length = m_leader->doglegLength();
  // A leader already landing on the same side lends its length, so both landings match; without
  // one the multileader's general length stays.
  for (int index : leaders) {
    if (index == m_leaderIndex)
      continue;
    OdGeVector3d other;
    if (m_leader->getDoglegDirection(index, other) == eOk && other.isParallelTo(direction) && other.dotProduct(direction) > 0) {
      length = m_leader->doglegLength(index);
      break;
    }
  }
  m_leader->setDoglegLength(m_leaderIndex, length);

  m_basePoint = last;
  switch (m_leader->contentType()) {
    case OdDbMLeaderStyle::kBlockContent:
      m_leader->setBlockPosition(m_contentReference);
      break;
    case OdDbMLeaderStyle::kMTextContent:
      m_leader->setTextLocation(m_contentReference);
      break;
    default: {
      OdGePoint3d end = m_contentReference;
      // Without content the line's end itself is moved. If the direction was turned to -X and the
      // landing is 8 long, the end shifts 16 towards +X, across to the other side.
      if (negated && m_leader->enableDogleg() &&
          m_leader->textAttachmentDirection() != OdDbMLeaderStyle::kAttachmentVertical &&
          m_leader->leaderLineType() == OdDbMLeaderStyle::kStraightLeader)
        end -= direction * (2 * m_leader->doglegLength(m_leaderIndex));
      m_leader->setLastVertex(m_lineIndex, end);
      break;
    }
  }
  m_leader->updateLeaderLinePosition();
}
