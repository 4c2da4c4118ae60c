/*
 * Arranges copies of multileaders along a dragged direction and writes the accepted result back to
 * the originals. Each item's init makes the copy and records its offsets, leader sides and
 * alignment once; every later arrangement starts from those records, so one mouse sample does not
 * build on the one before. The jig's sampler stores the point, update runs the arrangement for the
 * mode, and run applies the copies after an accepted end. Placing an item moves the content first,
 * then turns the leaders by where the content now lies, then refreshes the leader lines.
 */
#include "align/MLeaderAlignArrange.h"

#include <cmath>

#include "core/LeaderLines.h"
#include "core/SharedFunctions.h"
#include "host/Ucs.h"
#include "oda/DbXline.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// True strictly between 90 and 270 degrees, that is, to the left; straight up and straight down
// count as the near side. Expects an angle from 0 up to a full turn.
bool isFarAngle(double angle) {
  return angle > kPi / 2 && angle < 3 * kPi / 2;
}

double ucsAngle(const OdGePoint3d& from, const OdGePoint3d& to) {
  qv_point a = {from.x, from.y, from.z}, b = {to.x, to.y, to.z}, ua, ub;
  qvdbWcs2Ucs(a, ua, false);
  qvdbWcs2Ucs(b, ub, false);
  return qvutAngle(ua, ub);
}

// Returns the point unconverted if the conversion fails.
OdGePoint3d toEcs(const OdGePoint3d& point, const OdGeVector3d& normal) {
  qv_point from = {point.x, point.y, point.z}, to, n = {normal.x, normal.y, normal.z};
  if (qvdbWcs2Ecs(from, to, n, false) != RTNORM)
    return point;
  return OdGePoint3d(to[0], to[1], to[2]);
}

OdGePoint3d middleOf(const OdGeExtents3d& extents) {
  return extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2;
}

// The second-last and last vertices of the line (the origin for a line
// with fewer than two).
void lineEnd(const OdDbMLeader* leader, int line, OdGePoint3d& secondLast, OdGePoint3d& last) {
  int count = 0;
  leader->numVertices(line, count);
  secondLast = last = OdGePoint3d::kOrigin;
  if (count < 2)
    return;
  leader->getVertex(line, count - 2, secondLast);
  leader->getVertex(line, count - 1, last);
}

// Centre alignment passes through unchanged, and mirroring twice gives the first alignment back.
OdDbMLeaderStyle::TextAlignmentType mirrored(OdDbMLeaderStyle::TextAlignmentType alignment) {
  if (alignment == OdDbMLeaderStyle::kLeftAlignment)
    return OdDbMLeaderStyle::kRightAlignment;
  if (alignment == OdDbMLeaderStyle::kRightAlignment)
    return OdDbMLeaderStyle::kLeftAlignment;
  return alignment;
}

// Turns every recorded leader to the side its content now lies on, seen
// from the centre (each line's last vertex without one); the text moves to
// textAt when left or right aligned text changes side. The first leader
// decides the text's alignment. A content-less copy gives landing: each
// turn pulls it back by that leader's dogleg and hangs the first line's
// end there.
void turnLeaders(OdDbMLeader* clone, const MLeaderAlignItem& item, const OdGePoint3d* centre,
                 const OdGePoint3d& textAt, OdGePoint3d* landing) {
  const bool isText = clone->contentType() == OdDbMLeaderStyle::kMTextContent;
  bool textHandled = false;
  for (const auto& record : item.lines) {
    OdGePoint3d secondLast, last;
    lineEnd(clone, record->lineIndex, secondLast, last);
    // A vertex left of the content (180 degrees) is on the far side. If the content moves to the
    // vertex's other side, the angle becomes 0, the sides differ and a recorded dogleg of (1,0,0)
    // turns into (-1,0,0).
    const bool farSide = isFarAngle(ucsAngle(centre ? *centre : last, secondLast));
    const bool sameSide = farSide == record->farSide;
    // Derived from the recorded direction, not the copy's present one, which an earlier sample may
    // already have reversed.
    const OdGeVector3d dogleg = sameSide ? record->doglegDirection : -record->doglegDirection;
    clone->setDoglegDirection(record->leaderIndex, dogleg);
    if (isText && !textHandled) {
      textHandled = true;
      // Set even when nothing changed sides, because an earlier sample may have left the copy
      // mirrored.
      if (sameSide) {
        clone->setTextAlignmentType(item.textAlignment);
      } else {
        // Mirrored from the alignment recorded, so that every sample on
        // this side gives the same text.
        clone->setTextAlignmentType(mirrored(item.textAlignment));
        if (item.textAlignment != OdDbMLeaderStyle::kCenterAlignment &&
            clone->textAttachmentDirection() == OdDbMLeaderStyle::kAttachmentHorizontal)
          clone->setTextLocation(textAt);
      }
    }
    // A landing at (10,0,0) with dogleg (1,0,0) of length 2 puts the last vertex at (8,0,0). The
    // caller's point is changed too, so the next record continues from there.
    if (landing) {
      OdIntArray lineIndexes;
      clone->getLeaderLineIndexes(lineIndexes);
      if (!lineIndexes.isEmpty()) {
        *landing -= dogleg * clone->doglegLength(record->leaderIndex);
        clone->setLastVertex(lineIndexes[0], *landing);
      }
    }
  }
}

}  // namespace

bool contentExtentsOf(const OdDbMLeader* leader, OdGeExtents3d& extents) {
  // Cleared first, so that a box left from an earlier call cannot pass the validity test.
  extents = OdGeExtents3d();
  leader->getContentGeomExtents(extents);
  return extents.isValidExtents();
}

void MLeaderAlignItem::init(const OdDbObjectId& id) {
  referencePoint = OdGePoint3d::kOrigin;
  entityDataPoint(id, 10, referencePoint);
  OdDbMLeader* leader = nullptr;
  // On failure the item stays without a copy and with a null source; the arrangements, drawing and
  // apply all skip such an item.
  if (oddbOpenObjectAs(leader, id, OdDb::kForWrite) != eOk)
    return;
  clone.reset(dynamic_cast<OdDbMLeader*>(leader->clone()));
  if (!clone) {
    leader->close();
    return;
  }
  source = id;
  OdIntArray lineIndexes;
  clone->getLeaderLineIndexes(lineIndexes);
  // Moves the reference from the landing to the dogleg's far end: (5,5,0) with dogleg (1,0,0) of
  // length 2 becomes (7,5,0).
  if (!lineIndexes.isEmpty()) {
    OdGeVector3d dogleg;
    clone->getDoglegDirection(0, dogleg);
    referencePoint += dogleg * clone->doglegLength(0);
  }
  OdGeExtents3d extents;
  OdGePoint3d centre = referencePoint;
  if (contentExtentsOf(clone.get(), extents)) {
    centre = middleOf(extents);
    // Only x is taken from the content's left edge; y and z keep the values found above.
    referencePoint.x = extents.minPoint().x;
  }
  switch (clone->contentType()) {
    case OdDbMLeaderStyle::kBlockContent: clone->getBlockPosition(contentPosition); break;
    case OdDbMLeaderStyle::kMTextContent: clone->getTextLocation(contentPosition); break;
    case OdDbMLeaderStyle::kToleranceContent: clone->getTextLocation(contentPosition); break;
    default: contentPosition = referencePoint; break;
  }
  // Placing the reference at a point later puts the content at that point plus this offset, which
  // is zero for a copy without content.
  contentOffset = contentPosition - referencePoint;
  const OdDbMLeaderStyle::TextAlignmentType alignment = clone->textAlignmentType();
  // The copy is mirrored just long enough to read where its text location falls, then set back.
  // Centred text needs no such offset, as turnLeaders does not move it.
  if (clone->contentType() == OdDbMLeaderStyle::kMTextContent && alignment != OdDbMLeaderStyle::kCenterAlignment) {
    clone->setTextAlignmentType(mirrored(alignment));
    OdGePoint3d location;
    clone->getTextLocation(location);
    textOffset = location - referencePoint;
    clone->setTextAlignmentType(alignment);
  }
  const OdGePoint3d centreEcs = toEcs(centre, clone->normal());
  for (int line : lineIndexes) {
    auto record = std::make_unique<MLeaderLeaderLineRecord>();
    record->lineIndex = line;
    OdGePoint3d secondLast, last;
    lineEnd(clone.get(), line, secondLast, last);
    const OdGePoint3d vertexEcs = toEcs(secondLast, clone->normal());
    qv_point from = {centreEcs.x, centreEcs.y, centreEcs.z}, to = {vertexEcs.x, vertexEcs.y, vertexEcs.z};
    record->farSide = isFarAngle(qvutAngle(from, to));
    // Lines and leaders are numbered separately, and the dogleg belongs to the leader, so both
    // indexes are kept.
    clone->getLeaderIndex(line, record->leaderIndex);
    clone->getDoglegDirection(record->leaderIndex, record->doglegDirection);
    lines.push_back(std::move(record));
  }
  textAlignment = alignment;
  leader->close();
}

void placeAlignItem(OdDbMLeader* clone, const MLeaderAlignItem& item, const OdGePoint3d& point) {
  OdGePoint3d position = point + item.contentOffset;
  // Must precede the extents below: the leaders' side is judged from the content's new place.
  // Without valid extents, null is passed and turnLeaders measures from each line's last vertex.
  setContentPosition(clone, position);
  OdGeExtents3d extents;
  const bool hasExtents = contentExtentsOf(clone, extents);
  const OdGePoint3d middle = middleOf(extents);
  const bool noContent = clone->contentType() == OdDbMLeaderStyle::kNoneContent;
  turnLeaders(clone, item, hasExtents ? &middle : nullptr, point + item.textOffset, noContent ? &position : nullptr);
  clone->updateLeaderLinePosition();
}

void MLeaderAlignItem::apply() const {
  OdDbMLeader* leader = nullptr;
  if (!clone || oddbOpenObjectAs(leader, source, OdDb::kForWrite) != eOk)
    return;
  // Location and alignment go together, since mirrored text has a different location from the text
  // as recorded.
  if (clone->contentType() == OdDbMLeaderStyle::kMTextContent) {
    OdGePoint3d location;
    clone->getTextLocation(location);
    leader->setTextLocation(location);
    leader->setTextAlignmentType(clone->textAlignmentType());
  } else if (clone->contentType() == OdDbMLeaderStyle::kBlockContent) {
    OdGePoint3d position;
    clone->getBlockPosition(position);
    leader->setBlockPosition(position);
  }
  // Every line comes back on a leader of its own, turned as its leader was.
  replaceLeaders(leader, clone.get(), true);
  leader->close();
}

void CMLeaderComplexEntity::addMLeader(const OdDbObjectId& id) {
  if (id.isNull())
    return;
  auto item = std::make_unique<MLeaderAlignItem>();
  item->init(id);
  items.push_back(std::move(item));
}

// Both ends count as climbing: a direction straight along the UCS x axis, either way, sorts
// ascending.
bool CMLeaderComplexEntity::climbs(const OdGePoint3d& point) const {
  const double angle = ucsAngle(basePoint, point);
  return angle >= 0 && angle <= kPi;
}

void CMLeaderComplexEntity::distribute(const OdGePoint3d& point) {
  const double distance = basePoint.distanceTo(point);
  // Points this close give no usable direction to normalize.
  if (distance < 1e-5)
    return;
  const size_t count = items.size();
  // Three items over a distance of 10 get a step of 5 and land at 0, 5 and 10. A single item stays
  // at the base point, which also avoids dividing by zero.
  const double step = count < 2 ? 0.0 : distance / static_cast<double>(count - 1);
  sortAlongDirection(point, climbs(point));
  const OdGeVector3d direction = (point - basePoint).normal();
  for (size_t i = 0; i < count; ++i)
    if (items[i]->clone)
      placeAlignItem(items[i]->clone.get(), *items[i], basePoint + direction * (step * static_cast<double>(i)));
}

void CMLeaderComplexEntity::arrangeWithSpacing(const OdGePoint3d& point, double spacing) {
  sortAlongDirection(point, climbs(point));
  const OdGeVector3d direction = (point - basePoint).normal();
  for (size_t i = 0; i < items.size(); ++i) {
    MLeaderAlignItem& item = *items[i];
    OdDbMLeader* clone = item.clone.get();
    if (!clone)
      continue;
    // The base point itself stays free: a spacing of 4 puts items at 4, 8 and 12. The dragged
    // point gives the direction, not the length. An item without a copy still uses up its place.
    const OdGePoint3d target = basePoint + direction * (spacing * static_cast<double>(i + 1));
    const OdGePoint3d position = target + item.contentOffset;
    setContentPosition(clone, position);
    // Here the line's end goes straight to the position, and turnLeaders gets no landing, so it is
    // not pulled back by the dogleg as in placeAlignItem.
    if (clone->contentType() == OdDbMLeaderStyle::kNoneContent) {
      OdIntArray lineIndexes;
      clone->getLeaderLineIndexes(lineIndexes);
      if (!lineIndexes.isEmpty())
        clone->setLastVertex(lineIndexes[0], position);
    }
    OdGeExtents3d extents;
    const OdGePoint3d centre = contentExtentsOf(clone, extents) ? middleOf(extents) : position;
    turnLeaders(clone, item, &centre, target + item.textOffset, nullptr);
    clone->updateLeaderLinePosition();
  }
}

// Drops each reference point square onto the endless line through the base point: on a level line
// through (0,0,0), (7,5,0) goes to (7,0,0). Nothing is sorted or evenly spaced, and without a
// direction nothing moves.
void CMLeaderComplexEntity::projectOntoDirection(const OdGePoint3d& point) {
  OdDbXline line;
  line.setBasePoint(basePoint);
  if (line.setUnitDir(point - basePoint) != eOk)
    return;
  for (const auto& item : items) {
    OdGePoint3d onLine;
    if (item->clone && line.getClosestPointTo(item->referencePoint, onLine) == eOk)
      placeAlignItem(item->clone.get(), *item, onLine);
  }
}

// Orders items by the world y of their recorded content position projected onto the line, or by
// its plain y if there is no direction. Ascending order on a climbing direction puts the lowest
// item nearest the base point.
void CMLeaderComplexEntity::sortAlongDirection(const OdGePoint3d& point, bool ascending) {
  OdDbXline line;
  line.setBasePoint(basePoint);
  const bool hasLine = line.setUnitDir(point - basePoint) == eOk;
  for (const auto& item : items) {
    OdGePoint3d onLine = item->contentPosition;
    if (item->clone && hasLine)
      line.getClosestPointTo(item->contentPosition, onLine);
    item->sortKey = onLine.y;
  }
  for (size_t j = 0; j + 1 < items.size(); ++j)
    for (size_t k = j + 1; k < items.size(); ++k) {
      const double a = items[j]->sortKey, b = items[k]->sortKey;
      // Strict comparisons leave equal keys unswapped.
      if (ascending ? a > b : b > a)
        std::swap(items[j], items[k]);
    }
}

void CMLeaderComplexEntity::setCopiesVisible(bool visible) {
  for (const auto& item : items)
    if (item->clone)
      item->clone->setVisibility(visible ? OdDb::kVisible : OdDb::kInvisible);
}

void CMLeaderComplexEntity::applyAll() const {
  for (const auto& item : items)
    item->apply();
}

bool CMLeaderComplexEntity::subWorldDraw(OdGiWorldDraw* draw) const {
  for (const auto& item : items)
    if (item->clone)
      item->clone->worldDraw(draw);
  return true;
}

void CMLeaderComplexEntity::subViewportDraw(OdGiViewportDraw* draw) const {
  for (const auto& item : items)
    if (item->clone)
      item->clone->viewportDraw(draw);
}

QvEdJig::DragStatus CMLeaderAlignJig::run(CMLeaderComplexEntity* complex, const OdGePoint3d& base, double value,
                                          int mode) {
  // Starting at the base point means that a drag ended without movement has distance 0 and writes
  // nothing.
  m_basePoint = m_currentPoint = base;
  m_value = value;
  m_mode = mode;
  m_complex = complex;
  complex->basePoint = base;
  const DragStatus status = drag();
  // The host takes one sample per input, so the copies are arranged for
  // the accepted point once more before they are written back.
  if ((status == kNormal || status == kNull) && m_currentPoint.distanceTo(m_basePoint) > 0.001 && update())
    complex->applyAll();
  return status;
}

QvEdJig::DragStatus CMLeaderAlignJig::sampler() {
  setUserInputControls(kGovernedByOrthoMode | kNullResponseAccepted | kAccept3dCoordinates);
  OdGePoint3d point;
  const DragStatus status = acquirePoint(point, m_basePoint);
  if (status != kNormal)
    return status;
  // Reports no change to spare a rearrangement, yet still keeps the exact point for the final pass
  // in run.
  if (point.distanceTo(m_lastSample) < 1e-6) {
    m_currentPoint = point;
    return kNoChange;
  }
  m_lastSample = point;
  // The current point is left alone, so the copies stay arranged for the previous one; if there
  // was none, it is still the base point and update hides them.
  if (point.isEqualTo(m_basePoint))
    return status;
  m_currentPoint = point;
  return status;
}

bool CMLeaderAlignJig::update() {
  if (m_currentPoint.isEqualTo(m_basePoint)) {
    m_complex->setCopiesVisible(false);
    return false;
  }
  // Undoes the hiding of an earlier pass at the base point, where no direction exists.
  m_complex->setCopiesVisible(true);
  switch (m_mode) {
    case kDistribute: m_complex->distribute(m_currentPoint); break;
    case kSpacing: m_complex->arrangeWithSpacing(m_currentPoint, m_value); break;
    case kProject: m_complex->projectOntoDirection(m_currentPoint); break;
    default: break;
  }
  return true;
}
