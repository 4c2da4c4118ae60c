/*
 * Lays out copies of multileaders for a drag and later writes the result back. measure clones each
 * leader and records its size and block offset, the arrange methods place the clones from one UCS
 * point, and reattachLeaders rebuilds the lines of leaderSource on the items at the ends. The jig
 * samples the point and calls the arrange method for the chosen layout on each change. The
 * drawing's own leaders are not touched until commitToDrawing. Items must be measured before they
 * are arranged, since the layouts rely on the stored sizes.
 */
#include "collect/MLeaderCollectArrange.h"

#include <algorithm>

#include "align/MLeaderAlignArrange.h"
#include "core/LeaderLines.h"
#include "core/ResText.h"
#include "host/Ucs.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

OdGePoint3d toUcs(const OdGePoint3d& point) {
  qv_point from = {point.x, point.y, point.z}, to;
  qvdbWcs2Ucs(from, to, false);
  return OdGePoint3d(to[0], to[1], to[2]);
}

OdGePoint3d toWcs(const OdGePoint3d& point) {
  qv_point from = {point.x, point.y, point.z}, to;
  qvdbUcs2Wcs(from, to, false);
  return OdGePoint3d(to[0], to[1], to[2]);
}

// The matrix takes plane coordinates to world coordinates, so its inverse lays the leader flat on
// the world axes.
OdGeMatrix3d planeSystem(const OdDbMLeader* leader) {
  const OdGePlane plane = leader->plane();
  OdGePoint3d origin;
  OdGeVector3d x, y;
  plane.getCoordSystem(origin, x, y);
  OdGeMatrix3d system;
  system.setCoordSystem(origin, x, y, plane.normal());
  return system;
}

void addExtents(OdGeExtents3d& box, const OdDbMLeader* leader) {
  OdGeExtents3d extents;
  // An item without content extents leaves the box as it was.
  if (contentExtentsOf(leader, extents)) {
    box.addPoint(extents.minPoint());
    box.addPoint(extents.maxPoint());
  }
}

}  // namespace

void MLeaderCollectItem::measure(const OdDbObjectId& id) {
  drawingId = id;
  OdDbMLeader* leader = nullptr;
  if (oddbOpenObjectAs(leader, id, OdDb::kForRead) != eOk)
    return;
  clone.reset(dynamic_cast<OdDbMLeader*>(leader->clone()));
  leader->close();
  // An item without a clone stays in the list, so the code that uses items has to test for it.
  if (!clone)
    return;
  const OdGeMatrix3d system = planeSystem(clone.get());
  // Extents follow the world axes, so a tilted leader is first brought into its own plane and
  // moved back after measuring.
  clone->transformBy(system.inverse());
  OdGeExtents3d extents;
  contentExtentsOf(clone.get(), extents);
  OdGePoint3d position;
  clone->getBlockPosition(position);
  // For content from (0, 0) to (10, 4) with the block position at (5, 2), the offsets are 5 and
  // -2, the width 10 and the height 4.
  offsetX = position.x - extents.minPoint().x;
  offsetY = position.y - extents.maxPoint().y;
  offsetZ = position.z - extents.minPoint().z;
  width = extents.maxPoint().x - extents.minPoint().x;
  height = extents.maxPoint().y - extents.minPoint().y;
  clone->transformBy(system);
}

void MLeaderCollectItem::commitToDrawing() const {
  OdDbMLeader* leader = nullptr;
  if (!clone || oddbOpenObjectAs(leader, drawingId, OdDb::kForWrite) != eOk)
    return;
  OdGePoint3d position;
  clone->getBlockPosition(position);
  leader->setBlockPosition(position);
  replaceLeaders(leader, clone.get(), false);
  leader->close();
}

void CMLeadercollectPakEntity::place(MLeaderCollectItem& item, const OdGePoint3d& topLeft) {
  // Each drag step lays out the same clones again, so the lines of the previous step are removed
  // first and do not pile up.
  removeAllLeaders(item.clone.get());
  // Offsets measured along the plane's axes are added along the UCS axes, so the two must be
  // parallel. A top-left of (100, 50) with offsets 5 and -2 gives (105, 48).
  item.clone->setBlockPosition(toWcs(topLeft + OdGeVector3d(item.offsetX, item.offsetY, item.offsetZ)));
  item.clone->updateLeaderLinePosition();
}

void CMLeadercollectPakEntity::arrangeVertical(const OdGePoint3d& point) {
  const OdGePoint3d start = toUcs(point);
  double down = 0;
  for (const auto& item : items) {
    if (!item->clone)
      continue;
    place(*item, OdGePoint3d(start.x, start.y - down, start.z));
    // Items touch without a gap: heights 4, 3 and 5 put the tops at 0, -4 and -7 from the start.
    down += item->height;
  }
  if (items.empty() || !items.back()->clone)
    return;
  OdGeExtents3d box;
  addExtents(box, items.back()->clone.get());
  // The bottom item is passed as both first and second, so it receives the lines from either side.
  reattachLeaders(items.back().get(), items.back().get(), box);
}

void CMLeadercollectPakEntity::arrangeHorizontal(const OdGePoint3d& point) {
  const OdGePoint3d start = toUcs(point);
  double across = 0;
  OdGeExtents3d box;
  for (const auto& item : items) {
    if (!item->clone)
      continue;
    place(*item, OdGePoint3d(start.x + across, start.y, start.z));
    addExtents(box, item->clone.get());
    across += item->width;
  }
  if (items.empty() || !items.front()->clone || !items.back()->clone)
    return;
  reattachLeaders(items.front().get(), items.back().get(), box);
}

void CMLeadercollectPakEntity::arrangeWrapped(const OdGePoint3d& point, int wrapMode, double wrapWidth,
                                              int wrapNumber) {
  if (items.empty())
    return;
  const OdGePoint3d start = toUcs(point);
  OdGeExtents3d box;
  size_t secondIndex = items.size() - 1;
  if (wrapMode == kByNumber) {
    // A row holds at least one item, whatever number was stored.
    const size_t perRow = std::min(items.size(), static_cast<size_t>(std::max(wrapNumber, 1)));
    double down = 0, across = 0, rowHeight = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0 && i % perRow == 0) {
        // The next row starts below the tallest item of the finished one.
        down += rowHeight;
        across = 0;
        rowHeight = 0;
      }
      MLeaderCollectItem& item = *items[i];
      if (!item.clone)
        continue;
      place(item, OdGePoint3d(start.x + across, start.y - down, start.z));
      addExtents(box, item.clone.get());
      across += item.width;
      rowHeight = std::max(rowHeight, item.height);
    }
    secondIndex = perRow - 1;
  } else {
    double down = 0, across = 0, rowHeight = 0;
    bool wrapped = false, placedAny = false;
    size_t lastPlaced = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      MLeaderCollectItem& item = *items[i];
      if (!item.clone)
        continue;
      // Reaching the width exactly also wraps: with width 10, two items of 5 go on separate rows.
      // The first placed item stays on the first row however wide it is.
      const bool newRow = placedAny && across + item.width >= wrapWidth;
      if (newRow) {
        // Only the first wrap sets the second item, the last one placed on the first row. Without
        // a wrap it remains the last item of the list.
        if (!wrapped)
          secondIndex = lastPlaced;
        down += rowHeight;
        across = 0;
        rowHeight = 0;
      }
      place(item, OdGePoint3d(start.x + across, start.y - down, start.z));
      // The box holds the first row and the item that starts the second.
      if (!wrapped)
        addExtents(box, item.clone.get());
      wrapped = wrapped || newRow;
      across += item.width;
      rowHeight = std::max(rowHeight, item.height);
      placedAny = true;
      lastPlaced = i;
    }
  }
  if (items.front()->clone && items[secondIndex]->clone)
    reattachLeaders(items.front().get(), items[secondIndex].get(), box);
}

void CMLeadercollectPakEntity::reattachLeaders(MLeaderCollectItem* first, MLeaderCollectItem* second,
                                               const OdGeExtents3d& box) {
  if (!leaderSource || !first || !second || !first->clone || !second->clone)
    return;
  const OdGePoint3d centre = toUcs(box.minPoint() + (box.maxPoint() - box.minPoint()) / 2);
  OdIntArray lines;
  leaderSource->getLeaderLineIndexes(lines);
  for (int line : lines) {
    int count = 0;
    leaderSource->numVertices(line, count);
    if (count < 2)
      continue;
    OdGePoint3d vertex;
    // The vertex before the last one decides the side, so lines with fewer than two vertices are
    // skipped.
    leaderSource->getVertex(line, count - 2, vertex);
    const OdGePoint3d vertexUcs = toUcs(vertex);
    qv_point from = {centre.x, centre.y, centre.z}, to = {vertexUcs.x, vertexUcs.y, vertexUcs.z};
    const double angle = qvutAngle(from, to);
    // The angle runs from the box centre to the vertex in the UCS. A vertex at (-5, 0) from the
    // centre gives pi and counts as left, while one straight above gives pi / 2 and goes to the
    // second item.
    const bool fromLeft = angle > kPi / 2 && angle < 3 * kPi / 2;
    OdDbMLeader* target = fromLeft ? first->clone.get() : second->clone.get();
    OdGePoint3d origin;
    OdGeVector3d x, y;
    target->plane().getCoordSystem(origin, x, y);
    int leaderIndex = 0, newLine = 0;
    target->addLeader(leaderIndex);
    target->addLeaderLine(leaderIndex, newLine);
    // The dogleg points towards the content: along x for a line from the left, against it for the
    // others.
    target->setDoglegDirection(leaderIndex, fromLeft ? x : -x);
    OdGePoint3d position;
    // The position is read before the vertices are added and set again afterwards, so the block
    // ends where the layout put it.
    target->getBlockPosition(position);
    for (int v = 0; v < count; ++v) {
      OdGePoint3d point;
      leaderSource->getVertex(line, v, point);
      target->addLastVertex(newLine, point);
    }
    target->setBlockPosition(position);
  }
}

bool CMLeadercollectPakEntity::subWorldDraw(OdGiWorldDraw* draw) const {
  for (const auto& item : items)
    if (item->clone)
      item->clone->worldDraw(draw);
  return true;
}

void CMLeadercollectPakEntity::subViewportDraw(OdGiViewportDraw* draw) const {
  for (const auto& item : items)
    if (item->clone)
      item->clone->viewportDraw(draw);
}

QvEdJig::DragStatus CMLeadercollectJig::sampler() {
  setUserInputControls(kGovernedByOrthoMode | kNullResponseAccepted | kAccept3dCoordinates);
  setKeywordList(::keywordList(30027, L"Vertical Horizontal Wrap _Vertical Horizontal Wrap").c_str());
  OdGePoint3d point;
  const DragStatus status = acquirePoint(point);
  if (status != kNormal)
    return status;
  // A point that has hardly moved reports no change and keeps the previous layout.
  if (point.distanceTo(lastPoint) < 1e-6)
    return kNoChange;
  lastPoint = point;
  return kNormal;
}

bool CMLeadercollectJig::update() {
  switch (layout) {
    case CMLeadercollectPakEntity::kVertical: preview->arrangeVertical(lastPoint); break;
    case CMLeadercollectPakEntity::kHorizontal: preview->arrangeHorizontal(lastPoint); break;
    // A layout value other than vertical or horizontal is treated as wrapped.
    default: preview->arrangeWrapped(lastPoint, wrapMode, wrapWidth, wrapNumber); break;
  }
  return true;
}
