/*
 * Cuts 3D objects with a section object and turns the pieces into a new block, new contents for an
 * existing block, or a drawing file. generateSectionBlock drives the run: sources are gathered
 * unless the caller chose them, cutSources stores the request in the section's settings, copies
 * the sources and generates geometry, and deliver hands over the result. The request carries the
 * state between the steps: source ids become copies in inputEntities, and the pieces gather in
 * outputEntities. The placing transform must be taken before the first piece is placed, because
 * taking it also converts the request's section point.
 */
#include "sections/SectionBlock.h"

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/SelectionSets.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/Selection.h"
#include "host/Ucs.h"
#include "mfc/DialogDriver.h"
#include "oda/Db3dSolid.h"
#include "oda/DbBlockReference.h"
#include "oda/DbBody.h"
#include "oda/DbLine.h"
#include "oda/DbMInsertBlock.h"
#include "oda/DbRegion.h"
#include "oda/DbSection.h"
#include "oda/DbSectionSettings.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbTable.h"
#include "oda/RxClass.h"
#include "sections/FlatShot.h"
#include "sections/GeneratedBlock.h"
#include "sections/GeometryDrawing.h"

namespace {

const int kNormal = 5100;
const UINT kWarning = 48;

void printNothingToCut() {
  qvutPrintf(L"%s", loadResString(4625, L"\nThere are no solids or surfaces that can be projected.").text());
}

bool isSkippedKind(OdRxClass* kind) {
  return kind->isDerivedFrom(OdDbMInsertBlock::desc()) || kind->isDerivedFrom(OdDbTable::desc());
}

// A mesh as the solid it converts to, with the mesh's properties; null
// when it does not convert.
OdDbEntity* solidOfMesh(const OdDbSubDMesh* mesh) {
  OdDb3dSolid* solid = nullptr;
  if (mesh->convertToSolid(false, true, solid) != eOk || !solid)
    return nullptr;
  // generateFor reads the layer of this solid to choose the layers of its pieces, so the solid
  // must carry the mesh's layer.
  solid->setPropertiesFrom(mesh);
  return solid;
}

void walkReference(const OdDbBlockReference* reference, const OdGeMatrix3d* outer, OdArray<OdDbEntity*>& into) {
  // Transforms compose from the outside in: a reference moved by (1,0,0) inside one moved by
  // (10,0,0) puts its entities at (11,0,0). Each level passes its composed transform down, and
  // only copies are transformed, so the block's own entities keep their place.
  const OdGeMatrix3d transform = outer ? *outer * reference->blockTransform() : reference->blockTransform();
  OdDbBlockTableRecord* block = nullptr;
  if (openObjectAs(block, reference->blockTableRecord(), OdDb::kForRead) != eOk)
    return;
  OdDbBlockTableRecordIterator* iterator = nullptr;
  if (block->newIterator(iterator, true, true) == eOk) {
    for (; !iterator->done(); iterator->step()) {
      if (!isFlatShotCandidate(iterator->objectId()))
        continue;
      OdDbEntity* entity = nullptr;
      if (openObjectAs(entity, iterator->objectId(), OdDb::kForRead) != eOk)
        continue;
      if (auto* nested = odrxCast<OdDbBlockReference>(entity)) {
        walkReference(nested, &transform, into);
      } else {
        auto* mesh = odrxCast<OdDbSubDMesh>(entity);
        OdDbEntity* copy = mesh ? solidOfMesh(mesh) : odrxCast<OdDbEntity>(entity->clone());
        if (copy) {
          copy->transformBy(transform);
          into.append(copy);
        }
      }
      entity->close();
    }
    delete iterator;
  }
  block->close();
}

// Every object of the drawing that can be cut; false (after the message)
// when there is none.
bool gatherAllSources(SectionBlockRequest& request) {
  request.sourceIds.clear();
  qvedSSSetFirst(nullptr, nullptr);
  ads_name set = {0, 0};
  // When the selection itself yields nothing this still returns true with no ids. The run then
  // ends without input, and generateSectionBlock prints the message.
  if (qvedSSGet(L"X", nullptr, nullptr, nullptr, set) != RTNORM)
    return true;
  for (const OdDbObjectId& id : selectionIds(set))
    if (isSectionSource(id))
      request.sourceIds.append(id);
  qvedSSFree(set);
  if (request.sourceIds.isEmpty()) {
    printNothingToCut();
    return false;
  }
  return true;
}

// The section alone as the pick-first set, so that it stays highlighted.
void highlightSection(const OdDbObjectId& sectionId) {
  ads_name name = {0, 0}, set = {0, 0};
  if (oddbGetAdsName(name, sectionId) != eOk || qvedSSAdd(name, nullptr, set) != RTNORM)
    return;
  qvedSSSetFirst(set, nullptr);
  qvedSSFree(set);
}

using Patterns = OdString[5];

// The section takes the request's type, sources and destination; the
// patterns of its layers come back.
void storeInSettings(OdDbSection* section, SectionBlockRequest& request, Patterns& patterns) {
  OdDbSectionSettings* settings = nullptr;
  // If the settings cannot be opened, the patterns stay empty. sectionLayerFor then gets an empty
  // name and falls back to the layer of the source object.
  if (openObjectAs(settings, section->getSettings(), OdDb::kForWrite) != eOk)
    return;
  const auto type = request.is3d ? OdDbSectionSettings::k3dSection : OdDbSectionSettings::k2dSection;
  settings->setCurrentSectionType(type);
  int options = OdDbSectionSettings::kSourceAllObjects;
  if (request.selectedSource) {
    settings->setSourceObjects(type, request.sourceIds);
    options = OdDbSectionSettings::kSourceSelectedObjects;
  }
  const int destinations[] = {OdDbSectionSettings::kDestinationNewBlock,
                              OdDbSectionSettings::kDestinationReplaceBlock, OdDbSectionSettings::kDestinationFile};
  // The check keeps an out-of-range destination from indexing past the array; such a value adds no
  // destination flag.
  if (request.destination >= 0 && request.destination <= 2)
    options |= destinations[request.destination];
  if (request.destination == SectionBlockRequest::kExport && request.onSettingsStored)
    request.onSettingsStored();
  settings->setGenerationOptions(type, options);
  // The kinds are single bits, so k = 0 to 4 asks for 1, 2, 4, 8 and 16. The index k must stay in
  // step with the lists in generateFor, which pairs patterns[kind] with lists[kind].
  for (int k = 0; k < 5; ++k)
    patterns[k] = settings->layer(type, static_cast<OdDbSectionSettings::Geometry>(1 << k));
  settings->close();
}

// World into the UCS for a 3D section; the section plane onto XY for a 2D
// one (the section point taken along).
OdGeMatrix3d placingTransform(const OdDbSection* section, SectionBlockRequest& request) {
  if (request.is3d) {
    OdGeMatrix3d ucs;
    qvedGetCurrentUCS(ucs);
    return ucs.inverse();
  }
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(-section->normal());
  // The request's own point is changed, since later offsets are subtracted from geometry already
  // lying in the plane's coordinates. Calling this twice for one 2D request would convert the
  // point twice.
  request.sectionPoint.transformBy(toPlane);
  return toPlane;
}

// The generated pieces of one source, in placing order: fill, tangency
// lines, foreground, background, boundary.
void generateFor(OdDbDatabase* database, const OdDbSection* section, OdDbEntity* source, const Patterns& patterns,
                 const OdGeMatrix3d& transform, SectionBlockRequest& request) {
  OdArray<OdDbEntity*> lists[5];
  section->generateSectionGeometry(source, lists[0], lists[1], lists[2], lists[3], lists[4]);
  for (int kind : {1, 4, 3, 2, 0}) {
    // The layer is looked up only for a kind that has pieces, so no layer is created for a kind
    // this cut did not yield.
    if (!lists[kind].isEmpty())
      placeSectionGeometry(request, lists[kind], sectionLayerFor(database, patterns[kind], source->layerId()),
                           transform);
    deleteEntities(lists[kind]);
  }
}

void cutSources(OdDbDatabase* database, SectionBlockRequest& request) {
  OdDbSection* section = nullptr;
  if (openObjectAs(section, request.sectionId, OdDb::kForRead) != eOk)
    return;
  if (section->upgradeOpen() != eOk) {
    section->close();
    return;
  }
  Patterns patterns;
  storeInSettings(section, request, patterns);
  // Must come before the first generateFor: for a 2D section it converts the section point that
  // placeSectionGeometry reads.
  const OdGeMatrix3d transform = placingTransform(section, request);
  collectSectionSources(request);
  for (OdDbEntity* source : request.inputEntities)
    if (source)
      generateFor(database, section, source, patterns, transform, request);
  section->close();
}

void moveBy(OdArray<OdDbEntity*>& entities, const OdGeVector3d& offset) {
  const OdGeMatrix3d move = OdGeMatrix3d::translation(offset);
  for (OdDbEntity* entity : entities)
    entity->transformBy(move);
}

// ".dwg" unless the path ends in ".dwg" or ".dxf" (any case).
OdString drawingPath(const OdString& path) {
  const std::wstring text = path.c_str();
  const size_t dot = text.rfind(L'.');
  const size_t separator = text.find_last_of(L"/\\");
  // A dot before the last separator belongs to a folder name: "a.dwg/plan" becomes
  // "a.dwg/plan.dwg". Another extension is kept and added to, so "plan.v2" becomes "plan.v2.dwg".
  if (dot != std::wstring::npos && (separator == std::wstring::npos || dot > separator)) {
    const OdString extension = text.substr(dot).c_str();
    if (extension.iCompare(L".dwg") == 0 || extension.iCompare(L".dxf") == 0)
      return path;
  }
  return (text + L".dwg").c_str();
}

void deliver(OdDbDatabase* database, SectionBlockRequest& request, const SectionBlockPlacer& place) {
  if (request.destination == SectionBlockRequest::kExport) {
    GeometryDrawing drawing;
    drawing.adopt(request.outputEntities);
    drawing.write(drawingPath(request.outputPath), request.outputEntities, 4624);
    return;
  }
  moveBy(request.outputEntities, -request.sectionPoint.asVector());
  if (request.destination == SectionBlockRequest::kReplace) {
    replaceBlockContents(request.targetBlockId, request.outputEntities);
    return;
  }
  const OdDbObjectId block = createGeneratedBlock(database, request.outputEntities);
  // The new block stays only when the placer reports a placed reference. With no placer, or with
  // another result such as a cancelled placement, it is erased below so that no unused definition
  // is left behind.
  if (block.isNull() || (place && place(block) == kNormal))
    return;
  OdDbBlockTableRecord* unplaced = nullptr;
  if (openObjectAs(unplaced, block, OdDb::kForWrite) == eOk) {
    unplaced->erase();
    unplaced->close();
  }
}

}  // namespace

SectionBlockRequest::~SectionBlockRequest() {
  deleteEntities(inputEntities);
  deleteEntities(outputEntities);
}

bool isSectionSource(const OdDbObjectId& id) {
  return isFlatShotCandidate(id) && !isSkippedKind(id.objectClass());
}

void collectSectionSources(SectionBlockRequest& request) {
  for (const OdDbObjectId& id : request.sourceIds) {
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    if (odrxCast<OdDb3dSolid>(entity) || odrxCast<OdDbBody>(entity) || odrxCast<OdDbSurface>(entity) ||
        odrxCast<OdDbRegion>(entity)) {
      // Cutting works on clones, so the drawing's object can be closed right away. The request
      // owns the clones and deletes them in its destructor.
      if (auto* copy = odrxCast<OdDbEntity>(entity->clone()))
        request.inputEntities.append(copy);
    } else if (auto* mesh = odrxCast<OdDbSubDMesh>(entity)) {
      if (OdDbEntity* solid = solidOfMesh(mesh))
        request.inputEntities.append(solid);
    } else if (auto* reference = odrxCast<OdDbBlockReference>(entity)) {
      // Ids chosen by the caller do not pass through isSectionSource here, so the kind is tested
      // again before the block is walked.
      if (!isSkippedKind(reference->isA()))
        walkReference(reference, nullptr, request.inputEntities);
    }
    entity->close();
  }
}

OdString sectionLayerName(const OdString& pattern, const OdString& objectLayer) {
  const std::wstring text = pattern.c_str();
  const size_t star = text.find(L'*');
  if (star == std::wstring::npos)
    return pattern;
  OdString name;
  // For an object on layer "Walls", "*-cut" has its star at 0 and gives "Walls-cut", while "Sec-*"
  // has it at 4 and gives "Sec-Walls". A pattern without a star is a fixed name shared by the
  // objects of all layers.
  if (star == 0)
    name.format(L"%ls%ls", objectLayer.c_str(), text.substr(1).c_str());
  else
    name.format(L"%ls%ls", text.substr(0, star).c_str(), objectLayer.c_str());
  return name;
}

OdDbObjectId sectionLayerFor(OdDbDatabase* database, const OdString& pattern, const OdDbObjectId& objectLayer) {
  OdDbLayerTableRecord* own = nullptr;
  if (openObjectAs(own, objectLayer, OdDb::kForRead) != eOk)
    return objectLayer;
  const OdString name = sectionLayerName(pattern, own->getName());
  OdDbLayerTable* table = nullptr;
  OdDbObjectId layer;
  if (!name.isEmpty() && database->getSymbolTable(table, OdDb::kForRead) == eOk) {
    layer = table->getAt(name);
    // The table is opened for reading and upgraded only when a layer has to be added. The new
    // layer is cloned from the object's own, so it starts with the same properties under another
    // name.
    if (layer.isNull() && table->upgradeOpen() == eOk) {
      if (auto* copy = odrxCast<OdDbLayerTableRecord>(own->clone())) {
        copy->setName(name);
        layer = table->add(copy);
        // Once added, the record belongs to the table and must be closed, not deleted. If adding
        // fails it is still ours to delete, and the null id leads to the fallback at the end.
        if (layer.isNull())
          delete copy;
        else
          copy->close();
      }
    }
    table->close();
  }
  own->close();
  return layer.isNull() ? objectLayer : layer;
}

void placeSectionGeometry(SectionBlockRequest& request, OdArray<OdDbEntity*>& geometry, const OdDbObjectId& layer,
                          const OdGeMatrix3d& transform) {
  // A 2D export is shifted here so that the section point lands on the file's origin. For the
  // block destinations deliver makes that shift later, so doing it here as well would apply it
  // twice. A 3D export keeps its UCS coordinates.
  const bool toOrigin = !request.is3d && request.destination == SectionBlockRequest::kExport;
  const OdGeMatrix3d move = OdGeMatrix3d::translation(-request.sectionPoint.asVector());
  for (OdDbEntity*& entity : geometry) {
    if (!entity)
      continue;
    entity->transformBy(transform);
    if (toOrigin)
      entity->transformBy(move);
    entity->setLayer(layer);
    // Lines get the UCS Z direction as their normal. This follows the transforms, which could
    // otherwise turn the normal away again.
    if (auto* line = odrxCast<OdDbLine>(entity))
      line->setNormal(ucsXDir().crossProduct(ucsYDir()));
    // Each linetype is recorded once, however many pieces use it.
    if (!request.linetypeIds.contains(entity->linetypeId()))
      request.linetypeIds.append(entity->linetypeId());
    request.outputEntities.append(entity);
    // The piece now belongs to outputEntities. Clearing the slot through the reference keeps the
    // caller's deleteEntities, or a later pass over the list, from reaching it a second time.
    entity = nullptr;
  }
  geometry.clear();
}

void generateSectionBlock(OdDbDatabase* database, SectionBlockRequest& request, const SectionBlockPlacer& place) {
  if (!request.selectedSource && !gatherAllSources(request))
    return;
  // Gathering cleared the pick-first set, so the section is picked again here. Sources chosen by
  // the caller skip both steps.
  if (!request.selectedSource)
    highlightSection(request.sectionId);
  cutSources(database, request);
  if (request.outputEntities.isEmpty()) {
    // The working copies stay in inputEntities after the cut, which tells the two failures apart:
    // no copies means nothing could be cut, while copies without output mean the section passes
    // them by.
    if (request.inputEntities.isEmpty())
      printNothingToCut();
    else
      AfxMessageBox(loadResString(4626, L"The section creation operation did not generate any geometry because of "
                                        L"the position of the section object.")
                        .text(),
                    kWarning);
    return;
  }
  deliver(database, request, place);
}
