/*
 * Turns table enum values into array slots, copies cells and contents, finds the merge or link
 * covering a cell, and carries a whole table through a DWG filer. Writers and readers come in
 * pairs that must keep the same fields in the same order, since a reader relies on position alone.
 * Row and column counts come before the cells because they fix how many cells follow, and merges
 * and links come last because their ranges are checked against the table.
 */
#include "TableModel.h"

#include "oda/DbFiler.h"
#include "oda/OdError.h"

// The four outer edges take slots 0 to 3 and the inside ones 4 and 5; odCellEdgeIndex relies on
// that split. Other values give -1, which a caller must test before indexing.
int odStyleEdgeIndex(OdDb::GridLineType edge) {
  switch (edge) {
    case OdDb::kHorzTop: return 0;
    case OdDb::kVertRight: return 1;
    case OdDb::kHorzBottom: return 2;
    case OdDb::kVertLeft: return 3;
    case OdDb::kHorzInside: return 4;
    case OdDb::kVertInside: return 5;
    default: return -1;
  }
}

// A cell has only its four outer edges, so the inside ones turn from 4 or 5 into -1; an unknown
// edge is already -1 and passes through.
int odCellEdgeIndex(OdDb::GridLineType edge) {
  int index = odStyleEdgeIndex(edge);
  return index < 4 ? index : -1;
}

// The order here is top, left, bottom, right, unlike the edges' top, right, bottom, left: left is
// 1 here but 3 there, so the two kinds of index can't be swapped.
int odMarginIndex(OdDb::CellMargin margin) {
  switch (margin) {
    case OdDb::kCellMarginTop: return 0;
    case OdDb::kCellMarginLeft: return 1;
    case OdDb::kCellMarginBottom: return 2;
    case OdDb::kCellMarginRight: return 3;
    case OdDb::kCellMarginHorzSpacing: return 4;
    case OdDb::kCellMarginVertSpacing: return 5;
    default: return -1;
  }
}

OdDb::CellProperty odMarginProperty(OdDb::CellMargin margin) {
  switch (margin) {
    case OdDb::kCellMarginTop: return OdDb::kCellPropMarginTop;
    case OdDb::kCellMarginLeft: return OdDb::kCellPropMarginLeft;
    case OdDb::kCellMarginBottom: return OdDb::kCellPropMarginBottom;
    case OdDb::kCellMarginRight: return OdDb::kCellPropMarginRight;
    case OdDb::kCellMarginHorzSpacing: return OdDb::kCellPropMarginHorzSpacing;
    case OdDb::kCellMarginVertSpacing: return OdDb::kCellPropMarginVertSpacing;
    default: return OdDb::kCellPropInvalid;
  }
}

// Gives this content its own copy of the format, so later changes to one don't reach the other. A
// null format stays null.
OdTableContent& OdTableContent::operator=(const OdTableContent& other) {
  if (this == &other)
    return *this;
  type = other.type;
  value = other.value;
  field = other.field;
  block = other.block;
  overrides = other.overrides;
  format = other.format ? std::make_unique<OdTableContentFormat>(*other.format) : nullptr;
  // Only the pointer is copied, so both contents refer to the same pending record.
  pending = other.pending;
  return *this;
}

// Copies the format and the edges into new objects, since each cell owns its own; null stays null
// and clears what this cell had.
OdTableCell& OdTableCell::operator=(const OdTableCell& other) {
  if (this == &other)
    return *this;
  style = other.style;
  state = other.state;
  overrides = other.overrides;
  format = other.format ? std::make_unique<OdTableCellFormat>(*other.format) : nullptr;
  edges = other.edges ? std::make_unique<std::array<OdTableEdge, 4>>(*other.edges) : nullptr;
  contents = other.contents;
  return *this;
}

// Both ends of a range are inclusive, and the first covering range in list order wins. The result
// points into merges, so it holds only until that list changes.
const OdCellRange* OdDbTableData::mergeAt(int row, int column) const {
  for (const OdCellRange& range : merges)
    if (row >= range.topRow && row <= range.bottomRow && column >= range.leftColumn && column <= range.rightColumn)
      return &range;
  return nullptr;
}

// The same inclusive, first-match search as mergeAt, over the link ranges; the pointer is into
// links.
const OdTableLinkBinding* OdDbTableData::linkAt(int row, int column) const {
  for (const OdTableLinkBinding& binding : links) {
    const OdCellRange& range = binding.range;
    if (row >= range.topRow && row <= range.bottomRow && column >= range.leftColumn && column <= range.rightColumn)
      return &binding;
  }
  return nullptr;
}

namespace {

// The cast passes the color as an OdCmEntityColor; readEdge casts the same way, so both sides
// handle the same type.
void writeEdge(OdDbDwgFiler* f, const OdTableGridEdge& edge) {
  odWriteField(f, edge.style);
  odWriteField(f, edge.lineWeight);
  odWriteField(f, edge.linetype);
  odWriteField(f, static_cast<const OdCmEntityColor&>(edge.color));
  odWriteField(f, edge.visibility);
  odWriteField(f, edge.spacing);
}

void readEdge(OdDbDwgFiler* f, OdTableGridEdge& edge) {
  odReadField(f, edge.style);
  odReadField(f, edge.lineWeight);
  odReadField(f, edge.linetype);
  odReadField(f, static_cast<OdCmEntityColor&>(edge.color));
  odReadField(f, edge.visibility);
  odReadField(f, edge.spacing);
}

void writeContentFormat(OdDbDwgFiler* f, const OdTableContentFormat& format) {
  odWriteField(f, format.dataType);
  odWriteField(f, format.unitType);
  odWriteField(f, format.format);
  odWriteField(f, format.rotation);
  odWriteField(f, format.scale);
  odWriteField(f, format.autoScale);
  odWriteField(f, static_cast<const OdCmEntityColor&>(format.color));
  odWriteField(f, format.textStyle);
  odWriteField(f, format.textHeight);
}

void readContentFormat(OdDbDwgFiler* f, OdTableContentFormat& format) {
  odReadField(f, format.dataType);
  odReadField(f, format.unitType);
  odReadField(f, format.format);
  odReadField(f, format.rotation);
  odReadField(f, format.scale);
  odReadField(f, format.autoScale);
  odReadField(f, static_cast<OdCmEntityColor&>(format.color));
  odReadField(f, format.textStyle);
  odReadField(f, format.textHeight);
}

void writeCellFormat(OdDbDwgFiler* f, const OdTableCellFormat& format) {
  writeContentFormat(f, format.content);
  odWriteField(f, format.alignment);
  odWriteField(f, static_cast<const OdCmEntityColor&>(format.background));
  // No count is written for the margins, so readCellFormat must loop over the same number of them.
  for (double margin : format.margins)
    odWriteField(f, margin);
  odWriteField(f, format.layout);
}

void readCellFormat(OdDbDwgFiler* f, OdTableCellFormat& format) {
  readContentFormat(f, format.content);
  odReadField(f, format.alignment);
  odReadField(f, static_cast<OdCmEntityColor&>(format.background));
  for (double& margin : format.margins)
    odReadField(f, margin);
  odReadField(f, format.layout);
}

// A count read from a filer; a damaged one ends in a filer error.
int32_t readCount(OdDbDwgFiler* f, int32_t limit) {
  int32_t count = f->rdInt32();
  // Checked before a caller allocates or loops by the count. The limit itself is accepted: with 1
  // << 20, 1048576 passes, while 1048577 and -1 throw.
  if (count < 0 || count > limit)
    throw OdError(eFileError);
  return count;
}

}  // namespace

void odWriteCellStyle(OdDbDwgFiler* f, const OdTableCellStyle& style) {
  odWriteField(f, style.name);
  odWriteField(f, style.cellClass);
  writeCellFormat(f, style.format);
  odWriteField(f, style.mergeAll);
  // The edges go out without a count as well, each as a full writeEdge record.
  for (const OdTableGridEdge& edge : style.edges)
    writeEdge(f, edge);
}

void odReadCellStyle(OdDbDwgFiler* f, OdTableCellStyle& style) {
  odReadField(f, style.name);
  odReadField(f, style.cellClass);
  readCellFormat(f, style.format);
  odReadField(f, style.mergeAll);
  for (OdTableGridEdge& edge : style.edges)
    readEdge(f, edge);
}

// Gives the title, header and data styles in that order. Members not set here keep the defaults of
// OdTableCellStyle, and only the title turns on mergeAll.
std::vector<OdTableCellStyle> odBuiltinCellStyles() {
  std::vector<OdTableCellStyle> styles(3);
  styles[0].name = L"_TITLE";
  styles[0].cellClass = OdDb::kCellClassLabel;
  styles[0].format.content.textHeight = 6.0;
  styles[0].format.alignment = OdDb::kMiddleCenter;
  styles[0].mergeAll = true;
  styles[1].name = L"_HEADER";
  styles[1].cellClass = OdDb::kCellClassLabel;
  styles[1].format.alignment = OdDb::kMiddleCenter;
  styles[2].name = L"_DATA";
  return styles;
}

// Optional parts go out as a flag followed by the part itself when it is present. dwgIn follows
// the same flags, so a field added here must be read at the same place there.
void OdDbTableData::dwgOut(OdDbDwgFiler* f) const {
  odWriteField(f, style);
  odWriteField(f, flow);
  odWriteField(f, breakEnabled);
  odWriteField(f, breakHeight);
  odWriteField(f, breakSpacing);
  odWriteField(f, breakOptions);
  for (const std::vector<OdTableLine>* lines : {&rows, &columns}) {
    f->wrInt32(static_cast<int32_t>(lines->size()));
    for (const OdTableLine& line : *lines) {
      odWriteField(f, line.size);
      odWriteField(f, line.style);
      odWriteField(f, line.mergeAll);
    }
  }
  // The cells have no count of their own: dwgIn takes rows times columns. If cells held any other
  // number, the reader would lose its place in the stream.
  for (const OdTableCell& cell : cells) {
    odWriteField(f, cell.style);
    odWriteField(f, cell.state);
    // The unsigned bits travel as a signed number and are cast back on reading, which keeps the
    // pattern even when the top bit is set.
    f->wrInt32(static_cast<int32_t>(cell.overrides));
    f->wrBool(cell.format != nullptr);
    if (cell.format)
      writeCellFormat(f, *cell.format);
    f->wrBool(cell.edges != nullptr);
    if (cell.edges)
      for (const OdTableEdge& edge : *cell.edges) {
        f->wrInt32(static_cast<int32_t>(edge.overrides));
        writeEdge(f, edge.edge);
      }
    f->wrInt32(static_cast<int32_t>(cell.contents.size()));
    for (const OdTableContent& content : cell.contents) {
      odWriteField(f, content.type);
      odWriteField(f, content.value);
      odWriteField(f, content.field);
      odWriteField(f, content.block);
      f->wrInt32(static_cast<int32_t>(content.overrides));
      f->wrBool(content.format != nullptr);
      if (content.format)
        writeContentFormat(f, *content.format);
      f->wrBool(content.pending != nullptr);
      if (content.pending) {
        const OdTablePendingField& pending = *content.pending;
        odWriteField(f, pending.code);
        odWriteField(f, pending.textField);
        odWriteField(f, pending.format);
        odWriteField(f, static_cast<int32_t>(pending.evaluationOption));
        odWriteField(f, pending.objectIds);
        odWriteField(f, pending.value);
        odWriteField(f, pending.text);
      }
    }
  }
  f->wrInt32(static_cast<int32_t>(merges.size()));
  for (const OdCellRange& range : merges) {
    f->wrInt32(range.topRow);
    f->wrInt32(range.leftColumn);
    f->wrInt32(range.bottomRow);
    f->wrInt32(range.rightColumn);
  }
  f->wrInt32(static_cast<int32_t>(links.size()));
  for (const OdTableLinkBinding& binding : links) {
    f->wrInt32(binding.range.topRow);
    f->wrInt32(binding.range.leftColumn);
    f->wrInt32(binding.range.bottomRow);
    f->wrInt32(binding.range.rightColumn);
    // Written as a hard pointer id, so dwgIn must use the matching rdHardPointerId.
    f->wrHardPointerId(binding.link);
  }
}

// Fills this table directly in the order dwgOut wrote it. A bad count or range throws midway,
// leaving the fields read so far in place.
void OdDbTableData::dwgIn(OdDbDwgFiler* f) {
  odReadField(f, style);
  odReadField(f, flow);
  odReadField(f, breakEnabled);
  odReadField(f, breakHeight);
  odReadField(f, breakSpacing);
  odReadField(f, breakOptions);
  for (std::vector<OdTableLine>* lines : {&rows, &columns}) {
    // assign replaces the old lines with fresh defaults, so nothing from an earlier state remains.
    lines->assign(static_cast<size_t>(readCount(f, 1 << 20)), OdTableLine());
    for (OdTableLine& line : *lines) {
      odReadField(f, line.size);
      odReadField(f, line.style);
      odReadField(f, line.mergeAll);
    }
  }
  // Each count may pass alone while the product is far too large, so the product is checked too,
  // in 64 bits because it can reach 2^40. For example, 1000 by 1000 passes, but 2000 by 1000
  // exceeds 1048576 and throws.
  if (static_cast<long long>(rows.size()) * static_cast<long long>(columns.size()) > (1 << 20))
    throw OdError(eFileError);
  // Emptied first so that each cell starts at its defaults: below, a format or edges are set only
  // when their flag is true, and contents are appended, so old ones would otherwise survive.
  cells.clear();
  cells.resize(rows.size() * columns.size());
  for (OdTableCell& cell : cells) {
    odReadField(f, cell.style);
    odReadField(f, cell.state);
    cell.overrides = static_cast<uint32_t>(f->rdInt32());
    if (f->rdBool()) {
      cell.format = std::make_unique<OdTableCellFormat>();
      readCellFormat(f, *cell.format);
    }
    if (f->rdBool()) {
      cell.edges = std::make_unique<std::array<OdTableEdge, 4>>();
      for (OdTableEdge& edge : *cell.edges) {
        edge.overrides = static_cast<uint32_t>(f->rdInt32());
        readEdge(f, edge.edge);
      }
    }
    // The limit here is 65536 contents for one cell.
    int32_t count = readCount(f, 1 << 16);
    for (int32_t i = 0; i < count; ++i) {
      OdTableContent content;
      odReadField(f, content.type);
      odReadField(f, content.value);
      odReadField(f, content.field);
      odReadField(f, content.block);
      content.overrides = static_cast<uint32_t>(f->rdInt32());
      if (f->rdBool()) {
        content.format = std::make_unique<OdTableContentFormat>();
        readContentFormat(f, *content.format);
      }
      if (f->rdBool()) {
        auto pending = std::make_shared<OdTablePendingField>();
        // Read through a local int32_t, the type dwgOut casts the option to.
        int32_t option = 0;
        odReadField(f, pending->code);
        odReadField(f, pending->textField);
        odReadField(f, pending->format);
        odReadField(f, option);
        pending->evaluationOption = option;
        odReadField(f, pending->objectIds);
        odReadField(f, pending->value);
        odReadField(f, pending->text);
        content.pending = pending;
      }
      cell.contents.push_back(std::move(content));
    }
  }
  // Must come after the rows and columns have been read, because readRange tests each range
  // against them.
  merges.clear();
  int32_t count = readCount(f, 1 << 20);
  for (int32_t i = 0; i < count; ++i)
    merges.push_back(readRange(f));
  links.clear();
  count = readCount(f, 1 << 20);
  for (int32_t i = 0; i < count; ++i) {
    OdTableLinkBinding binding;
    binding.range = readRange(f);
    binding.link = f->rdHardPointerId();
    links.push_back(binding);
  }
}

// A range of this table's cells, top left before bottom right.
OdCellRange OdDbTableData::readRange(OdDbDwgFiler* f) const {
  OdCellRange range;
  range.topRow = f->rdInt32();
  range.leftColumn = f->rdInt32();
  range.bottomRow = f->rdInt32();
  range.rightColumn = f->rdInt32();
  // Both corners must be cells of this table and in order. Equal corners pass as a range of a
  // single cell, while swapped ones throw, so the searches in mergeAt and linkAt can rely on the
  // order.
  if (!isCell(range.topRow, range.leftColumn) || !isCell(range.bottomRow, range.rightColumn) ||
      range.topRow > range.bottomRow || range.leftColumn > range.rightColumn)
    throw OdError(eFileError);
  return range;
}
