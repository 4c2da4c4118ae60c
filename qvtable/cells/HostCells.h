// Keeping the view and the host's table-cell selection in step with the
// cell being worked on: panning and scrolling the current view to a cell,
// and handing tables, ranges and break parts to the host's selection.
#pragma once
#include <vector>

#include "host/TableCellSelection.h"
#include "oda/DbTable.h"

// What one cell edit keeps of the view it started in.
struct SViewPanState {
  OdGePoint3d startTarget;
  OdGePoint3d lastTarget;
  double viewSize[2] = {0, 0};
  bool tracking = false;

  // Takes the current view's target and size, tracking from now.
  void start();
  // Scrolls the drawing window by pixels; a view the user moved in the
  // meantime ends the tracking.
  void scrollByPixels(int x, int y);
};

// A table and a range, or a table and a point in a cell, kept for later.
struct STableCellRange {
  OdDbObjectId tableId;
  OdCellRange range;
};
struct STableCellPoint {
  OdDbObjectId tableId;
  OdGePoint3d point;
  bool found = false;
};

namespace TableCellUtil {

// Field width and height of the current view.
void getCurrentViewSize(double& width, double& height);
// The current view's rectangle as left, top, right, bottom (pixels);
// false when it is empty.
bool getViewClientRect(int& left, int& top, int& right, int& bottom);
bool isCellOutOfView(const OdDbTable* table, int row, int column, int part);
bool getBoundingBoxCentre(const std::vector<OdGePoint3d>& points, OdGePoint3d& centre);
// Scrolls so that a cell that is not wholly shown comes to the view's
// centre.
void getCellOutline(const OdDbTable* table, int row, int column, int part, SViewPanState* state);
// Moves the view's target onto a cell whose centre lies outside the view.
void panViewToCell(const OdDbTable* table, int row, int column, int part);
// The host selects the cells under the points (the table toolbar as
// TABLETOOLBAR says); false without a selection or when the host finds no
// cell. With check, only after the editor ended on Esc.
bool selectCellsInHost(const OdDbObjectId& tableId, const std::vector<OdGePoint3d>& points, bool check);
// Hands the table (open for write: read meanwhile), the range and the part
// to the host's selection.
void setHostCellRange(OdDbTable* table, const OdCellRange& range, int part, bool flag);
CTvTableCellSelection* getHostCellSelection();
void reselectHostCells(const STableCellPoint& record);
void applyTableToolbar(const STableCellRange* record);

}  // namespace TableCellUtil
