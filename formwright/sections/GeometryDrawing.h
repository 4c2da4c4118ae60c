// A new drawing file holding newly made entities in its model space, with
// the layers and linetypes they use copied from the working drawing.
#pragma once
#include <map>
#include <memory>

#include "oda/DbDatabase.h"
#include "oda/OdArray.h"

class GeometryDrawing {
public:
  GeometryDrawing();
  OdDbDatabase* database() { return m_drawing.get(); }
  // The new drawing's linetype for one of the working drawing's: Continuous,
  // ByBlock and ByLayer become the new drawing's own; any other is copied
  // once, by name. The null id for a linetype that cannot be opened.
  OdDbObjectId linetypeFor(const OdDbObjectId& working);
  // The new drawing's layer for one of the working drawing's: "0" stays
  // "0", any other is copied once, by name. The null id for a layer that
  // cannot be opened.
  OdDbObjectId layerFor(const OdDbObjectId& working);
  // Points the entities (made for the working drawing) at the new
  // drawing's copies of their layers and linetypes; an entity whose layer
  // cannot be copied takes layer "0".
  void adopt(OdArray<OdDbEntity*>& entities);
  // Appends the entities to model space in list order (one that cannot be
  // appended is deleted) and saves the drawing to the path; a failed save
  // shows the message of that id. 5100 either way, the list empty.
  int write(const OdString& path, OdArray<OdDbEntity*>& entities, unsigned failureMessageId);

private:
  std::unique_ptr<OdDbDatabase> m_drawing;
  std::map<OdDbObjectId, OdDbObjectId> m_linetypes;
  std::map<OdDbObjectId, OdDbObjectId> m_layers;
};
