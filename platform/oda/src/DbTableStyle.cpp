/*
 * Holds a table style as a list of named cell styles, each with its own text, colour, margin, data
 * format and grid edge settings. The getters go through cellStyleRecord, which falls back to the
 * data style for an unknown name, while the setters of cell properties go through writable, which
 * checks write access and throws for an unknown name. Both rest on find. A new style starts with
 * copies of the built-in cell styles; createCellStyle adds to them and dwgInFields replaces the
 * whole list.
 */
#include "oda/DbTableStyle.h"

#include "Builtin.h"
#include "DictionaryNames.h"
#include "TableModel.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbTextStyleTableRecord.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbTableStyle, OdDbObject, odNewBuiltin<OdDbTableStyle>, L"AcDbTableStyle",
                           L"TABLESTYLE")

OdDbTableStyle::OdDbTableStyle() {
  // Each table style gets its own copies, so changing a cell style in one does not reach the
  // built-in list or another table style.
  for (OdTableCellStyle& style : odBuiltinCellStyles())
    m_cellStyles.push_back(std::make_unique<OdTableCellStyle>(style));
}

OdDbTableStyle::~OdDbTableStyle() = default;

// The name under which the style is filed in its dictionary wins over m_name. While there is such
// an entry, setName changes m_name but not what this returns.
OdString OdDbTableStyle::getName() const {
  OdString filed = odDictionaryEntryName(this);
  return filed.isEmpty() ? m_name : filed;
}

void OdDbTableStyle::setName(const OdString& name) {
  assertWriteEnabled();
  m_name = name;
}

void OdDbTableStyle::setDescription(const OdString& text) {
  assertWriteEnabled();
  m_description = text;
}

void OdDbTableStyle::setFlowDirection(OdDb::FlowDirection flow) {
  assertWriteEnabled();
  m_flow = flow;
}

// Points every cell style at the text style named Standard of the given database, as a text style
// id only has meaning within a database. With no database, or if the text style table can't be
// opened, the cell styles keep what they had.
void OdDbTableStyle::setDatabaseDefaults(OdDbDatabase* database) {
  if (!database)
    return;
  OdDbTextStyleTable* styles = nullptr;
  if (database->getSymbolTable(styles, OdDb::kForRead) != eOk)
    return;
  OdDbObjectId standard = styles->getAt(L"Standard");
  // The table was opened here for reading and has to be closed again before leaving; only the id
  // is used from here on.
  styles->close();
  assertWriteEnabled();
  for (auto& style : m_cellStyles)
    style->format.content.textStyle = standard;
}

// Compares names without regard to case, so "_data" finds "_DATA". The pointer stays good when
// more cell styles are added, because the vector holds pointers to the records, but not after
// dwgInFields clears the list.
OdTableCellStyle* OdDbTableStyle::find(const OdString& cellStyle) const {
  for (const auto& style : m_cellStyles)
    if (style->name.iCompare(cellStyle) == 0)
      return style.get();
  return nullptr;
}

// Reading never fails on a name: an unknown one gets the record of _DATA, and if the list lacks
// that too, a built-in one. Callers that must know whether a name exists should ask hasCellStyle.
const OdTableCellStyle& OdDbTableStyle::cellStyleRecord(const OdString& cellStyle) const {
  if (OdTableCellStyle* found = find(cellStyle))
    return *found;
  if (OdTableCellStyle* data = find(L"_DATA"))
    return *data;
  // The list can be without _DATA after dwgInFields, which takes just what was filed. The copy is
  // static so that the returned reference outlives the call.
  static const OdTableCellStyle kData = odBuiltinCellStyles()[2];
  return kData;
}

// Throws where cellStyleRecord would fall back, since a fallback here would let a misspelt name
// change _DATA. The reference points into m_cellStyles, so a write through it changes the style
// itself.
OdTableCellStyle& OdDbTableStyle::writable(const OdString& cellStyle) {
  assertWriteEnabled();
  OdTableCellStyle* found = find(cellStyle);
  if (!found)
    throw OdError(eKeyNotFound);
  return *found;
}

void OdDbTableStyle::getCellStyles(OdStringArray& names) const {
  names.clear();
  for (const auto& style : m_cellStyles)
    names.append(style->name);
}

bool OdDbTableStyle::hasCellStyle(const OdString& name) const {
  return find(name) != nullptr;
}

OdString OdDbTableStyle::createCellStyle(const OdString& name) {
  return createCellStyle(name, L"_DATA");
}

// Returns an empty string, and changes nothing, when the name is empty or already taken in any
// case of letters. An unknown fromCellStyle is no failure: cellStyleRecord then supplies _DATA as
// the source.
OdString OdDbTableStyle::createCellStyle(const OdString& name, const OdString& fromCellStyle) {
  if (name.isEmpty() || find(name))
    return OdString();
  assertWriteEnabled();
  auto made = std::make_unique<OdTableCellStyle>(cellStyleRecord(fromCellStyle));
  // The copy still carries its source's name; without this, find would go on returning the source
  // and the new style could not be reached.
  made->name = name;
  m_cellStyles.push_back(std::move(made));
  return name;
}

OdDb::CellClass OdDbTableStyle::cellClass(const OdString& cellStyle) const {
  return cellStyleRecord(cellStyle).cellClass;
}
void OdDbTableStyle::setCellClass(OdDb::CellClass cellClass, const OdString& cellStyle) {
  writable(cellStyle).cellClass = cellClass;
}
double OdDbTableStyle::textHeight(const OdString& cellStyle) const {
  return cellStyleRecord(cellStyle).format.content.textHeight;
}
// With a name that is not in the list, textHeight answers with the height of _DATA, but this
// throws eKeyNotFound. The other pairs of getter and setter differ in the same way.
void OdDbTableStyle::setTextHeight(double height, const OdString& cellStyle) {
  writable(cellStyle).format.content.textHeight = height;
}
OdDbObjectId OdDbTableStyle::textStyle(const OdString& cellStyle) const {
  return cellStyleRecord(cellStyle).format.content.textStyle;
}
void OdDbTableStyle::setTextStyle(const OdDbObjectId& textStyle, const OdString& cellStyle) {
  writable(cellStyle).format.content.textStyle = textStyle;
}
OdCmColor OdDbTableStyle::color(const OdString& cellStyle) const {
  return cellStyleRecord(cellStyle).format.content.color;
}
void OdDbTableStyle::setColor(const OdCmColor& color, const OdString& cellStyle) {
  writable(cellStyle).format.content.color = color;
}
OdCmColor OdDbTableStyle::backgroundColor(const OdString& cellStyle) const {
  return cellStyleRecord(cellStyle).format.background;
}
void OdDbTableStyle::setBackgroundColor(const OdCmColor& color, const OdString& cellStyle) {
  writable(cellStyle).format.background = color;
}
OdDb::CellAlignment OdDbTableStyle::alignment(const OdString& cellStyle) const {
  return cellStyleRecord(cellStyle).format.alignment;
}
void OdDbTableStyle::setAlignment(OdDb::CellAlignment alignment, const OdString& cellStyle) {
  writable(cellStyle).format.alignment = alignment;
}
// A margin that odMarginIndex does not know, shown by a negative index, reads as 0.0; setMargin
// throws eInvalidInput for it.
double OdDbTableStyle::margin(OdDb::CellMargin margin, const OdString& cellStyle) const {
  int index = odMarginIndex(margin);
  return index < 0 ? 0.0 : cellStyleRecord(cellStyle).format.margins[static_cast<size_t>(index)];
}
void OdDbTableStyle::setMargin(OdDb::CellMargin margin, double value, const OdString& cellStyle) {
  int index = odMarginIndex(margin);
  // Tested before writable is called, so a bad margin is reported ahead of a bad cell style name,
  // and the index is known to be non-negative before the cast to size_t.
  if (index < 0)
    throw OdError(eInvalidInput);
  writable(cellStyle).format.margins[static_cast<size_t>(index)] = value;
}
bool OdDbTableStyle::isMergeAllEnabled(const OdString& cellStyle) const {
  return cellStyleRecord(cellStyle).mergeAll;
}
void OdDbTableStyle::enableMergeAll(bool enable, const OdString& cellStyle) {
  writable(cellStyle).mergeAll = enable;
}
double OdDbTableStyle::rotation(const OdString& cellStyle) const {
  return cellStyleRecord(cellStyle).format.content.rotation;
}
void OdDbTableStyle::setRotation(double rotation, const OdString& cellStyle) {
  writable(cellStyle).format.content.rotation = rotation;
}
void OdDbTableStyle::getDataType(OdValue::DataType& dataType, OdValue::UnitType& unitType,
                                 const OdString& cellStyle) const {
  dataType = cellStyleRecord(cellStyle).format.content.dataType;
  unitType = cellStyleRecord(cellStyle).format.content.unitType;
}
void OdDbTableStyle::setDataType(OdValue::DataType dataType, OdValue::UnitType unitType, const OdString& cellStyle) {
  // One lookup serves both fields: an unknown name throws before either is set, so the data type
  // and its unit change together.
  OdTableCellStyle& style = writable(cellStyle);
  style.format.content.dataType = dataType;
  style.format.content.unitType = unitType;
}
OdString OdDbTableStyle::format(const OdString& cellStyle) const {
  return cellStyleRecord(cellStyle).format.content.format;
}
void OdDbTableStyle::setFormat(const OdString& format, const OdString& cellStyle) {
  writable(cellStyle).format.content.format = format;
}

namespace {
// Calls apply with the array index of each edge whose bit is set in the mask. The bit doubles from
// kHorzTop up to kVertRight, so the edge values must be single bits in that range; kHorzTop |
// kVertRight makes two calls, and a mask of 0 makes none.
template <class Apply>
void forEachEdge(int edges, Apply apply) {
  for (int bit = OdDb::kHorzTop; bit <= OdDb::kVertRight; bit <<= 1)
    if (edges & bit)
      apply(odStyleEdgeIndex(static_cast<OdDb::GridLineType>(bit)));
}
}  // namespace

// Takes one edge, where the setter takes a mask of several. An edge without an index counts as
// visible.
OdDb::Visibility OdDbTableStyle::gridVisibility(OdDb::GridLineType edge, const OdString& cellStyle) const {
  int index = odStyleEdgeIndex(edge);
  return index < 0 ? OdDb::kVisible : cellStyleRecord(cellStyle).edges[static_cast<size_t>(index)].visibility;
}
void OdDbTableStyle::setGridVisibility(OdDb::Visibility visibility, int edges, const OdString& cellStyle) {
  // The cell style is looked up before the loop, so an unknown name throws before an edge is
  // touched, even when the mask is 0.
  OdTableCellStyle& style = writable(cellStyle);
  forEachEdge(edges, [&](int i) { style.edges[static_cast<size_t>(i)].visibility = visibility; });
}
OdDb::LineWeight OdDbTableStyle::gridLineWeight(OdDb::GridLineType edge, const OdString& cellStyle) const {
  int index = odStyleEdgeIndex(edge);
  return index < 0 ? OdDb::kLnWtByBlock : cellStyleRecord(cellStyle).edges[static_cast<size_t>(index)].lineWeight;
}
void OdDbTableStyle::setGridLineWeight(OdDb::LineWeight lineWeight, int edges, const OdString& cellStyle) {
  OdTableCellStyle& style = writable(cellStyle);
  forEachEdge(edges, [&](int i) { style.edges[static_cast<size_t>(i)].lineWeight = lineWeight; });
}
OdCmColor OdDbTableStyle::gridColor(OdDb::GridLineType edge, const OdString& cellStyle) const {
  int index = odStyleEdgeIndex(edge);
  return index < 0 ? OdCmColor(0) : cellStyleRecord(cellStyle).edges[static_cast<size_t>(index)].color;
}
void OdDbTableStyle::setGridColor(const OdCmColor& color, int edges, const OdString& cellStyle) {
  OdTableCellStyle& style = writable(cellStyle);
  forEachEdge(edges, [&](int i) { style.edges[static_cast<size_t>(i)].color = color; });
}

void OdDbTableStyle::setTemplate(const OdDbObjectId& templateId) {
  assertWriteEnabled();
  m_template = templateId;
}

// The order of the fields is the file layout and must match dwgInFields step by step. The name
// filed is m_name, not the dictionary entry that getName prefers.
void OdDbTableStyle::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  odWriteField(filer, m_name);
  odWriteField(filer, m_description);
  odWriteField(filer, m_flow);
  odWriteField(filer, m_template);
  filer->wrInt32(static_cast<int32_t>(m_cellStyles.size()));
  for (const auto& style : m_cellStyles)
    odWriteCellStyle(filer, *style);
}

OdResult OdDbTableStyle::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbObject::dwgInFields(filer);
  if (result != eOk)
    return result;
  odReadField(filer, m_name);
  odReadField(filer, m_description);
  odReadField(filer, m_flow);
  odReadField(filer, m_template);
  int32_t count = filer->rdInt32();
  // Checked before the loop so that a damaged count can't drive it; 0 and 4096 are still accepted.
  // The old cell styles are still in place when this throws.
  if (count < 0 || count > 4096)
    throw OdError(eFileError);
  // The constructor has already put in the built-in cell styles. If they stayed, find would meet
  // them first and hide the filed ones of the same name.
  m_cellStyles.clear();
  for (int32_t i = 0; i < count; ++i) {
    auto style = std::make_unique<OdTableCellStyle>();
    odReadCellStyle(filer, *style);
    m_cellStyles.push_back(std::move(style));
  }
  return eOk;
}

const OdDbTableStyle& odDefaultTableStyle() {
  // Made on the first call and never deleted, so the reference holds until the program ends. It is
  // one shared object, hence const.
  static const OdDbTableStyle* style = new OdDbTableStyle;
  return *style;
}
