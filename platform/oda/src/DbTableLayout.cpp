// Where a table's rows, parts and cells lie, and the block that draws them.
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "DbStub.h"
#include "TableAccess.h"
#include "oda/DbDatabase.h"
#include "oda/DbField.h"
#include "oda/DbLine.h"
#include "oda/DbMText.h"
#include "oda/DbSymbolTable.h"

using namespace qvtable;

namespace qvtable {

// Builds the axes of the table plane in world space. Crossing the unit normal with the direction
// gives a y that points up the table: normal +Z and direction +X give +Y, so rows that flow
// downwards take negative y. The direction is used at the length it has, so it must be a unit
// vector for distances along x to be true.
TableFrame tableFrame(const OdDbTable& table) {
  TableFrame frame;
  frame.origin = table.position();
  frame.x = table.direction();
  frame.y = table.normal().normal().crossProduct(frame.x).normal();
  return frame;
}

namespace {
// Column 0 alone decides for the whole row. The column count is tested first, so that no style is
// looked up in a table without columns.
bool isLabelRow(const OdDbTableData& data, int row) {
  return data.numColumns() > 0 && effectiveStyle(data, row, 0).cellClass == OdDb::kCellClassLabel;
}
}  // namespace

// Splits the row indices into parts, each row belonging to exactly one part. Repeated labels are
// kept apart in topLabels and bottomLabels, and a caller adds them where a part needs them. With
// row 0 a label, five data rows, all 10 high, a break height of 35 and repeated top labels, the
// parts are {0,1,2}, {3,4} and {5}.
TableBreaks tableBreaks(const OdDbTableData& data) {
  TableBreaks breaks;
  int rows = data.numRows();
  // Without breaking there is still one part, empty for a table without rows, so callers can rely
  // on at least one.
  if (!data.breakEnabled || data.breakHeight <= 0 || rows == 0) {
    breaks.parts.emplace_back();
    for (int r = 0; r < rows; ++r)
      breaks.parts.back().push_back(r);
    return breaks;
  }
  int firstData = 0;
  while (firstData < rows && isLabelRow(data, firstData))
    ++firstData;
  int lastData = rows - 1;
  // Stopping at firstData keeps a table made only of labels from counting its rows twice: they all
  // belong to the top run and the bottom run is empty.
  while (lastData >= firstData && isLabelRow(data, lastData))
    --lastData;
  if (data.breakOptions & OdDb::kTableBreakRepeatTopLabels)
    for (int r = 0; r < firstData; ++r)
      breaks.topLabels.push_back(r);
  if (data.breakOptions & OdDb::kTableBreakRepeatBottomLabels)
    for (int r = lastData + 1; r < rows; ++r)
      breaks.bottomLabels.push_back(r);
  auto heightOf = [&](const std::vector<int>& list) {
    double sum = 0;
    for (int r : list)
      sum += data.rows[static_cast<size_t>(r)].size;
    return sum;
  };
  // Both heights are 0 when the matching repeat option is off, because the lists are then empty.
  const double top = heightOf(breaks.topLabels), bottom = heightOf(breaks.bottomLabels);
  breaks.parts.emplace_back();
  double used = 0;
  for (int r = 0; r < firstData; ++r) {
    breaks.parts.back().push_back(r);
    used += data.rows[static_cast<size_t>(r)].size;
  }
  // True once the current part holds a data row. A break needs it, so a row taller than the break
  // height gets a part to itself instead of leaving an empty part before it.
  bool hasData = false;
  for (int r = firstData; r <= lastData; ++r) {
    double h = data.rows[static_cast<size_t>(r)].size;
    // Room for the repeated bottom labels is reserved in advance. In the example above, used is 30
    // when row 3 arrives, and 30 + 10 + 0 exceeds 35, so row 3 opens the next part with used back
    // at the label height of 10.
    if (hasData && used + h + bottom > data.breakHeight) {
      breaks.parts.emplace_back();
      used = top;
      hasData = false;
    }
    breaks.parts.back().push_back(r);
    used += h;
    hasData = true;
  }
  // The bottom labels are ordinary rows of the last part; earlier parts only show copies of them.
  for (int r = lastData + 1; r < rows; ++r)
    breaks.parts.back().push_back(r);
  // With a single part nothing is repeated, and a list left filled would make the callers count
  // and draw labels twice.
  if (breaks.parts.size() == 1) {
    breaks.topLabels.clear();
    breaks.bottomLabels.clear();
  }
  return breaks;
}

}  // namespace qvtable

namespace {

// Where each row is drawn in its own part: the part, and the distance of
// its top (along the flow) from the start of the part.
struct RowPlace {
  int part = 0;
  double start = 0;
};

// The measurements shared by the queries and the drawing, so that both place a cell alike. It is
// computed afresh for each call and holds no reference to the table data.
struct Layout {
  TableBreaks breaks;
  std::vector<RowPlace> rows;
  std::vector<double> columnStarts;  // and the width at the end
  double partStep = 0;
  double labelHeight = 0;  // of the repeated top labels
};

// Turns sizes into running offsets. Column widths 20 and 30 with a break spacing of 5 give
// columnStarts 0, 20, 50 and a partStep of 55.
Layout layoutOf(const OdDbTableData& data) {
  Layout layout;
  layout.breaks = tableBreaks(data);
  layout.rows.resize(data.rows.size());
  for (int r : layout.breaks.topLabels)
    layout.labelHeight += data.rows[static_cast<size_t>(r)].size;
  for (size_t p = 0; p < layout.breaks.parts.size(); ++p) {
    // Parts after the first begin with the repeated top labels, so their own rows start below that
    // height. The copies get no RowPlace: a label row's place is the one in its own part.
    double start = p == 0 ? 0 : layout.labelHeight;
    for (int r : layout.breaks.parts[p]) {
      layout.rows[static_cast<size_t>(r)] = {static_cast<int>(p), start};
      start += data.rows[static_cast<size_t>(r)].size;
    }
  }
  double x = 0;
  for (const OdTableLine& column : data.columns) {
    layout.columnStarts.push_back(x);
    x += column.size;
  }
  layout.columnStarts.push_back(x);
  layout.partStep = x + data.breakSpacing;
  return layout;
}

// A rectangle in a frame: from x0 to x1 across, from yBottom up to yTop.
struct Box {
  double x0, x1, yTop, yBottom;
};

// A row block whose top lies at start along the flow and that is height
// high, as frame coordinates.
void placeAlongFlow(OdDb::FlowDirection flow, double start, double height, Box& box) {
  box.yTop = flow == OdDb::kBtoT ? start + height : -start;
  box.yBottom = flow == OdDb::kBtoT ? start : -(start + height);
}

// The corners top left, top right, bottom left, bottom right.
void corners(const TableFrame& frame, const Box& box, OdGePoint3dArray& points) {
  points.clear();
  points.append(frame.origin + frame.x * box.x0 + frame.y * box.yTop);
  points.append(frame.origin + frame.x * box.x1 + frame.y * box.yTop);
  points.append(frame.origin + frame.x * box.x0 + frame.y * box.yBottom);
  points.append(frame.origin + frame.x * box.x1 + frame.y * box.yBottom);
}

// The box of a merged block whose first row is drawn at rowStart along the
// flow, in the part that begins at partOffset across.
Box cellBox(const OdDbTableData& data, const Layout& layout, const OdCellRange& block, double partOffset,
            double rowStart) {
  Box box;
  box.x0 = partOffset + layout.columnStarts[static_cast<size_t>(block.leftColumn)];
  // The entry after the right column is that column's right edge; the extra width at the end of
  // columnStarts makes this valid for the last column too.
  box.x1 = partOffset + layout.columnStarts[static_cast<size_t>(block.rightColumn) + 1];
  double height = 0;
  for (int r = block.topRow; r <= block.bottomRow; ++r)
    height += data.rows[static_cast<size_t>(r)].size;
  placeAlongFlow(data.flow, rowStart, height, box);
  return box;
}

// An unmerged cell comes back as a range of one cell, so callers treat merged and plain cells the
// same way.
OdCellRange blockOf(const OdDbTableData& data, int row, int column) {
  OdCellRange range;
  if (!mergedBlock(data, row, column, range))
    range = OdCellRange(row, column, row, column);
  return range;
}

// The first cell of a merged block stands for the whole block; the other
// cells of a block keep their own place, so that each point of the block
// lies in one of its cells.
Box homeBox(const OdDbTableData& data, const Layout& layout, int row, int column) {
  OdCellRange block = blockOf(data, row, column);
  if (block.topRow != row || block.leftColumn != column)
    block = OdCellRange(row, column, row, column);
  const RowPlace& place = layout.rows[static_cast<size_t>(block.topRow)];
  return cellBox(data, layout, block, layout.partStep * place.part, place.start);
}

// Shrinks the box by the margins of the merged block's first cell, whichever cell of the block was
// asked for.
Box innerBox(const OdDbTable& table, int row, int column, Box box) {
  OdCellRange block = table.getMergeRange(row, column);
  box.x0 += table.margin(block.topRow, block.leftColumn, OdDb::kCellMarginLeft);
  box.x1 -= table.margin(block.topRow, block.leftColumn, OdDb::kCellMarginRight);
  box.yTop -= table.margin(block.topRow, block.leftColumn, OdDb::kCellMarginTop);
  box.yBottom += table.margin(block.topRow, block.leftColumn, OdDb::kCellMarginBottom);
  // Margins wider than the cell would turn the box inside out, so it collapses to its middle. A
  // box from 0 to 4 with margins of 3 becomes 3 to 1, and then both sides are 2. The height is
  // handled likewise below.
  if (box.x1 < box.x0)
    box.x0 = box.x1 = (box.x0 + box.x1) / 2;
  if (box.yTop < box.yBottom)
    box.yTop = box.yBottom = (box.yTop + box.yBottom) / 2;
  return box;
}

// The attachment point of a content inside the inner box, in the frame:
// contents after the first stack downwards under a top alignment.
OdGePoint3d attachmentIn(const OdDbTable& table, const TableFrame& frame, int row, int column, int content,
                         const Box& inner) {
  OdCellRange block = table.getMergeRange(row, column);
  int alignment = table.alignment(block.topRow, block.leftColumn);
  // Alignments count from 1, row by row from the top left, three to a row. For 6, across is 5 % 3
  // = 2 (right) and down is 5 / 3 = 1 (middle).
  int across = (alignment - 1) % 3, down = (alignment - 1) / 3;
  double x = across == 0 ? inner.x0 : across == 1 ? (inner.x0 + inner.x1) / 2 : inner.x1;
  double y = down == 0 ? inner.yTop : down == 1 ? (inner.yTop + inner.yBottom) / 2 : inner.yBottom;
  // Earlier contents each push the point down by 4/3 of their text height plus the vertical
  // spacing: height 3 and spacing 1 move it by 5. The second bound stops the loop at the last
  // content if the index asked for is too high.
  if (down == 0)
    for (int k = 0; k < content && k < table.numContents(block.topRow, block.leftColumn); ++k)
      y -= table.textHeight(block.topRow, block.leftColumn, k) * 4.0 / 3.0 +
           table.margin(block.topRow, block.leftColumn, OdDb::kCellMarginVertSpacing);
  return frame.origin + frame.x * x + frame.y * y;
}

// Plain axes for geometry inside the block. The block reference's own placement carries it to the
// table's plane, so using tableFrame there would apply the direction twice.
TableFrame localFrame() {
  TableFrame frame;
  frame.x = OdGeVector3d::kXAxis;
  frame.y = OdGeVector3d::kYAxis;
  return frame;
}

}  // namespace

void OdDbTable::getCellExtents(int row, int column, bool outerCell, OdGePoint3dArray& points) const {
  // Row and column index the layout's vectors further down, so they are checked before anything is
  // computed.
  checkCell(*m_data, row, column);
  Layout layout = layoutOf(*m_data);
  Box box = homeBox(*m_data, layout, row, column);
  if (!outerCell)
    box = innerBox(*this, row, column, box);
  corners(tableFrame(*this), box, points);
}

// Takes the same path as the text drawn by recomputeTableBlock, but through the table's world
// frame instead of the block's local one. A negative content index counts as 0.
OdGePoint3d OdDbTable::attachmentPoint(int row, int column, int content) const {
  checkCell(*m_data, row, column);
  Layout layout = layoutOf(*m_data);
  Box inner = innerBox(*this, row, column, homeBox(*m_data, layout, row, column));
  return attachmentIn(*this, tableFrame(*this), row, column, std::max(content, 0), inner);
}

// Adds the corners of one box per part, with repeated labels included in the height, so no cell
// has to be visited.
OdResult OdDbTable::getGeomExtents(OdGeExtents3d& extents) const {
  // A table without cells is only a reference to the block it was given.
  if (numRows() == 0 || numColumns() == 0)
    return OdDbBlockReference::getGeomExtents(extents);
  Layout layout = layoutOf(*m_data);
  TableFrame frame = tableFrame(*this);
  extents = OdGeExtents3d();
  for (size_t p = 0; p < layout.breaks.parts.size(); ++p) {
    double height = p == 0 ? 0 : layout.labelHeight;
    for (int r : layout.breaks.parts[p])
      height += m_data->rows[static_cast<size_t>(r)].size;
    // The last part already has the bottom labels among its own rows, so only the parts before it
    // add the repeated ones.
    if (p + 1 < layout.breaks.parts.size())
      for (int r : layout.breaks.bottomLabels)
        height += m_data->rows[static_cast<size_t>(r)].size;
    Box box{layout.partStep * static_cast<double>(p), layout.partStep * static_cast<double>(p) + width(), 0, 0};
    placeAlongFlow(m_data->flow, 0, height, box);
    OdGePoint3dArray points;
    corners(frame, box, points);
    for (const OdGePoint3d& point : points)
      extents.addPoint(point);
  }
  return eOk;
}

// A scale goes into the row and column sizes, not into the block reference, whose scale factors
// recomputeTableBlock resets. Scaling by 2 turns a row of 5 into one of 10. Anything but a uniform
// scale is refused before the table is changed.
OdResult OdDbTable::transformBy(const OdGeMatrix3d& transform) {
  if (!transform.isUniScaledOrtho())
    return eInvalidInput;
  double factor = transform.scale();
  // Both vectors are copied before the setters below run, so they are transformed from the old
  // orientation.
  OdGeVector3d direction = this->direction(), normalVector = normal();
  direction.transformBy(transform);
  normalVector.transformBy(transform);
  assertWriteEnabled();
  setPosition(position().transformBy(transform));
  setNormal(normalVector.normal());
  // The transform also scales the vector's length. tableFrame uses the direction unnormalised, so
  // the length must be brought back to 1 or the scale would count twice across the table.
  m_direction = direction.normal();
  for (OdTableLine& line : m_data->rows)
    line.size *= factor;
  for (OdTableLine& line : m_data->columns)
    line.size *= factor;
  return eOk;
}

namespace {

// The block's entities, as one pass over the drawn cells makes them.
class BlockWriter {
public:
  BlockWriter(const OdDbTable& table, OdDbBlockTableRecord* block) : m_table(table), m_block(block) {}

  // Properties are set before append, which closes the entity; the pointer must not be used after
  // that. An invalid linetype id leaves the new line's own default in place.
  void line(const OdGePoint3d& from, const OdGePoint3d& to, const OdCmColor& color, OdDb::LineWeight weight,
            const OdDbObjectId& linetype) {
    auto* made = new OdDbLine;
    made->setStartPoint(from);
    made->setEndPoint(to);
    made->setColor(color);
    made->setLineWeight(weight);
    if (linetype.isValid())
      made->setLinetype(linetype);
    append(made);
  }

  void text(int row, int column, int content, const OdGePoint3d& at, double width, const OdString& contents) {
    auto* made = new OdDbMText;
    made->setLocation(at);
    made->setContents(contents);
    made->setTextHeight(m_table.textHeight(row, column, content));
    made->setTextStyle(m_table.textStyle(row, column, content));
    made->setColor(m_table.contentColor(row, column, content));
    // The cast relies on cell alignments and MText attachment points sharing the same numbers, and
    // attachmentIn computes the location for that same alignment.
    made->setAttachment(static_cast<OdDbMText::AttachmentPoint>(m_table.alignment(row, column)));
    made->setWidth(std::max(width, 0.0));
    made->setRotation(m_table.rotation(row, column, content));
    append(made);
  }

private:
  void append(OdDbEntity* entity) {
    entity->setLayer(m_block->database() ? layerZero() : OdDbObjectId());
    m_block->appendOdDbEntity(entity);
    entity->close();
  }
  // Looks the layer up once and keeps the id for the entities that follow. If the layer table
  // can't be opened the id stays null and the next entity tries again. The caller has already made
  // sure the block has a database.
  OdDbObjectId layerZero() {
    if (m_layer.isNull()) {
      OdDbLayerTable* layers = nullptr;
      if (m_block->database()->getSymbolTable(layers, OdDb::kForRead) == eOk) {
        m_layer = layers->getAt(L"0");
        layers->close();
      }
    }
    return m_layer;
  }

  const OdDbTable& m_table;
  OdDbBlockTableRecord* m_block;
  OdDbObjectId m_layer;
};

// A free name "*T<n>" in the block table.
OdString freeTableBlockName(OdDbBlockTable* blocks) {
  long next = 1;
  for (const OdDbObjectId& id : blocks->recordIds()) {
    auto* record = odrxCast<OdDbBlockTableRecord>(stubObject(id));
    if (!record)
      continue;
    const OdString& name = record->getName();
    if (name.getLength() > 2 && name.getAt(0) == L'*' && (name.getAt(1) == L'T' || name.getAt(1) == L't'))
      next = std::max(next, std::wcstol(name.c_str() + 2, nullptr, 10) + 1);
  }
  return OdString(L"*T" + std::to_wstring(next));
}

// Returns an empty block for the table, or a null id if none can be had. A usable existing block
// is emptied and kept, so its id stays the same across recomputes; otherwise a new one is added
// and assigned to the table. The record is closed on return, and the caller opens it again.
OdDbObjectId tableBlock(OdDbTable& table) {
  OdDbObjectId id = table.blockTableRecord();
  OdDbBlockTableRecord* record = nullptr;
  if (id.isValid() && !id.isErased() && oddbOpenObjectAs(record, id, OdDb::kForWrite) == eOk) {
    for (const OdDbObjectId& entityId : record->entityIds()) {
      OdDbObject* entity = nullptr;
      if (!entityId.isErased() && oddbOpenObject(entity, entityId, OdDb::kForWrite) == eOk) {
        entity->erase();
        entity->close();
      }
    }
    record->close();
    return id;
  }
  OdDbBlockTable* blocks = nullptr;
  if (table.database()->getSymbolTable(blocks, OdDb::kForWrite) != eOk)
    return OdDbObjectId();
  auto* made = new OdDbBlockTableRecord;
  // The name is chosen while the block table is open for writing and set before the record is
  // added.
  made->setName(freeTableBlockName(blocks));
  id = blocks->add(made);
  blocks->close();
  // A record that was not added still belongs to this function and must be deleted here; once
  // added it is only closed.
  if (id.isNull()) {
    delete made;
    return id;
  }
  made->close();
  table.setBlockTableRecord(id);
  return id;
}

// Measures the direction against the x axis of the plane that the normal defines, which is the
// axis a block reference's rotation starts from. With normal +Z and direction +Y the result is
// pi/2. Using atan2 covers the full circle and does not depend on the direction's length.
double rotationInPlane(const OdDbTable& table) {
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  OdGeMatrix3d::planeToWorld(table.normal()).getCoordSystem(origin, x, y, z);
  OdGeVector3d direction = table.direction();
  return std::atan2(direction.dotProduct(y), direction.dotProduct(x));
}

}  // namespace

// Rebuilds the drawn block from the cell data: the block is emptied, then rows are drawn part by
// part in local coordinates. A table outside a database has no block table to hold the block, so
// nothing is done.
void OdDbTable::recomputeTableBlock(bool) {
  if (!database())
    return;
  assertWriteEnabled();
  // Rotation and scale are set to match the local geometry: the rotation supplies the direction,
  // and the unit scale fits sizes that already include any scaling.
  OdDbBlockReference::setRotation(rotationInPlane(*this));
  setScaleFactors(OdGeScale3d());
  OdDbObjectId blockId = tableBlock(*this);
  OdDbBlockTableRecord* block = nullptr;
  if (blockId.isNull() || oddbOpenObjectAs(block, blockId, OdDb::kForWrite) != eOk)
    return;
  BlockWriter writer(*this, block);
  const OdDbTableData& data = *m_data;
  Layout layout = layoutOf(data);
  TableFrame frame = localFrame();
  // Draws one row at a given place. The place is passed in rather than read from the layout,
  // because repeated labels are drawn in parts other than their own.
  auto drawRow = [&](int row, double partOffset, double rowStart, bool lastRowOfPart) {
    for (int column = 0; column < data.numColumns(); ++column) {
      OdCellRange merged = blockOf(data, row, column);
      // A merged block is drawn once, from its first cell, with the box of the whole block.
      if (merged.topRow != row || merged.leftColumn != column)
        continue;
      Box box = cellBox(data, layout, merged, partOffset, rowStart);
      OdGePoint3dArray p;
      corners(frame, box, p);
      struct EdgeLine {
        OdDb::GridLineType type;
        int a, b;
        bool draw;
      };
      bool lastColumn = merged.rightColumn == data.numColumns() - 1;
      // Top and left edges belong to the cell itself; right and bottom ones are added only at the
      // outer border, so neighbours don't draw a shared edge twice. An unmerged 2 by 2 table with
      // all lines visible gets 12 lines instead of 16. The bottomRow test covers a merged block
      // that starts above the last row but reaches down to it.
      EdgeLine edges[] = {{OdDb::kHorzTop, 0, 1, true},
                          {OdDb::kVertLeft, 0, 2, true},
                          {OdDb::kHorzBottom, 2, 3, lastRowOfPart || merged.bottomRow == data.numRows() - 1},
                          {OdDb::kVertRight, 1, 3, lastColumn}};
      for (const EdgeLine& edge : edges)
        if (edge.draw && gridVisibility(row, column, edge.type) == OdDb::kVisible)
          writer.line(p[edge.a], p[edge.b], gridColor(row, column, edge.type), gridLineWeight(row, column, edge.type),
                      gridLinetype(row, column, edge.type));
      Box inner = innerBox(*this, row, column, box);
      for (int content = 0; content < numContents(row, column); ++content) {
        if (contentType(row, column, content) == OdDb::kCellContentTypeBlock)
          continue;
        OdString text = textString(row, column, content);
        if (!text.isEmpty())
          writer.text(row, column, content, attachmentIn(*this, frame, row, column, content, inner),
                      inner.x1 - inner.x0, text);
      }
    }
  };
  for (size_t p = 0; p < layout.breaks.parts.size(); ++p) {
    const std::vector<int>& rows = layout.breaks.parts[p];
    double offset = layout.partStep * static_cast<double>(p);
    double start = 0;
    if (p > 0)
      for (int r : layout.breaks.topLabels) {
        // Never the last row of a part, since a part after the first holds at least one data row
        // below its labels.
        drawRow(r, offset, start, false);
        start += data.rows[static_cast<size_t>(r)].size;
      }
    // When copies of the bottom labels follow, the part's own last row leaves its bottom edge to
    // them, and the last copy closes the part instead.
    bool bottomRepeated = p + 1 < layout.breaks.parts.size() && !layout.breaks.bottomLabels.empty();
    for (size_t i = 0; i < rows.size(); ++i) {
      drawRow(rows[i], offset, start, i + 1 == rows.size() && !bottomRepeated);
      start += data.rows[static_cast<size_t>(rows[i])].size;
    }
    if (bottomRepeated)
      for (size_t i = 0; i < layout.breaks.bottomLabels.size(); ++i) {
        int r = layout.breaks.bottomLabels[i];
        drawRow(r, offset, start, i + 1 == layout.breaks.bottomLabels.size());
        start += data.rows[static_cast<size_t>(r)].size;
      }
  }
  block->close();
}
