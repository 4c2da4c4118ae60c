// What the dump holds and in which order: the symbol tables, the multiline
// styles, the blocks and the model-space entities, each record and entity
// in its frame, and the dispatch of entities to their class's routine.
#include <memory>

#include "DwgExportImpl.h"
#include "Opened.h"
#include "oda/Db2LineAngularDimension.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dSolid.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbAttribute.h"
#include "oda/DbBlockReference.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbDimStyleTableRecord.h"
#include "oda/DbDimension.h"
#include "oda/DbEllipse.h"
#include "oda/DbFace.h"
#include "oda/DbFcf.h"
#include "oda/DbHatch.h"
#include "oda/DbLeader.h"
#include "oda/DbLight.h"
#include "oda/DbLine.h"
#include "oda/DbMText.h"
#include "oda/DbMline.h"
#include "oda/DbMlineStyle.h"
#include "oda/DbOle2Frame.h"
#include "oda/DbPoint.h"
#include "oda/DbPolyFaceMesh.h"
#include "oda/DbPolygonMesh.h"
#include "oda/DbPolyline.h"
#include "oda/DbProxyEntity.h"
#include "oda/DbRay.h"
#include "oda/DbRasterImage.h"
#include "oda/DbRegion.h"
#include "oda/DbShape.h"
#include "oda/DbSolid.h"
#include "oda/DbSpline.h"
#include "oda/DbTextStyleTableRecord.h"
#include "oda/DbTrace.h"
#include "oda/DbUCSTableRecord.h"
#include "oda/DbViewTableRecord.h"
#include "oda/DbViewport.h"
#include "oda/DbViewportTableRecord.h"
#include "oda/DbXline.h"

namespace {

using RecordDumper = void (*)(CDwgExportImpl&, OdDbSymbolTableRecord*);

// Fits a typed member routine to the RecordDumper signature. Record and routine are template
// arguments, so each instantiation is an ordinary function whose address walkTable can take. For
// layers, it casts to OdDbLayerTableRecord and calls dumpLayerTableRecord.
template <class Record, void (CDwgExportImpl::*Dump)(Record*)>
void dumpAs(CDwgExportImpl& dumper, OdDbSymbolTableRecord* record) {
  // A record of another class gives null and writes no properties, though walkTable still writes
  // the frame around it.
  if (auto* typed = odrxCast<Record>(record))
    (dumper.*Dump)(typed);
}

// One of the seven tables walked alike.
template <class Table>
void walkTable(CDwgExportImpl& dumper, const wchar_t* header, const wchar_t* recordLine, RecordDumper dump) {
  // Written before the table is opened, so a table that can't be opened still leaves its header in
  // the dump.
  dumper.line(0, header);
  Opened<Table> table;
  if (dumper.database->getSymbolTable(table.out(), OdDb::kForRead) != eOk || !table)
    return;
  // newIterator hands the iterator back through a raw pointer, and the unique_ptr takes it over at
  // once. Being declared after the table's holder, the iterator is destroyed before it on every
  // way out.
  OdDbSymbolTableIterator* raw = nullptr;
  table->newIterator(raw, true, true);
  std::unique_ptr<OdDbSymbolTableIterator> iterator(raw);
  // Creation, start and step all get the same two flags; keep them alike, or the walk would change
  // its direction or its filter midway.
  for (iterator->start(true, true); !iterator->done(); iterator->step(true, true)) {
    Opened<OdDbSymbolTableRecord> record;
    // A record that can't be opened is passed over before any line is written, so no frame is left
    // half open.
    if (iterator->getRecord(record.out(), OdDb::kForRead, false) != eOk)
      continue;
    dumper.line(1, L"AcDbSymbolTable Start");
    dumper.line(1, L"Own Handle : %s", {record->objectId()});
    dumper.line(1, recordLine);
    dump(dumper, record.get());
    // The id and the properties need the open record, so it is given up only after both are
    // written, and before the closing line.
    record.reset();
    dumper.line(1, L"AcDbSymbolTable End");
    dumper.line(0, L"");
  }
}

}  // namespace

// The table class selects what is walked and the dumpAs instantiation how a record is written;
// both strings are only output. The six sister functions below differ in these four things alone.
void CDwgExportImpl::dumpLayerTable() {
  walkTable<OdDbLayerTable>(*this, L"AcDbLayerTable", L"AcDbLayerTableRecord",
                            dumpAs<OdDbLayerTableRecord, &CDwgExportImpl::dumpLayerTableRecord>);
}

void CDwgExportImpl::dumpTextStyleTable() {
  walkTable<OdDbTextStyleTable>(*this, L"AcDbTextStyleTable", L"AcDbTextStyleTableRecord",
                                dumpAs<OdDbTextStyleTableRecord, &CDwgExportImpl::dumpTextStyleTableRecord>);
}

void CDwgExportImpl::dumpLinetypeTable() {
  walkTable<OdDbLinetypeTable>(*this, L"AcDbLineTypeStyleTable", L"AcDbLinetypeTableRecord",
                               dumpAs<OdDbLinetypeTableRecord, &CDwgExportImpl::dumpLinetypeTableRecord>);
}

void CDwgExportImpl::dumpDimStyleTable() {
  walkTable<OdDbDimStyleTable>(*this, L"AcDbDimStyleTable", L"AcDbDimStyleTableRecord",
                               dumpAs<OdDbDimStyleTableRecord, &CDwgExportImpl::dumpDimStyleTableRecord>);
}

// Header and record line have the same wording here, so the level, 0 against 1, is what separates
// them in the dump.
void CDwgExportImpl::dumpUcsTable() {
  walkTable<OdDbUCSTable>(*this, L"AcDbUCSTableRecord", L"AcDbUCSTableRecord",
                          dumpAs<OdDbUCSTableRecord, &CDwgExportImpl::dumpUcsTableRecord>);
}

void CDwgExportImpl::dumpViewTable() {
  walkTable<OdDbViewTable>(*this, L"AcDbViewTableRecord", L"AcDbViewTableRecord ",
                           dumpAs<OdDbViewTableRecord, &CDwgExportImpl::dumpViewTableRecord>);
}

void CDwgExportImpl::dumpViewportTable() {
  walkTable<OdDbViewportTable>(*this, L"AcDbViewportTableRecord", L"AcDbViewportTableRecord",
                               dumpAs<OdDbViewportTableRecord, &CDwgExportImpl::dumpViewportTableRecord>);
}

// Multiline styles are kept in a dictionary, not in a symbol table, so walkTable can't serve them.
// The walk is spelled out here, with the same frame lines around each entry.
void CDwgExportImpl::dumpMlineStyles() {
  line(0, L"AcDbMlineStyleTable");
  // Declared outside the braces so that the style dictionary stays open for the whole walk, while
  // the named objects dictionary is needed only for the lookup.
  Opened<OdDbObject> opened;
  {
    Opened<OdDbDictionary> named;
    if (database->getNamedObjectsDictionary(named.out(), OdDb::kForRead) != eOk)
      return;
    if (named->getAt(L"ACAD_MLINESTYLE", opened.out(), OdDb::kForRead) != eOk)
      return;
  }
  // styles is a second view of the object that opened holds, not another owner, so opened must not
  // be reset before the loop is finished.
  auto* styles = odrxCast<OdDbDictionary>(opened.get());
  if (!styles)
    return;
  std::unique_ptr<OdDbDictionaryIterator> iterator(styles->newIterator(OdRx::kDictCollated));
  if (!iterator)
    return;
  for (; !iterator->done(); iterator->next()) {
    Opened<OdDbObject> entry;
    if (iterator->getObject(entry.out(), OdDb::kForRead) != eOk)
      continue;
    line(1, L"AcDbSymbolTable Start");
    line(1, L"Own Handle : %s", {entry->objectId()});
    line(1, L"AcDbMlineStyle");
    // An entry of another class keeps its frame and handle but gets no properties.
    if (auto* style = odrxCast<OdDbMlineStyle>(entry.get()))
      dumpMlineStyle(style);
    entry.reset();
    line(1, L"AcDbSymbolTable End");
    line(0, L"");
  }
}

// Unlike walkTable, this writes the header line again for every record, and opens no frame until
// the record has passed the layout test.
void CDwgExportImpl::dumpBlockTable() {
  // Lives outside the braces because the walk goes on after the table's holder has ended; only the
  // creation of the iterator needs the table.
  std::unique_ptr<OdDbSymbolTableIterator> iterator;
  {
    Opened<OdDbBlockTable> table;
    if (database->getSymbolTable(table.out(), OdDb::kForRead) != eOk || !table)
      return;
    OdDbSymbolTableIterator* raw = nullptr;
    table->newIterator(raw, true, true);
    iterator.reset(raw);
  }
  if (!iterator)
    return;
  // There is no call to start here: the walk begins where newIterator placed the iterator.
  for (; !iterator->done(); iterator->step(true, true)) {
    Opened<OdDbSymbolTableRecord> opened;
    if (iterator->getRecord(opened.out(), OdDb::kForRead, false) != eOk)
      continue;
    auto* record = odrxCast<OdDbBlockTableRecord>(opened.get());
    if (!record)
      continue;
    const OdString& name = record->getName();
    // Passes over layout blocks whose second character is M or D. "*Model_Space" has M at index 1
    // and is skipped, since dumpDatabase writes model space separately; "*Paper_Space" has P there
    // and stays. An ordinary block named "AMP" stays as well, because it is no layout. The length
    // test comes first so that index 1 exists.
    if (record->isLayout() && name.getLength() > 1 && (name.getAt(1) == L'M' || name.getAt(1) == L'D'))
      continue;
    line(0, L"AcDbBlockTable");
    line(1, L"AcDbSymbolTable Start");
    line(1, L"Own Handle : %s", {record->objectId()});
    line(1, L"AcDbBlockTableRecord");
    dumpBlockTableRecord(record);
  }
}

// Lists the entities of one block. A null argument stands for model space, which is then opened
// here; a record that is passed in remains the caller's to close.
void CDwgExportImpl::dumpBlockEntities(OdDbBlockTableRecord* given) {
  // Has function scope because record points into it during the whole walk when model space is
  // used; otherwise it stays empty.
  Opened<OdDbBlockTableRecord> modelSpace;
  OdDbBlockTableRecord* record = given;
  std::wstring blockName;
  if (!record) {
    Opened<OdDbBlockTable> table;
    if (database->getSymbolTable(table.out(), OdDb::kForRead) != eOk || !table)
      return;
    // Only the id is taken from the table, which is then given up before the block itself is
    // opened.
    OdDbObjectId id = table->getAt(L"*Model_Space");
    table.reset();
    if (oddbOpenObjectAs(modelSpace.out(), id, OdDb::kForRead) != eOk)
      return;
    record = modelSpace.get();
    // The angle brackets mark model space chosen by default; a record passed in shows its bare
    // name.
    blockName = L"<*Model_Space>";
  } else {
    OwnedText name;
    record->getName(name.out());
    // Building a std::wstring from a null pointer is undefined, so a missing name is replaced by a
    // visible placeholder.
    blockName = name.get() ? name.get() : L"(null)";
  }
  line(0, L"AcDbBlockTable");
  line(1, L"%s", {blockName});
  OdDbBlockTableRecordIterator* raw = nullptr;
  record->newIterator(raw, true, true);
  std::unique_ptr<OdDbBlockTableRecordIterator> iterator(raw);
  // A null iterator ends the loop before its first pass, leaving just the two heading lines.
  for (; iterator && !iterator->done(); iterator->step(true, true)) {
    Opened<OdDbEntity> entity;
    if (iterator->getEntity(entity.out(), OdDb::kForRead, false) != eOk)
      continue;
    line(1, L"AcDbEntity Start");
    line(1, L"Own Handle : %s", {entity->objectId()});
    line(1, L"AcDbBlockTableReord'name is %s", {blockName});
    // Common properties come before those of the class, and both calls need the entity open, so
    // they stand ahead of the reset.
    dumpEntityCommon(entity.get());
    dumpEntity(entity.get());
    entity.reset();
    line(1, L"AcDbEntity End");
    line(0, L"");
  }
}

// Written for each entity that opens, whatever its class, so one without a dispatch row still
// shows colour, layer, linetype and material. Headings are at level 2 and handles at level 3.
void CDwgExportImpl::dumpEntityCommon(OdDbEntity* entity) {
  line(2, L"icolorIndex : %d", {entity->color().colorIndex()});
  line(2, L"ObjectId layerId :");
  line(3, L"layerId's Handle : %s", {entity->layerId()});
  line(2, L"ObjectId linetypeId :");
  line(3, L"linetypeId's Handle : %s", {entity->linetypeId()});
  line(2, L"double linetypeScale() : %f", {entity->linetypeScale()});
  line(2, L"AcDb::LineWeight lineWeight() : %s", {lineWeightName(entity->lineWeight())});
  line(2, L"ObjectId materialId :");
  line(3, L"materialId's Handle : %s", {entity->materialId()});
}

namespace {

struct DispatchRow {
  // A pointer to the function, not its result: building the table calls nothing, and the class is
  // asked for only when a row is tested.
  OdRxClass* (*desc)();
  // Output text only, with no part in the matching; the attribute row, for instance, prints
  // "pNewDbAttribute".
  const wchar_t* classLine;
  void (CDwgExportImpl::*dump)(OdDbEntity*);
};

// In the order the classes are tested: attribute definitions and
// attributes before the text they derive from.
const DispatchRow kDispatch[] = {
    {OdDbArc::desc, L"AcDbArc", &CDwgExportImpl::dumpArc},
    {OdDbCircle::desc, L"AcDbCircle", &CDwgExportImpl::dumpCircle},
    {OdDbEllipse::desc, L"AcDbEllipse", &CDwgExportImpl::dumpEllipse},
    {OdDbLeader::desc, L"AcDbLeader", &CDwgExportImpl::dumpLeader},
    {OdDbLine::desc, L"AcDbLine", &CDwgExportImpl::dumpLine},
    {OdDbPolyline::desc, L"AcDbPolyline", &CDwgExportImpl::dumpPolyline},
    {OdDb3dPolyline::desc, L"AcDb3dPolyline", &CDwgExportImpl::dump3dPolyline},
    {OdDbRay::desc, L"AcDbRay", &CDwgExportImpl::dumpRay},
    {OdDbSpline::desc, L"AcDbSpline", &CDwgExportImpl::dumpSpline},
    {OdDbXline::desc, L"AcDbbXline", &CDwgExportImpl::dumpXline},
    {OdDbMline::desc, L"AcDbMline", &CDwgExportImpl::dumpMline},
    {OdDbAttributeDefinition::desc, L"AcDbAttributeDefinition", &CDwgExportImpl::dumpAttributeDefinition},
    {OdDbAttribute::desc, L"pNewDbAttribute", &CDwgExportImpl::dumpAttribute},
    {OdDbText::desc, L"AcDbText", &CDwgExportImpl::dumpText},
    {OdDbMText::desc, L"AcDbMText", &CDwgExportImpl::dumpMText},
    {OdDbHatch::desc, L"AcDbHatch", &CDwgExportImpl::dumpHatch},
    {OdDbRasterImage::desc, L"AcDbRasterImage", &CDwgExportImpl::dumpRasterImage},
    {OdDbPoint::desc, L"AcDbPoint", &CDwgExportImpl::dumpPoint},
    {OdDbPolyFaceMesh::desc, L"AcDbPolyFaceMesh", &CDwgExportImpl::dumpPolyFaceMesh},
    {OdDbPolygonMesh::desc, L"AcDbPolygonMesh", &CDwgExportImpl::dumpPolygonMesh},
    {OdDbShape::desc, L"AcDbShape", &CDwgExportImpl::dumpShape},
    {OdDbSolid::desc, L"AcDbSolid", &CDwgExportImpl::dumpSolid},
    {OdDbTrace::desc, L"AcDbTrace", &CDwgExportImpl::dumpTrace},
    {OdDbFace::desc, L"AcDbFace", &CDwgExportImpl::dumpFace},
    {OdDb3dSolid::desc, L"AcDb3dSolid", &CDwgExportImpl::dump3dSolid},
    {OdDbRegion::desc, L"AcDbRegion", &CDwgExportImpl::dumpRegion},
    {OdDbFcf::desc, L"Fcf", &CDwgExportImpl::dumpFcf},
    {OdDbViewport::desc, L"AcDbViewport", &CDwgExportImpl::dumpViewport},
    {OdDbLight::desc, L"AcDbLight", &CDwgExportImpl::dumpLight},
    {OdDbDimension::desc, L"AcDbDimension", &CDwgExportImpl::dumpDimension},
    {OdDbBlockReference::desc, L"AcDbBlockReference", &CDwgExportImpl::dumpBlockReference},
    {OdDbProxyEntity::desc, L"AcDbProxyEntity", &CDwgExportImpl::dumpProxyEntity},
    {OdDbOle2Frame::desc, L"AcDbOle2Frame", &CDwgExportImpl::dumpOle2Frame},
};

// The class test; one that raises a database error is no match.
bool isOfClass(const OdDbEntity* entity, OdRxClass* rxClass) {
  try {
    // A null class descriptor stops the test before isKindOf is called and counts as no match.
    return rxClass && entity->isKindOf(rxClass);
  } catch (const OdError&) {
    return false;
  }
}

}  // namespace

// The first matching row wins and ends the search, so a row for a derived class must stand above
// its base. A derived class without its own row is written by its base's routine, as a rotated
// dimension is by dumpDimension. If no row matches, nothing is written.
void CDwgExportImpl::dumpEntity(OdDbEntity* entity) {
  for (const DispatchRow& row : kDispatch) {
    if (!isOfClass(entity, row.desc()))
      continue;
    line(1, row.classLine);
    (this->*row.dump)(entity);
    return;
  }
}

// Fixes the order of the sections in the dump. The final null asks for model space, the block that
// dumpBlockTable passes over.
void CDwgExportImpl::dumpDatabase() {
  dumpLayerTable();
  dumpTextStyleTable();
  dumpLinetypeTable();
  dumpDimStyleTable();
  dumpMlineStyles();
  dumpUcsTable();
  dumpViewTable();
  dumpViewportTable();
  dumpBlockTable();
  dumpBlockEntities(nullptr);
}
