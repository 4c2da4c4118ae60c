/*
 * Works out which cell, range or break part of a table lies at a point, and where cells are drawn.
 * A broken table is a list of parts, each with its own rows; the top labels are drawn again before
 * later parts and the bottom labels after all parts but the last. Hit tests build rectangles in
 * the world, project them with worldToScreen and compare them flat, so they follow the current
 * view. The pick functions loop over pickPoint, which asks the user and selects tables, and
 * hitInTable, which opens a table and runs hitTestCell on it.
 */
#include "cells/CellGeometry.h"

#include <algorithm>
#include <cmath>

#include "core/OpenTable.h"
#include "core/ResText.h"
#include "host/DrawingView.h"
#include "host/EdInput.h"
#include "host/Tables.h"
#include "host/Ucs.h"
#include "oda/GeTol.h"

namespace TableCellUtil {

namespace {

// Used for distances as well as cross products, in the coordinates of the polygon being tested.
constexpr double kPolygonTolerance = 1e-7;

// Each entry of parts lists the table rows of one part. The rows in top and bottom are labels,
// which are drawn again at the breaks under their original row numbers.
struct Breaks {
  std::vector<std::vector<int>> parts;
  std::vector<int> top, bottom;
};

Breaks breaksOf(const OdDbTable* table) {
  Breaks breaks;
  oddbGetTableBreakInfo(table, breaks.parts, breaks.top, breaks.bottom);
  return breaks;
}

bool topToBottom(const OdDbTable* table) {
  return table->flowDirection() == OdDb::kTtoB;
}

// Rows follow each other along this vector.
OdGeVector3d flowVector(const OdDbTable* table) {
  // The cross product points up in the table's plane: normal Z and direction X give Y. Rows of a
  // top-down table therefore run along -Y, those of a bottom-up table along +Y.
  OdGeVector3d across = table->normal().crossProduct(table->direction()).normal();
  return topToBottom(table) ? -across : across;
}

// A cell without extents makes the table throw; here that becomes false, so the hit tests can skip
// the cell. A true result guarantees four points.
bool extents(const OdDbTable* table, int row, int column, OdGePoint3dArray& points) {
  try {
    table->getCellExtents(row, column, true, points);
  } catch (const OdError&) {
    return false;
  }
  return points.size() == 4;
}

// The left corner where the cell begins along the flow: the upper one in a top-down table, the
// lower one in a bottom-up table.
bool referenceCorner(const OdDbTable* table, int row, int column, OdGePoint3d& corner) {
  OdGePoint3dArray points;
  if (!extents(table, row, column, points))
    return false;
  corner = points[topToBottom(table) ? 0 : 2];
  return true;
}

// The left corner where the cell ends along the flow, which is where a following row would begin.
bool farCorner(const OdDbTable* table, int row, int column, OdGePoint3d& corner) {
  OdGePoint3dArray points;
  if (!extents(table, row, column, points))
    return false;
  corner = points[topToBottom(table) ? 2 : 0];
  return true;
}

double heightOf(const OdDbTable* table, const std::vector<int>& rows) {
  double sum = 0;
  for (int r : rows)
    sum += table->rowHeight(r);
  return sum;
}

bool contains(const std::vector<int>& rows, int row) {
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

OdGePoint3d midpoint(const OdGePoint3d& a, const OdGePoint3d& b) {
  if (a.distanceTo(b) < 1e-6)
    return OdGePoint3d();
  return OdGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}

// Positive when b lies to the left of the line from origin to a, negative to the right, near zero
// on it: origin (0,0), a (1,0) and b (0,1) give 1. The z values are ignored.
double cross(const OdGePoint3d& origin, const OdGePoint3d& a, const OdGePoint3d& b) {
  return (a.x - origin.x) * (b.y - origin.y) - (a.y - origin.y) * (b.x - origin.x);
}

double flatDistance(const OdGePoint3d& a, const OdGePoint3d& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

bool onSegment(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& x, double tolerance) {
  double length = flatDistance(a, b);
  if (length <= tolerance)
    return false;
  if (flatDistance(a, x) <= tolerance || flatDistance(b, x) <= tolerance)
    return true;
  // A point between the ends splits the segment into two distances that add up to its length; off
  // the line the sum is longer.
  return std::fabs(flatDistance(a, x) + flatDistance(b, x) - length) < tolerance;
}

bool quadHolds(const std::vector<OdGePoint3d>& quad, const OdGePoint3d& screenPoint) {
  std::vector<OdGePoint3d> screen;
  for (const OdGePoint3d& corner : quad)
    screen.push_back(worldToScreen(corner));
  return isPointInConvexPolygon(screen, screenPoint);
}

// Tests the repeated label rows drawn from anchor along the flow.
bool hitLabels(const OdDbTable* table, const std::vector<int>& labels, const OdGePoint3d& anchor,
               const OdGePoint3d& screenPoint, int& row, int& column) {
  // The table has extents just for the original rows, so the repeated ones are placed by adding up
  // heights and widths. With label heights 10 and 5, the second label row begins 10 from the
  // anchor. A hit reports the original row number.
  OdGeVector3d flow = flowVector(table), direction = table->direction();
  double along = 0;
  for (int label : labels) {
    double across = 0;
    for (int c = 0; c < table->numColumns(); ++c) {
      OdGePoint3d corner = anchor + flow * along + direction * across;
      if (quadHolds(makeCellQuad(table, corner, label, c), screenPoint)) {
        row = label;
        column = c;
        return true;
      }
      across += table->columnWidth(c);
    }
    along += table->rowHeight(label);
  }
  return false;
}

// The user's point in the world and the tables at it, or false when the
// point was cancelled.
enum class PickResult { kCancelled, kNoTables, kTables };
PickResult pickPoint(const OdString& prompt, const OdGePoint3d* base, OdGePoint3d& world, OdDbObjectIdArray& ids) {
  qvedInitGet(0, nullptr);
  qv_point picked = {0, 0, 0};
  qv_point from = {0, 0, 0};
  // The prompt works in the user coordinate system, so the base point is converted on the way in
  // and the picked point on the way out.
  if (base) {
    qv_point wcs = {base->x, base->y, base->z};
    qvdbWcs2Ucs(wcs, from, false);
  }
  if (qvedGetPoint(base ? from : nullptr, prompt.c_str(), picked) != RTNORM)
    return PickResult::kCancelled;
  qv_point wcs;
  qvdbUcs2Wcs(picked, wcs, false);
  world.set(wcs[0], wcs[1], wcs[2]);
  // A failed selection and an empty one are treated alike: the callers report it and ask again.
  if (qvadQuickSelectTables(0, {world}, ids, 1e-10, 0) != RTNORM || ids.isEmpty())
    return PickResult::kNoTables;
  return PickResult::kTables;
}

// The table is closed whether or not a cell was hit, and range is set just on a hit.
bool hitInTable(const OdDbObjectId& id, const OdGePoint3d& world, OdCellRange& range) {
  OdDbTable* table = nullptr;
  if (openTableById(table, id, OdDb::kForRead) != eOk)
    return false;
  int part = -1;
  bool hit = hitTestCell(table, {world}, range, part);
  table->close();
  return hit;
}

}  // namespace

// Dropping z lets the polygon tests work on x and y alone. The transform is fetched at each call,
// so a changed view takes effect at once.
OdGePoint3d worldToScreen(const OdGePoint3d& point) {
  OdGePoint3d screen = point;
  screen.transformBy(tvtfWorld2Screen(nullptr, nullptr));
  screen.z = 0;
  return screen;
}

// Takes the polygon by value because it reorders the corners; callers may pass them in any order.
// The corners are sorted counterclockwise around a pivot, then a point on an edge or to the left
// of every edge counts as inside.
bool isPointInConvexPolygon(std::vector<OdGePoint3d> polygon, const OdGePoint3d& point) {
  if (polygon.empty())
    return false;
  // The pivot is the corner nearest the lower left of the bounding box, so the other corners lie
  // within a half turn around it and cross products can order them.
  double minX = polygon[0].x, minY = polygon[0].y;
  for (const OdGePoint3d& p : polygon) {
    if (p.x < minX - 1e-8)
      minX = p.x;
    if (p.y < minY - 1e-8)
      minY = p.y;
  }
  OdGePoint3d lowest(minX, minY, 0);
  size_t pivotAt = 0;
  for (size_t i = 1; i < polygon.size(); ++i)
    if (flatDistance(polygon[i], lowest) < flatDistance(polygon[pivotAt], lowest))
      pivotAt = i;
  std::swap(polygon[0], polygon[pivotAt]);
  const OdGePoint3d pivot = polygon[0];
  const double t = kPolygonTolerance;
  for (size_t i = 1; i < polygon.size(); ++i)
    for (size_t j = i + 1; j < polygon.size(); ++j) {
      const OdGePoint3d& q = polygon[i];
      const OdGePoint3d& r = polygon[j];
      double c = cross(pivot, q, r);
      // Negative means that r comes before q counterclockwise: with the pivot at (0,0), q (0,1)
      // and r (1,0) give -1 and change places.
      bool swap = c < -t;
      // The angle cannot order corners on one line with the pivot, so the nearer one goes first.
      if (!swap && flatDistance(pivot, q) > t) {
        bool collinear = flatDistance(r, pivot) <= t || flatDistance(r, q) <= t || onSegment(pivot, q, r, t) ||
                         std::fabs(std::fabs(flatDistance(pivot, r) - flatDistance(q, r)) - flatDistance(pivot, q)) <= t;
        swap = collinear && flatDistance(pivot, q) > flatDistance(pivot, r);
      }
      if (swap)
        std::swap(polygon[i], polygon[j]);
    }
  // Edges are tested first, since the side test below rejects cross products near zero.
  // Neighbouring cells share an edge, so a point on it belongs to whichever cell the caller tests
  // first.
  for (size_t i = 0; i < polygon.size(); ++i)
    if (onSegment(polygon[i], polygon[(i + 1) % polygon.size()], point, t))
      return true;
  for (size_t i = 0; i < polygon.size(); ++i) {
    double c = cross(polygon[i], polygon[(i + 1) % polygon.size()], point);
    if (c <= 0 || std::fabs(c) <= t)
      return false;
  }
  return true;
}

// Moves a point of an original label cell to where the label is repeated in the given part. The
// point comes back unchanged when the row is drawn in that part anyway, is no label, or the part
// does not exist.
OdGePoint3d getCellCorner(const OdDbTable* table, int row, int column, int part, const OdGePoint3d& point) {
  if (!table || row < 0 || column < 0 || part < 0)
    return point;
  Breaks breaks = breaksOf(table);
  if (part >= static_cast<int>(breaks.parts.size()))
    return point;
  const std::vector<int>& rows = breaks.parts[static_cast<size_t>(part)];
  if (rows.empty() || contains(rows, row))
    return point;
  OdGePoint3d a, b;
  if (contains(breaks.top, row)) {
    // The repeated labels end where the part's first row begins, so their start lies one label
    // height back along the flow. In a top-down table with labels 10 high and a first row at y =
    // -100 they start at -90, and a point 3 below the table's top moves to -93.
    if (!referenceCorner(table, rows.front(), 0, a) || !referenceCorner(table, 0, 0, b))
      return point;
    return a - flowVector(table) * heightOf(table, breaks.top) + (point - b);
  }
  if (contains(breaks.bottom, row)) {
    // Bottom labels start where the part's last row ends; the point keeps its distance from the
    // first bottom label row.
    if (!farCorner(table, rows.back(), 0, a) || !referenceCorner(table, breaks.bottom.front(), 0, b))
      return point;
    return a + (point - b);
  }
  return point;
}

// True when the table gives extents for the cell. The centre is that of the cell as drawn in the
// given part, and stays as it was if the extents are not four points.
bool isPointInCell(int row, int column, int part, const OdDbTable* table, OdGePoint3d& centre) {
  if (!table || row < 0 || column < 0)
    return false;
  OdGePoint3dArray points;
  try {
    table->getCellExtents(row, column, true, points);
  } catch (const OdError&) {
    return false;
  }
  if (points.size() == 4)
    centre = getCellCorner(table, row, column, part,
                           midpoint(midpoint(points[0], points[1]), midpoint(points[2], points[3])));
  return true;
}

std::vector<OdGePoint3d> makeCellQuad(const OdDbTable* table, const OdGePoint3d& corner, int row, int column) {
  if (!table || row < 0 || column < 0)
    return {};
  OdGeVector3d d = table->direction();
  OdGeVector3d u = table->normal().crossProduct(d).normal();
  double w = table->columnWidth(column), h = table->rowHeight(row);
  // The corner is the one from referenceCorner. For width 4 and height 2 at (0,0), a top-down
  // table gives (0,-2), (0,0), (4,0), (4,-2). In a bottom-up table the cell grows the other way,
  // so the quad is moved up by its height to (0,0), (0,2), (4,2), (4,0).
  std::vector<OdGePoint3d> quad = {corner - u * h, corner, corner + d * w, corner + d * w - u * h};
  if (!topToBottom(table))
    for (OdGePoint3d& p : quad)
      p += u * h;
  return quad;
}

// Empty when the cell has no extents, so callers have to check the size before using corners.
std::vector<OdGePoint3d> getCellQuad(const OdDbTable* table, int row, int column) {
  OdGePoint3d corner;
  if (!table || !referenceCorner(table, row, column, corner))
    return {};
  return makeCellQuad(table, corner, row, column);
}

// Goes through the parts in drawing order: repeated top labels, the part's own cells, then
// repeated bottom labels. The first quad that holds the point wins. A repeated label reports its
// original row, and part tells which copy was hit.
bool getCellAtPoint(const OdDbTable* table, const OdGePoint3d& screenPoint, int& row, int& column, int& part) {
  row = column = part = -1;
  if (!table)
    return false;
  Breaks breaks = breaksOf(table);
  const double labels = heightOf(table, breaks.top);
  for (size_t p = 0; p < breaks.parts.size(); ++p) {
    const std::vector<int>& rows = breaks.parts[p];
    for (size_t i = 0; i < rows.size(); ++i) {
      for (int c = 0; c < table->numColumns(); ++c) {
        OdGePoint3d corner;
        // The repeated labels come before the first row of every later part.
        if (p > 0 && i == 0 && c == 0 && referenceCorner(table, rows[0], 0, corner) &&
            hitLabels(table, breaks.top, corner - flowVector(table) * labels, screenPoint, row, column)) {
          part = static_cast<int>(p);
          return true;
        }
        if (!referenceCorner(table, rows[i], c, corner))
          continue;
        if (quadHolds(makeCellQuad(table, corner, rows[i], c), screenPoint)) {
          row = rows[i];
          column = c;
          part = static_cast<int>(p);
          return true;
        }
      }
    }
    // The last part has no break after it and so no repeated bottom labels.
    if (p + 1 < breaks.parts.size() && !rows.empty()) {
      OdGePoint3d anchor;
      if (farCorner(table, rows.back(), 0, anchor) && hitLabels(table, breaks.bottom, anchor, screenPoint, row, column)) {
        part = static_cast<int>(p);
        return true;
      }
    }
  }
  row = column = part = -1;
  return false;
}

// Just the first point is tested. On a miss the range keeps its old value.
bool hitTestCell(const OdDbTable* table, const std::vector<OdGePoint3d>& points, OdCellRange& range, int& part) {
  if (!table || points.empty())
    return false;
  int row = -1, column = -1;
  if (!getCellAtPoint(table, worldToScreen(points[0]), row, column, part))
    return false;
  int top = row, bottom = row, left = column, right = column;
  // A cell inside a merged area gives the whole area. The bounds are set again when it is not
  // merged, so nothing the call may have left in them is used.
  if (!table->isMergedCell(row, column, &top, &bottom, &left, &right)) {
    top = bottom = row;
    left = right = column;
  }
  range = OdCellRange(top, left, bottom, right);
  return true;
}

// Tests the outline of a whole part, labels included, instead of its cells. The part number is
// written just on a hit.
bool getBreakPartAtPoint(const OdDbTable* table, const OdGePoint3d& point, int& part) {
  if (!table)
    return false;
  Breaks breaks = breaksOf(table);
  const OdGeVector3d flow = flowVector(table), direction = table->direction();
  const double top = heightOf(table, breaks.top), bottom = heightOf(table, breaks.bottom), width = table->width();
  const OdGePoint3d screenPoint = worldToScreen(point);
  for (size_t p = 0; p < breaks.parts.size(); ++p) {
    const std::vector<int>& rows = breaks.parts[p];
    OdGePoint3d corner;
    if (rows.empty() || !referenceCorner(table, rows.front(), 0, corner))
      continue;
    double height = heightOf(table, rows);
    // A later part begins with repeated labels, so its outline starts earlier and grows by the
    // same amount. Rows of 50 with top labels of 10 and bottom labels of 5 give a middle part 65
    // high.
    if (p > 0) {
      corner -= flow * top;
      height += top;
    }
    if (p + 1 < breaks.parts.size())
      height += bottom;
    // These corners do not run around the outline; isPointInConvexPolygon puts them in order.
    std::vector<OdGePoint3d> rectangle = {corner, corner + direction * width, corner + flow * height,
                                          corner + flow * height + direction * width};
    // A part with no width or height makes corners coincide and has no area to hit.
    bool degenerate = false;
    for (size_t i = 0; i < 4; ++i)
      for (size_t j = i + 1; j < 4; ++j)
        degenerate = degenerate || rectangle[i].isEqualTo(rectangle[j]);
    if (degenerate)
      continue;
    std::vector<OdGePoint3d> screen;
    for (const OdGePoint3d& q : rectangle)
      screen.push_back(worldToScreen(q));
    if (isPointInConvexPolygon(screen, screenPoint)) {
      part = static_cast<int>(p);
      return true;
    }
  }
  return false;
}

// Narrows the list in place, keeping its order. A table that does not open drops out as well.
bool pickTableAtPoint(const OdGePoint3d& point, OdDbObjectIdArray& ids) {
  OdDbObjectIdArray kept;
  for (const OdDbObjectId& id : ids) {
    OdDbTable* table = nullptr;
    if (openTableById(table, id, OdDb::kForRead) != eOk)
      continue;
    int part = -1;
    if (getBreakPartAtPoint(table, point, part))
      kept.append(id);
    table->close();
  }
  ids = kept;
  return !ids.isEmpty();
}

OdCellRange unionCellRanges(const OdCellRange& first, const OdCellRange& second) {
  if (first == second)
    return first;
  // An end of -1 marks a range given by its first cell alone. Rows and columns (2,1) to (-1,-1)
  // become (2,1) to (2,1); joined with (0,3) to (1,4) they give (0,1) to (2,4).
  auto whole = [](OdCellRange range) {
    if (range.bottomRow == -1 || range.rightColumn == -1) {
      range.bottomRow = range.topRow;
      range.rightColumn = range.leftColumn;
    }
    return range;
  };
  OdCellRange a = whole(first), b = whole(second);
  return OdCellRange(std::min(a.topRow, b.topRow), std::min(a.leftColumn, b.leftColumn),
                     std::max(a.bottomRow, b.bottomRow), std::max(a.rightColumn, b.rightColumn));
}

// Asks again until a cell is hit or the user cancels; a cancel leaves both results unchanged.
bool pickCell(OdDbObjectId& tableId, OdCellRange& range) {
  for (;;) {
    OdGePoint3d world;
    OdDbObjectIdArray ids;
    PickResult picked = pickPoint(tableText(10150, L"\nSelect table cell: "), nullptr, world, ids);
    if (picked == PickResult::kCancelled)
      return false;
    if (picked == PickResult::kNoTables) {
      qvutPrintf(L"%ls", tableText(10151, L"\nNo cell is found at the point.").c_str());
      continue;
    }
    // Goes from the last selected table to the first, so where tables overlap the later one in the
    // list wins.
    for (int i = static_cast<int>(ids.size()) - 1; i >= 0; --i)
      if (hitInTable(ids[static_cast<unsigned>(i)], world, range)) {
        tableId = ids[static_cast<unsigned>(i)];
        return true;
      }
    qvutPrintf(L"%ls", tableText(10149, L"\nNo cell is found at the point or point is in wrong table.").c_str());
  }
}

// The first corner settles the table, and the second has to fall in that same table. A cancel at
// the second corner returns false with tableId already set but range unchanged.
bool pickCellRange(OdDbObjectId& tableId, OdCellRange& range) {
  const OdString wrong = tableText(10149, L"\nNo cell is found at the point or point is in wrong table.");
  OdGePoint3d first;
  OdCellRange firstRange;
  for (;;) {
    OdDbObjectIdArray ids;
    PickResult picked = pickPoint(tableText(10147, L"\nSelect first corner of table cell range: "), nullptr, first, ids);
    if (picked == PickResult::kCancelled)
      return false;
    bool hit = false;
    for (int i = static_cast<int>(ids.size()) - 1; i >= 0 && !hit; --i)
      if (hitInTable(ids[static_cast<unsigned>(i)], first, firstRange)) {
        tableId = ids[static_cast<unsigned>(i)];
        hit = true;
      }
    if (hit)
      break;
    qvutPrintf(L"%ls", wrong.c_str());
  }
  for (;;) {
    OdGePoint3d second;
    OdDbObjectIdArray ids;
    PickResult picked =
        pickPoint(tableText(10148, L"\nSelect second corner of table cell range: "), &first, second, ids);
    if (picked == PickResult::kCancelled)
      return false;
    OdCellRange secondRange;
    // The table must be among those selected at the point as well as have a cell there. The union
    // covers corners given in either order and takes in merged areas at both ends.
    if (picked == PickResult::kTables && ids.contains(tableId) && hitInTable(tableId, second, secondRange)) {
      range = unionCellRanges(firstRange, secondRange);
      return true;
    }
    qvutPrintf(L"%ls", wrong.c_str());
  }
}

// A cell with nothing but blocks, or with no content, gives the content count, which is no valid
// index; compare it with numContents before reading.
int getFirstNonBlockContent(const OdDbTable* table, int row, int column) {
  int count = table->numContents(row, column);
  for (int k = 0; k < count; ++k)
    if (table->contentType(row, column, k) != OdDb::kCellContentTypeBlock)
      return k;
  return count;
}

// Gives 0 for a null id or a table that does not open, the same as for a title cell whose first
// content is no block.
int getTitleContentIndex(const OdDbObjectId& tableId) {
  OdDbTable* table = nullptr;
  if (tableId.isNull() || openTableById(table, tableId, OdDb::kForRead) != eOk)
    return 0;
  int index = getFirstNonBlockContent(table, 0, 0);
  table->close();
  return index;
}

}  // namespace TableCellUtil
