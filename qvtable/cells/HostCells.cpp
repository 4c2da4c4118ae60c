/*
 * Connects table cells with the drawing window: tells whether a cell is in sight, scrolls or pans
 * to it, and hands cell selections to the host's selection object. Cell corners and centres come
 * from the geometry functions and are compared with the current view, which is looked up anew on
 * each call. SViewPanState remembers the view between scrolls to tell its own scrolling from a
 * change made elsewhere, and its start method switches that tracking on. Without a view or a
 * selection object, the functions do nothing or return false.
 */
#include "cells/HostCells.h"

#include <climits>
#include <cmath>

#include "cells/CellGeometry.h"
#include "core/OpenTable.h"
#include "host/DocManager.h"
#include "host/DrawingView.h"
#include "host/SysVars.h"
#include "host/TvSystem.h"
#include "oda/GeTol.h"

namespace {

bool toolbarWanted() {
  resbuf rb{};
  if (qvedGetVar(L"TABLETOOLBAR", &rb) != RTNORM)
    return false;
  // The value may arrive as a short or a long; a result of another type counts as off.
  return rb.restype == RTSHORT ? rb.resval.rint != 0 : rb.restype == RTLONG && rb.resval.rlong != 0;
}

QvDrawingWindow* currentWindow() {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  return document ? document->drawingWindow() : nullptr;
}

}  // namespace

void SViewPanState::start() {
  OdGsView* view = qvhostCurrentView();
  if (!view)
    return;
  startTarget = lastTarget = view->target();
  viewSize[0] = view->fieldWidth();
  viewSize[1] = view->fieldHeight();
  tracking = true;
}

void SViewPanState::scrollByPixels(int x, int y) {
  OdGsView* view = qvhostCurrentView();
  QvDrawingWindow* window = currentWindow();
  if (!view || !window)
    return;
  // Must be compared before the scroll, which moves the target itself. A different target or field
  // size means something else changed the view; tracking then stays off until the next start, but
  // the scroll is still done.
  if (tracking && (!view->target().isEqualTo(lastTarget) ||
                   std::fabs(view->fieldWidth() - viewSize[0]) > OdGeContext::gTol.equalPoint() ||
                   std::fabs(view->fieldHeight() - viewSize[1]) > OdGeContext::gTol.equalPoint()))
    tracking = false;
  window->scrollByPixels(x, y);
  if (tracking)
    lastTarget = view->target();
}

namespace TableCellUtil {

void getCurrentViewSize(double& width, double& height) {
  if (OdGsView* view = qvhostCurrentView()) {
    width = view->fieldWidth();
    height = view->fieldHeight();
  }
}

bool getViewClientRect(int& left, int& top, int& right, int& bottom) {
  OdGsView* view = qvhostCurrentView();
  if (!view)
    return false;
  OdGsDCRect rect;
  view->getViewport(rect);
  left = static_cast<int>(rect.m_min.x);
  // The top is read from m_max.y and has to be the smaller number: m_min (0, 600) and m_max (800,
  // 0) give top 0 and bottom 600.
  top = static_cast<int>(rect.m_max.y);
  right = static_cast<int>(rect.m_max.x);
  bottom = static_cast<int>(rect.m_min.y);
  return left < right && top < bottom;
}

bool isCellOutOfView(const OdDbTable* table, int row, int column, int part) {
  if (!table || row < 0 || column < 0)
    return false;
  std::vector<OdGePoint3d> quad = getCellQuad(table, row, column);
  int left = 0, top = 0, right = 0, bottom = 0;
  if (quad.size() != 4 || !getViewClientRect(left, top, right, bottom))
    return false;
  std::vector<OdGePoint3d> screen = {OdGePoint3d(0, 0, 0), OdGePoint3d(0, bottom - top, 0),
                                     OdGePoint3d(right - left, bottom - top, 0), OdGePoint3d(right - left, 0, 0)};
  // One corner outside is enough, so a partly visible cell counts as out of view. A cell or view
  // that could not be measured has already been reported as in view.
  for (const OdGePoint3d& corner : quad)
    if (!isPointInConvexPolygon(screen, worldToScreen(getCellCorner(table, row, column, part, corner))))
      return true;
  return false;
}

bool getBoundingBoxCentre(const std::vector<OdGePoint3d>& points, OdGePoint3d& centre) {
  if (points.empty())
    return false;
  double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (const OdGePoint3d& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  centre.set((minX + maxX) / 2, (minY + maxY) / 2, 0);
  return true;
}

// Scrolls the view and draws nothing. With the view rectangle's middle at (400, 300) and the
// cell's centre at (900, 300), it scrolls by (-500, 0); a cell fully in sight causes no scroll.
void getCellOutline(const OdDbTable* table, int row, int column, int part, SViewPanState* state) {
  if (!table || !state || row < 0 || column < 0 || !isCellOutOfView(table, row, column, part))
    return;
  int left = 0, top = 0, right = 0, bottom = 0;
  if (!getViewClientRect(left, top, right, bottom))
    return;
  std::vector<OdGePoint3d> screen;
  for (const OdGePoint3d& corner : getCellQuad(table, row, column))
    screen.push_back(worldToScreen(corner));
  OdGePoint3d centre;
  if (!getBoundingBoxCentre(screen, centre))
    return;
  double x = std::round(centre.x), y = std::round(centre.y);
  // Converting a double outside the int range is undefined. The test is written as a negation so
  // that NaN, which fails every comparison, is turned away too.
  if (!(x >= INT_MIN && x <= INT_MAX && y >= INT_MIN && y <= INT_MAX))
    return;
  int viewX = (left + right) / 2, viewY = (top + bottom) / 2;
  if (viewX != static_cast<int>(x) || viewY != static_cast<int>(y))
    state->scrollByPixels(viewX - static_cast<int>(x), viewY - static_cast<int>(y));
}

void panViewToCell(const OdDbTable* table, int row, int column, int part) {
  OdGsView* view = qvhostCurrentView();
  OdGePoint3d centre;
  if (!table || !view || !isPointInCell(row, column, part, table, centre))
    return;
  double width = view->fieldWidth(), height = view->fieldHeight();
  OdGePoint3d target = view->target(), moved = target;
  // Each axis moves only when the centre lies outside the field: with width 100 and target x 0, a
  // centre at x 60 exceeds 50 and moves the target to 60, while one at 40 leaves it.
  if (std::fabs(centre.x - target.x) > width / 2)
    moved.x = centre.x;
  if (std::fabs(centre.y - target.y) > height / 2)
    moved.y = centre.y;
  OdGeVector3d offset = moved - target;
  // Position and target move by the same offset, which keeps the viewing direction, and the
  // unchanged width and height keep the zoom.
  view->setView(view->position() + offset, moved, view->upVector(), width, height,
                view->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
  view->invalidate();
}

CTvTableCellSelection* getHostCellSelection() {
  return CTvSystem::instance()->tableCellSelection();
}

bool selectCellsInHost(const OdDbObjectId& tableId, const std::vector<OdGePoint3d>& points, bool check) {
  CTvTableCellSelection* selection = getHostCellSelection();
  if (!selection)
    return false;
  OdDbTable* table = nullptr;
  if (openTableById(table, tableId, OdDb::kForRead) == eOk) {
    // The sub-selection is cleared even if the key check below ends the call. A table that cannot
    // be opened does not stop the selection.
    if (table->upgradeOpen() == eOk) {
      table->clearSubSelection();
      table->downgradeOpen();
    }
    table->close();
  }
  if (check && CTvSystem::instance()->inPlaceTextEditor()->lastKey() != 27)
    return false;
  if (selection->hasSelection()) {
    // In the same table, two points are first put to checkSelection, and a refusal clears the
    // selection and ends the call. A selection in another table is cleared before the new one is
    // made.
    if (selection->table() == tableId) {
      if (points.size() > 1 && !selection->checkSelection(points[0], points[1])) {
        selection->clearSelection();
        return false;
      }
    } else {
      selection->clearSelection();
    }
  }
  return selection->selectCellsAtPoints(tableId, points, toolbarWanted()) == 0;
}

void setHostCellRange(OdDbTable* table, const OdCellRange& range, int part, bool flag) {
  CTvTableCellSelection* selection = getHostCellSelection();
  if (!table || !selection)
    return;
  // An object open for write cannot be opened for read elsewhere, so the table is downgraded while
  // the host works with it. A table that came open for read keeps its mode.
  bool wasWriting = table->isWriteEnabled();
  if (wasWriting)
    table->downgradeOpen();
  selection->setTable(table->objectId());
  selection->setBreakPart(part);
  selection->setCellRange(range, flag);
  if (wasWriting)
    table->upgradeOpen();
}

// Passing a single point skips the two-point check, and the false makes the last key irrelevant.
void reselectHostCells(const STableCellPoint& record) {
  if (record.found)
    selectCellsInHost(record.tableId, {record.point}, false);
}

// Selects the recorded range again; the toolbar setting only goes along as a flag.
void applyTableToolbar(const STableCellRange* record) {
  CTvTableCellSelection* selection = getHostCellSelection();
  if (!record || !selection)
    return;
  selection->selectCellRange(record->tableId, record->range, toolbarWanted());
}

}  // namespace TableCellUtil
