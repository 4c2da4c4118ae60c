// Table contents, formats, overrides and edges: each property is the
// content's own, else the cell's, else the cell style's.
#include <cmath>

#include "DbStub.h"
#include "TableAccess.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbDatabase.h"
#include "oda/DbField.h"

using namespace qvtable;

namespace qvtable {

// An empty name means that nothing is set at that level, and the first name found wins. A cell
// without a name of its own in a "_HEADER" row and a "_TITLE" column is thus a "_HEADER" cell.
OdString effectiveStyleName(const OdDbTableData& data, int row, int column) {
  const OdString& own = data.cell(row, column).style;
  if (!own.isEmpty())
    return own;
  const OdString& ofRow = data.rows[static_cast<size_t>(row)].style;
  if (!ofRow.isEmpty())
    return ofRow;
  const OdString& ofColumn = data.columns[static_cast<size_t>(column)].style;
  return ofColumn.isEmpty() ? OdString(L"_DATA") : ofColumn;
}

// The reference leads into the table style, so a caller that wants to keep or change values has to
// copy them first, as cellFormat and setEdges do.
const OdTableCellStyle& effectiveStyle(const OdDbTableData& data, int row, int column) {
  return styleOf(data).cellStyleRecord(effectiveStyleName(data, row, column));
}

// The flag has three states: negative leaves the choice to the line's style, 0 refuses and 1
// merges. A line without a style name does not merge, since "_DATA" is not tried here as it is in
// effectiveStyleName.
bool lineMergeAll(const OdDbTableData& data, const OdTableLine& line) {
  if (line.mergeAll >= 0)
    return line.mergeAll != 0;
  return !line.style.isEmpty() && styleOf(data).isMergeAllEnabled(line.style);
}

// A stored merge goes before a row that merges across, and that before a column that merges down.
// A line of a single cell has nothing to merge, hence the size tests. The range is not touched
// when the result is false.
bool mergedBlock(const OdDbTableData& data, int row, int column, OdCellRange& range) {
  if (const OdCellRange* merged = data.mergeAt(row, column)) {
    range = *merged;
    return true;
  }
  if (data.numColumns() > 1 && lineMergeAll(data, data.rows[static_cast<size_t>(row)])) {
    range = OdCellRange(row, 0, row, data.numColumns() - 1);
    return true;
  }
  if (data.numRows() > 1 && lineMergeAll(data, data.columns[static_cast<size_t>(column)])) {
    range = OdCellRange(0, column, data.numRows() - 1, column);
    return true;
  }
  return false;
}

}  // namespace qvtable

namespace {

bool hasContent(const OdTableCell& cell, int content) {
  // A negative index is how callers address the cell as a whole, so it has to be false here and
  // not an error.
  return content >= 0 && content < static_cast<int>(cell.contents.size());
}

// A content property: the content's own, the cell's, the style's.
template <class T>
T contentProperty(const OdDbTableData& data, int row, int column, int content, OdDb::CellProperty bit,
                  T OdTableContentFormat::*member) {
  checkCell(data, row, column);
  const OdTableCell& cell = data.cell(row, column);
  // An index that is negative or past the end skips this step and reads the cell's value. setValue
  // relies on this when it asks for the data type of a content that is yet to be made.
  if (hasContent(cell, content)) {
    const OdTableContent& own = cell.contents[static_cast<size_t>(content)];
    // A format record holds a value for all properties, but only those with their bit set count.
    // With just the text height bit set, the color in the same record is ignored and comes from
    // the cell or the style.
    if ((own.overrides & bit) && own.format)
      return (*own.format).*member;
  }
  if ((cell.overrides & bit) && cell.format)
    return cell.format->content.*member;
  return effectiveStyle(data, row, column).format.content.*member;
}

// The cell's own format record, made from what the cell shows now.
OdTableCellFormat& cellFormat(OdDbTableData& data, int row, int column) {
  OdTableCell& cell = data.cell(row, column);
  // The whole format is copied, yet the copied values stay hidden until their bits are set.
  // Properties without a bit go on following later changes of the style.
  if (!cell.format)
    cell.format = std::make_unique<OdTableCellFormat>(effectiveStyle(data, row, column).format);
  return *cell.format;
}

// The content must exist already: callers check the index or add contents first.
OdTableContentFormat& contentFormat(OdDbTableData& data, int row, int column, int content) {
  OdTableContent& own = data.cell(row, column).contents[static_cast<size_t>(content)];
  if (!own.format) {
    OdTableContentFormat made = effectiveStyle(data, row, column).format.content;
    const OdTableCell& cell = data.cell(row, column);
    // The cell's record is the nearer model for a new content record and replaces the style's
    // values when there is one.
    if (cell.format)
      made = cell.format->content;
    own.format = std::make_unique<OdTableContentFormat>(made);
  }
  return *own.format;
}

template <class T>
void setContentProperty(OdDbTableData& data, int row, int column, int content, OdDb::CellProperty bit,
                        T OdTableContentFormat::*member, const T& value) {
  checkCell(data, row, column);
  OdTableCell& cell = data.cell(row, column);
  if (content < 0) {
    cellFormat(data, row, column).content.*member = value;
    cell.overrides |= bit;
    // Setting a property for the cell withdraws it from its contents, or a content with its own
    // value would go on hiding the new one. Only the bit is cleared; the old value stays unused in
    // the content's record.
    for (OdTableContent& own : cell.contents)
      own.overrides &= ~static_cast<uint32_t>(bit);
    return;
  }
  // A format can be set only on a content that exists, whereas setValue adds contents to reach the
  // index.
  if (!hasContent(cell, content))
    throw OdError(eInvalidIndex);
  contentFormat(data, row, column, content).*member = value;
  // The bit is set after the record exists and holds the value, because a bit without a record is
  // ignored on reading.
  cell.contents[static_cast<size_t>(content)].overrides |= bit;
}

// For properties that belong to the cell and not to a content, so the search has just two steps,
// the cell's own value and the style's.
template <class T>
T cellProperty(const OdDbTableData& data, int row, int column, OdDb::CellProperty bit,
               T OdTableCellFormat::*member) {
  checkCell(data, row, column);
  const OdTableCell& cell = data.cell(row, column);
  if ((cell.overrides & bit) && cell.format)
    return (*cell.format).*member;
  return effectiveStyle(data, row, column).format.*member;
}

// Other properties copied into a new record by cellFormat stay without effect, since only this one
// gets its bit.
template <class T>
void setCellProperty(OdDbTableData& data, int row, int column, OdDb::CellProperty bit, T OdTableCellFormat::*member,
                     const T& value) {
  checkCell(data, row, column);
  cellFormat(data, row, column).*member = value;
  data.cell(row, column).overrides |= bit;
}

// The override is tested for one property, but the whole edge is returned. The caller may read
// only the member that goes with the property it named: the cell's edge may hold its own color
// next to a line weight copied from the style long ago. An edge value without an index among the
// four is refused.
const OdTableGridEdge& effectiveEdge(const OdDbTableData& data, int row, int column, OdDb::GridLineType edge,
                                     OdDb::GridProperty property) {
  checkCell(data, row, column);
  int index = odCellEdgeIndex(edge);
  if (index < 0)
    throw OdError(eInvalidInput);
  const OdTableCell& cell = data.cell(row, column);
  if (cell.edges && ((*cell.edges)[static_cast<size_t>(index)].overrides & property))
    return (*cell.edges)[static_cast<size_t>(index)].edge;
  return effectiveStyle(data, row, column).edges[static_cast<size_t>(index)];
}

// Writes the property to the edges of this cell only. The neighbour that shares the line keeps its
// own record.
template <class Apply>
void setEdges(OdDbTableData& data, int row, int column, int edges, OdDb::GridProperty property, Apply apply) {
  checkCell(data, row, column);
  OdTableCell& cell = data.cell(row, column);
  // The first change copies the style's four edges with no override bits set, so the other
  // properties still come from the style.
  if (!cell.edges) {
    cell.edges = std::make_unique<std::array<OdTableEdge, 4>>();
    const OdTableCellStyle& style = effectiveStyle(data, row, column);
    for (size_t i = 0; i < 4; ++i)
      (*cell.edges)[i].edge = style.edges[i];
  }
  // Edges is a mask, and the loop walks its bits by doubling from kHorzTop to kVertRight. Line
  // types in between that are no edge of a single cell have a negative index and are skipped.
  for (int bit = OdDb::kHorzTop; bit <= OdDb::kVertRight; bit <<= 1) {
    int index = odCellEdgeIndex(static_cast<OdDb::GridLineType>(bit));
    if (!(edges & bit) || index < 0)
      continue;
    OdTableEdge& own = (*cell.edges)[static_cast<size_t>(index)];
    apply(own.edge);
    own.overrides |= property;
  }
}

}  // namespace

int OdDbTable::numContents(int row, int column) const {
  checkCell(*m_data, row, column);
  return static_cast<int>(m_data->cell(row, column).contents.size());
}

// Returns the index actually used, which differs from the one asked for when that is negative or
// past the end: the new content is then appended. An index within the list inserts before that
// content and moves the later ones up by one.
int OdDbTable::createContent(int row, int column, int index) {
  checkCell(*m_data, row, column);
  auto& contents = writableData().cell(row, column).contents;
  if (contents.size() >= (1 << 16))
    throw OdError(eOutOfRange);
  if (index < 0 || index >= static_cast<int>(contents.size())) {
    contents.emplace_back();
    return static_cast<int>(contents.size()) - 1;
  }
  contents.emplace(contents.begin() + index);
  return index;
}

void OdDbTable::deleteContent(int row, int column, int content) {
  checkCell(*m_data, row, column);
  auto& contents = writableData().cell(row, column).contents;
  if (content < 0 || content >= static_cast<int>(contents.size()))
    throw OdError(eInvalidIndex);
  // The field has to go first, while the content still holds its id. Later contents then move down
  // by one.
  eraseOwnedField(contents[static_cast<size_t>(content)].field, objectId());
  contents.erase(contents.begin() + content);
}

void OdDbTable::deleteContent(int row, int column) {
  checkCell(*m_data, row, column);
  auto& contents = writableData().cell(row, column).contents;
  for (const OdTableContent& content : contents)
    eraseOwnedField(content.field, objectId());
  contents.clear();
}

void OdDbTable::deleteContent(const OdCellRange& range) {
  // Both corners are checked before anything is deleted. If they are in reverse order the loops do
  // not run and nothing is removed.
  checkCell(*m_data, range.topRow, range.leftColumn);
  checkCell(*m_data, range.bottomRow, range.rightColumn);
  for (int r = range.topRow; r <= range.bottomRow; ++r)
    for (int c = range.leftColumn; c <= range.rightColumn; ++c)
      deleteContent(r, c);
}

// A missing content gives kCellContentTypeUnknown instead of an exception; only the cell itself
// must exist.
OdDb::CellContentType OdDbTable::contentType(int row, int column, int content) const {
  checkCell(*m_data, row, column);
  const OdTableCell& cell = m_data->cell(row, column);
  return hasContent(cell, content) ? cell.contents[static_cast<size_t>(content)].type : OdDb::kCellContentTypeUnknown;
}

OdValue OdDbTable::value(int row, int column, int content) const {
  checkCell(*m_data, row, column);
  const OdTableCell& cell = m_data->cell(row, column);
  if (!hasContent(cell, content))
    return OdValue();
  const OdTableContent& own = cell.contents[static_cast<size_t>(content)];
  // A pending field comes first because it has no field object to ask yet, and its record carries
  // the value the source showed.
  if (own.pending)
    return own.pending->value;
  if (own.type == OdDb::kCellContentTypeField) {
    if (auto* field = odrxCast<OdDbField>(own.field.isValid() ? stubObject(own.field) : nullptr))
      return field->getValue();
    return OdValue();
  }
  return own.value;
}

void OdDbTable::setValue(int row, int column, int content, const OdValue& value, OdValue::ParseOption option) {
  checkCell(*m_data, row, column);
  if (content < 0 || content > (1 << 16))
    throw OdError(eInvalidIndex);
  // The text is converted before the contents are touched. Type, unit and format come from the
  // content if it exists, else from the cell or style, so the same text can become a different
  // value in another cell.
  OdValue stored = value;
  if ((option & OdValue::kConvertTextToValue) && value.dataType() == OdValue::kString) {
    OdValue::DataType type = OdValue::kGeneral;
    OdValue::UnitType unit = OdValue::kUnitless;
    getDataType(row, column, content, type, unit);
    OdString text;
    value.get(text);
    stored.parse(text, type, unit, dataFormat(row, column, content), option);
  }
  OdDbTableData& data = writableData();
  auto& contents = data.cell(row, column).contents;
  // Fills the gap with empty contents: index 3 in a cell with one content adds three. The limit
  // checked at the start bounds how many a wild index can create.
  while (static_cast<int>(contents.size()) <= content)
    contents.emplace_back();
  OdTableContent& own = contents[static_cast<size_t>(content)];
  // The field that the content showed before goes with the old content, unless another object owns
  // it.
  eraseOwnedField(own.field, objectId());
  own.field = OdDbObjectId();
  own.block = OdDbObjectId();
  own.type = OdDb::kCellContentTypeValue;
  own.value = stored;
}

void OdDbTable::setValue(int row, int column, int content, const OdString& text, OdValue::ParseOption option) {
  setValue(row, column, content, OdValue(text), option);
}

OdString OdDbTable::textString(int row, int column, int content) const {
  checkCell(*m_data, row, column);
  const OdTableCell& cell = m_data->cell(row, column);
  if (!hasContent(cell, content))
    return OdString();
  const OdTableContent& own = cell.contents[static_cast<size_t>(content)];
  if (own.pending)
    return own.pending->text;
  // A field gives its evaluated text and a block its name, both empty when the object cannot be
  // found. Other contents are formatted with the data format in force for this content.
  switch (own.type) {
    case OdDb::kCellContentTypeField:
      if (auto* field = odrxCast<OdDbField>(own.field.isValid() ? stubObject(own.field) : nullptr))
        return field->getFieldCode(OdDbField::kEvaluatedText);
      return OdString();
    case OdDb::kCellContentTypeBlock:
      if (auto* block = odrxCast<OdDbBlockTableRecord>(own.block.isValid() ? stubObject(own.block) : nullptr))
        return block->getName();
      return OdString();
    default:
      return own.value.format(dataFormat(row, column, content));
  }
}

// A field that is still pending has the field type but a null id until it is posted.
OdDbObjectId OdDbTable::fieldId(int row, int column, int content) const {
  checkCell(*m_data, row, column);
  const OdTableCell& cell = m_data->cell(row, column);
  if (!hasContent(cell, content) || cell.contents[static_cast<size_t>(content)].type != OdDb::kCellContentTypeField)
    return OdDbObjectId();
  return cell.contents[static_cast<size_t>(content)].field;
}

void OdDbTable::setFieldId(int row, int column, int content, const OdDbObjectId& field, int) {
  checkCell(*m_data, row, column);
  if (content < 0 || content > (1 << 16))
    throw OdError(eInvalidIndex);
  OdDbField* object = nullptr;
  // A valid id must lead to a field in the table's own database. The test comes before the write,
  // so a refused field leaves the cell as it was. A null id takes the field away and leaves an
  // empty value.
  if (field.isValid()) {
    object = odrxCast<OdDbField>(stubObject(field));
    if (!object || field.database() != database())
      throw OdError(eInvalidInput);
  }
  OdDbTableData& data = writableData();
  auto& contents = data.cell(row, column).contents;
  while (static_cast<int>(contents.size()) <= content)
    contents.emplace_back();
  OdTableContent& own = contents[static_cast<size_t>(content)];
  // Setting the same field again must not erase it, since the content goes on using it.
  if (own.field != field)
    eraseOwnedField(own.field, objectId());
  own.field = field;
  own.block = OdDbObjectId();
  own.type = object ? OdDb::kCellContentTypeField : OdDb::kCellContentTypeValue;
  own.value = OdValue();
  // The table takes ownership, so that eraseOwnedField will accept the field when the content is
  // replaced or deleted.
  if (object)
    object->setOwnerId(objectId());
}

OdDbObjectId OdDbTable::blockTableRecordId(int row, int column, int content) const {
  checkCell(*m_data, row, column);
  const OdTableCell& cell = m_data->cell(row, column);
  if (!hasContent(cell, content) || cell.contents[static_cast<size_t>(content)].type != OdDb::kCellContentTypeBlock)
    return OdDbObjectId();
  return cell.contents[static_cast<size_t>(content)].block;
}

void OdDbTable::setBlockTableRecordId(int row, int column, int content, const OdDbObjectId& block, bool autoFit) {
  checkCell(*m_data, row, column);
  if (content < 0 || content > (1 << 16))
    throw OdError(eInvalidIndex);
  OdDbTableData& data = writableData();
  auto& contents = data.cell(row, column).contents;
  while (static_cast<int>(contents.size()) <= content)
    contents.emplace_back();
  OdTableContent& own = contents[static_cast<size_t>(content)];
  eraseOwnedField(own.field, objectId());
  own.field = OdDbObjectId();
  own.block = block;
  // A null id turns the content into an empty value, and the block type is then not used.
  own.type = block.isNull() ? OdDb::kCellContentTypeValue : OdDb::kCellContentTypeBlock;
  own.value = OdValue();
  // The override bit is set even when autoFit is false, so the style's or the cell's setting
  // cannot bring the scaling back. The content exists by now, as contentFormat requires, and
  // making the record does not move the contents, so own stays valid.
  contentFormat(data, row, column, content).autoScale = autoFit;
  own.overrides |= OdDb::kCellPropAutoScale;
}

// A field or block counts as content even if its text or name is empty. A cell without contents is
// empty, and so is one that holds only empty values.
bool OdDbTable::isEmpty(int row, int column) const {
  checkCell(*m_data, row, column);
  for (const OdTableContent& content : m_data->cell(row, column).contents)
    if (content.type != OdDb::kCellContentTypeValue || !content.value.isEmpty())
      return false;
  return true;
}

void OdDbTable::getDataType(int row, int column, OdValue::DataType& dataType, OdValue::UnitType& unitType) const {
  getDataType(row, column, -1, dataType, unitType);
}

// Type and unit share one override bit, so both come from the same level and cannot be mixed
// between the content and the style.
void OdDbTable::getDataType(int row, int column, int content, OdValue::DataType& dataType,
                            OdValue::UnitType& unitType) const {
  dataType = contentProperty(*m_data, row, column, content, OdDb::kCellPropDataType, &OdTableContentFormat::dataType);
  unitType = contentProperty(*m_data, row, column, content, OdDb::kCellPropDataType, &OdTableContentFormat::unitType);
}

void OdDbTable::setDataType(int row, int column, OdValue::DataType dataType, OdValue::UnitType unitType) {
  setDataType(row, column, -1, dataType, unitType);
}

void OdDbTable::setDataType(int row, int column, int content, OdValue::DataType dataType,
                            OdValue::UnitType unitType) {
  OdDbTableData& data = writableData();
  // Both values have to be written: the shared bit makes both count, and without the second call
  // the unit would be whatever the record was made with.
  setContentProperty(data, row, column, content, OdDb::kCellPropDataType, &OdTableContentFormat::dataType, dataType);
  setContentProperty(data, row, column, content, OdDb::kCellPropDataType, &OdTableContentFormat::unitType, unitType);
}

OdString OdDbTable::dataFormat(int row, int column, int content) const {
  return contentProperty(*m_data, row, column, content, OdDb::kCellPropDataFormat, &OdTableContentFormat::format);
}

void OdDbTable::setDataFormat(int row, int column, const OdString& format) {
  setDataFormat(row, column, -1, format);
}

void OdDbTable::setDataFormat(int row, int column, int content, const OdString& format) {
  setContentProperty(writableData(), row, column, content, OdDb::kCellPropDataFormat, &OdTableContentFormat::format,
                     format);
}

double OdDbTable::textHeight(int row, int column, int content) const {
  return contentProperty(*m_data, row, column, content, OdDb::kCellPropTextHeight, &OdTableContentFormat::textHeight);
}

void OdDbTable::setTextHeight(int row, int column, int content, double height) {
  // A height must be above zero, while setScale and setMargin also take zero.
  checkLength(height);
  setContentProperty(writableData(), row, column, content, OdDb::kCellPropTextHeight,
                     &OdTableContentFormat::textHeight, height);
}

OdDbObjectId OdDbTable::textStyle(int row, int column, int content) const {
  return contentProperty(*m_data, row, column, content, OdDb::kCellPropTextStyle, &OdTableContentFormat::textStyle);
}

void OdDbTable::setTextStyle(int row, int column, int content, const OdDbObjectId& textStyle) {
  setContentProperty(writableData(), row, column, content, OdDb::kCellPropTextStyle, &OdTableContentFormat::textStyle,
                     textStyle);
}

OdCmColor OdDbTable::contentColor(int row, int column, int content) const {
  return contentProperty(*m_data, row, column, content, OdDb::kCellPropContentColor, &OdTableContentFormat::color);
}

void OdDbTable::setContentColor(int row, int column, int content, const OdCmColor& color) {
  setContentProperty(writableData(), row, column, content, OdDb::kCellPropContentColor, &OdTableContentFormat::color,
                     color);
}

double OdDbTable::rotation(int row, int column, int content) const {
  return contentProperty(*m_data, row, column, content, OdDb::kCellPropRotation, &OdTableContentFormat::rotation);
}

void OdDbTable::setRotation(int row, int column, int content, double rotation) {
  // Any finite angle is accepted and stored as given, without bringing it into one turn.
  if (!std::isfinite(rotation))
    throw OdError(eInvalidInput);
  setContentProperty(writableData(), row, column, content, OdDb::kCellPropRotation, &OdTableContentFormat::rotation,
                     rotation);
}

double OdDbTable::scale(int row, int column, int content) const {
  return contentProperty(*m_data, row, column, content, OdDb::kCellPropScale, &OdTableContentFormat::scale);
}

void OdDbTable::setScale(int row, int column, int content, double scale) {
  if (!std::isfinite(scale) || scale < 0)
    throw OdError(eInvalidInput);
  setContentProperty(writableData(), row, column, content, OdDb::kCellPropScale, &OdTableContentFormat::scale, scale);
}

bool OdDbTable::isAutoScale(int row, int column, int content) const {
  return contentProperty(*m_data, row, column, content, OdDb::kCellPropAutoScale, &OdTableContentFormat::autoScale);
}

void OdDbTable::setAutoScale(int row, int column, int content, bool autoScale) {
  setContentProperty(writableData(), row, column, content, OdDb::kCellPropAutoScale, &OdTableContentFormat::autoScale,
                     autoScale);
}

OdDb::CellAlignment OdDbTable::alignment(int row, int column) const {
  return cellProperty(*m_data, row, column, OdDb::kCellPropAlignment, &OdTableCellFormat::alignment);
}

void OdDbTable::setAlignment(int row, int column, OdDb::CellAlignment alignment) {
  // The range test relies on the alignment values running without a gap from kTopLeft to
  // kBottomRight.
  if (alignment < OdDb::kTopLeft || alignment > OdDb::kBottomRight)
    throw OdError(eInvalidInput);
  setCellProperty(writableData(), row, column, OdDb::kCellPropAlignment, &OdTableCellFormat::alignment, alignment);
}

OdCmColor OdDbTable::backgroundColor(int row, int column) const {
  return cellProperty(*m_data, row, column, OdDb::kCellPropBackgroundColor, &OdTableCellFormat::background);
}

void OdDbTable::setBackgroundColor(int row, int column, const OdCmColor& color) {
  setCellProperty(writableData(), row, column, OdDb::kCellPropBackgroundColor, &OdTableCellFormat::background, color);
}

// The margins share one array but have a bit each, so one side can be set by hand while the others
// follow the style. That is why cellProperty, which reads a whole member, is not used.
double OdDbTable::margin(int row, int column, OdDb::CellMargin margin) const {
  int index = odMarginIndex(margin);
  if (index < 0)
    throw OdError(eInvalidInput);
  checkCell(*m_data, row, column);
  const OdTableCell& cell = m_data->cell(row, column);
  if ((cell.overrides & odMarginProperty(margin)) && cell.format)
    return cell.format->margins[static_cast<size_t>(index)];
  return effectiveStyle(*m_data, row, column).format.margins[static_cast<size_t>(index)];
}

void OdDbTable::setMargin(int row, int column, OdDb::CellMargin margin, double value) {
  int index = odMarginIndex(margin);
  if (index < 0 || !std::isfinite(value) || value < 0)
    throw OdError(eInvalidInput);
  checkCell(*m_data, row, column);
  OdDbTableData& data = writableData();
  // The record must exist before the bit is set; the margins copied along with it stay hidden
  // behind their own unset bits.
  cellFormat(data, row, column).margins[static_cast<size_t>(index)] = value;
  data.cell(row, column).overrides |= odMarginProperty(margin);
}

OdDb::CellContentLayout OdDbTable::contentLayout(int row, int column) const {
  return cellProperty(*m_data, row, column, OdDb::kCellPropContentLayout, &OdTableCellFormat::layout);
}

void OdDbTable::setContentLayout(int row, int column, OdDb::CellContentLayout layout) {
  setCellProperty(writableData(), row, column, OdDb::kCellPropContentLayout, &OdTableCellFormat::layout, layout);
}

// Reports the bits set at the level asked for only, not where the shown value comes from. A
// negative content asks for the cell, and a missing content gives kCellPropInvalid.
OdDb::CellProperty OdDbTable::getOverride(int row, int column, int content) const {
  checkCell(*m_data, row, column);
  const OdTableCell& cell = m_data->cell(row, column);
  if (content < 0)
    return static_cast<OdDb::CellProperty>(cell.overrides);
  return hasContent(cell, content) ? static_cast<OdDb::CellProperty>(cell.contents[static_cast<size_t>(content)].overrides)
                                   : OdDb::kCellPropInvalid;
}

// Replaces the whole mask, while the property setters add one bit to it. Passing only the text
// height bit thus drops a color override as well. With a negative content the bits of the contents
// stay as they are, unlike in setContentProperty.
void OdDbTable::setOverride(int row, int column, int content, OdDb::CellProperty overrides) {
  checkCell(*m_data, row, column);
  OdDbTableData& data = writableData();
  OdTableCell& cell = data.cell(row, column);
  if (content < 0) {
    // Makes the record before its bits are set. A bit switched on here brings out the value in the
    // record: the last one written, or else the one copied when the record was made.
    cellFormat(data, row, column);
    cell.overrides = static_cast<uint32_t>(overrides);
    return;
  }
  if (!hasContent(cell, content))
    throw OdError(eInvalidIndex);
  contentFormat(data, row, column, content);
  cell.contents[static_cast<size_t>(content)].overrides = static_cast<uint32_t>(overrides);
}

OdDb::GridProperty OdDbTable::getOverride(int row, int column, OdDb::GridLineType edge) const {
  checkCell(*m_data, row, column);
  int index = odCellEdgeIndex(edge);
  const OdTableCell& cell = m_data->cell(row, column);
  // Without edge records nothing has been set by hand, which gives the same answer as an edge that
  // does not belong to a cell.
  if (index < 0 || !cell.edges)
    return OdDb::kGridPropInvalid;
  return static_cast<OdDb::GridProperty>((*cell.edges)[static_cast<size_t>(index)].overrides);
}

// Takes the cell and its contents back to the style. Values, fields, blocks, the style name and
// the state stay, but a block's auto scale setting goes, because it is kept in the content's
// format.
void OdDbTable::clearCellOverrides(int row, int column) {
  checkCell(*m_data, row, column);
  OdTableCell& cell = writableData().cell(row, column);
  cell.overrides = 0;
  cell.format.reset();
  cell.edges.reset();
  for (OdTableContent& content : cell.contents) {
    content.overrides = 0;
    content.format.reset();
  }
}

// The grid getters take a single edge and the setters a mask of edges. A getter must name the
// property that matches the member it reads, or the override test in effectiveEdge looks at the
// wrong bit.
OdDb::Visibility OdDbTable::gridVisibility(int row, int column, OdDb::GridLineType edge) const {
  return effectiveEdge(*m_data, row, column, edge, OdDb::kGridPropVisibility).visibility;
}
void OdDbTable::setGridVisibility(int row, int column, int edges, OdDb::Visibility visibility) {
  setEdges(writableData(), row, column, edges, OdDb::kGridPropVisibility,
           [&](OdTableGridEdge& edge) { edge.visibility = visibility; });
}
OdDb::LineWeight OdDbTable::gridLineWeight(int row, int column, OdDb::GridLineType edge) const {
  return effectiveEdge(*m_data, row, column, edge, OdDb::kGridPropLineWeight).lineWeight;
}
void OdDbTable::setGridLineWeight(int row, int column, int edges, OdDb::LineWeight lineWeight) {
  setEdges(writableData(), row, column, edges, OdDb::kGridPropLineWeight,
           [&](OdTableGridEdge& edge) { edge.lineWeight = lineWeight; });
}
OdCmColor OdDbTable::gridColor(int row, int column, OdDb::GridLineType edge) const {
  return effectiveEdge(*m_data, row, column, edge, OdDb::kGridPropColor).color;
}
void OdDbTable::setGridColor(int row, int column, int edges, const OdCmColor& color) {
  setEdges(writableData(), row, column, edges, OdDb::kGridPropColor, [&](OdTableGridEdge& edge) { edge.color = color; });
}
OdDbObjectId OdDbTable::gridLinetype(int row, int column, OdDb::GridLineType edge) const {
  return effectiveEdge(*m_data, row, column, edge, OdDb::kGridPropLinetype).linetype;
}
void OdDbTable::setGridLinetype(int row, int column, int edges, const OdDbObjectId& linetype) {
  setEdges(writableData(), row, column, edges, OdDb::kGridPropLinetype,
           [&](OdTableGridEdge& edge) { edge.linetype = linetype; });
}
OdDb::GridLineStyle OdDbTable::gridLineStyle(int row, int column, OdDb::GridLineType edge) const {
  return effectiveEdge(*m_data, row, column, edge, OdDb::kGridPropLineStyle).style;
}
void OdDbTable::setGridLineStyle(int row, int column, int edges, OdDb::GridLineStyle style) {
  setEdges(writableData(), row, column, edges, OdDb::kGridPropLineStyle,
           [&](OdTableGridEdge& edge) { edge.style = style; });
}
double OdDbTable::gridDoubleLineSpacing(int row, int column, OdDb::GridLineType edge) const {
  return effectiveEdge(*m_data, row, column, edge, OdDb::kGridPropDoubleLineSpacing).spacing;
}
void OdDbTable::setGridDoubleLineSpacing(int row, int column, int edges, double spacing) {
  // Zero is a valid spacing; a negative or infinite one is refused before any edge changes.
  if (!std::isfinite(spacing) || spacing < 0)
    throw OdError(eInvalidInput);
  setEdges(writableData(), row, column, edges, OdDb::kGridPropDoubleLineSpacing,
           [&](OdTableGridEdge& edge) { edge.spacing = spacing; });
}

// Sets the weight on each cell whose kind is in the rowTypes mask, by way of the setter for one
// cell, so it becomes an override there and the table style is not changed.
void OdDbTable::setGridLineWeight(OdDb::LineWeight lineWeight, int edges, int rowTypes) {
  for (int r = 0; r < numRows(); ++r) {
    for (int c = 0; c < numColumns(); ++c) {
      OdString style = effectiveStyleName(*m_data, r, c);
      // The kind comes from the style name in force for the cell, not from its row number: a cell
      // styled "_TITLE" in row 5 counts as a title. Case is ignored, and names other than "_TITLE"
      // and "_HEADER" count as data.
      int type = style.iCompare(L"_TITLE") == 0    ? OdDb::kTitleRow
                 : style.iCompare(L"_HEADER") == 0 ? OdDb::kHeaderRow
                                                   : OdDb::kDataRow;
      if (rowTypes & type)
        setGridLineWeight(r, c, edges, lineWeight);
    }
  }
}
