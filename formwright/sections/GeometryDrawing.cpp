/*
 * Builds a separate drawing in memory, translates the layer and linetype ids of entities made for
 * the working drawing into its own, and saves it. The two id maps remember each translation, so
 * entities that share a layer cost one lookup. Call adopt before write: write gives the entities
 * to model space and empties the list, leaving adopt nothing to translate.
 */
#include "sections/GeometryDrawing.h"

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "mfc/DialogDriver.h"
#include "oda/DbSymbolTable.h"
#include "sections/GeneratedBlock.h"

namespace {

const int kNormal = 5100;

// These names are not cloned from the working drawing even when the lookup by name finds nothing;
// the comparison ignores case.
bool isStandardLinetype(const OdString& name) {
  return name.iCompare(L"Continuous") == 0 || name.iCompare(L"ByBlock") == 0 || name.iCompare(L"ByLayer") == 0;
}

}  // namespace

GeometryDrawing::GeometryDrawing() : m_drawing(new OdDbDatabase(true, true)) {}

OdDbObjectId GeometryDrawing::linetypeFor(const OdDbObjectId& working) {
  const auto known = m_linetypes.find(working);
  if (known != m_linetypes.end())
    return known->second;
  OdDbLinetypeTableRecord* record = nullptr;
  if (openObjectAs(record, working, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbLinetypeTable* table = nullptr;
  OdDbObjectId copied;
  if (m_drawing->getSymbolTable(table, OdDb::kForWrite) == eOk) {
    // Looking up by name first lets two working ids with the same name share one record and keeps
    // an existing record as it is.
    copied = table->getAt(record->getName());
    if (copied.isNull() && !isStandardLinetype(record->getName())) {
      auto* copy = odrxCast<OdDbLinetypeTableRecord>(record->clone());
      if (copy) {
        copied = table->add(copy);
        if (copied.isNull())
          delete copy;
        else
          copy->close();
      }
    }
    table->close();
  }
  record->close();
  // A null result is remembered too; only a linetype that could not be opened is tried again on
  // the next call.
  m_linetypes[working] = copied;
  return copied;
}

OdDbObjectId GeometryDrawing::layerFor(const OdDbObjectId& working) {
  const auto known = m_layers.find(working);
  if (known != m_layers.end())
    return known->second;
  OdDbLayerTableRecord* record = nullptr;
  if (openObjectAs(record, working, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbLayerTable* table = nullptr;
  OdDbObjectId copied;
  if (m_drawing->getSymbolTable(table, OdDb::kForWrite) == eOk) {
    copied = table->getAt(record->getName());
    if (copied.isNull()) {
      if (auto* copy = odrxCast<OdDbLayerTableRecord>(record->clone())) {
        copied = table->add(copy);
        if (copied.isNull())
          delete copy;
        else
          copy->close();
      }
    }
    table->close();
  }
  record->close();
  m_layers[working] = copied;
  return copied;
}

void GeometryDrawing::adopt(OdArray<OdDbEntity*>& entities) {
  OdDbObjectId layerZero;
  OdDbLayerTable* table = nullptr;
  if (m_drawing->getSymbolTable(table, OdDb::kForRead) == eOk) {
    layerZero = table->getAt(L"0");
    // The table is closed before the loop because layerFor opens the same table for write.
    table->close();
  }
  // The list must hold no null pointers here, although appendEntities would skip them.
  for (OdDbEntity* entity : entities) {
    const OdDbObjectId layer = layerFor(entity->layerId());
    entity->setLayer(layer.isNull() ? layerZero : layer);
    entity->setLinetype(linetypeFor(entity->linetypeId()));
  }
}

int GeometryDrawing::write(const OdString& path, OdArray<OdDbEntity*>& entities, unsigned failureMessageId) {
  OdDbBlockTableRecord* space = nullptr;
  if (openObjectAs(space, m_drawing->getModelSpaceId(), OdDb::kForWrite) == eOk) {
    appendEntities(space, entities);
    space->close();
  }
  // Does nothing after a successful append, which emptied the list; it frees the entities when
  // model space could not be opened. The drawing is saved in both cases.
  deleteEntities(entities);
  if (m_drawing->saveAs(path) != eOk)
    AfxMessageBox(loadResString(failureMessageId, L"Error writing/closing file.").text(), MB_OK);
  return kNormal;
}
