// A new drawing file holding newly made entities in its model space, with
// the linetypes they use copied from the working drawing.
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
  // Appends the entities to model space in list order (one that cannot be
  // appended is deleted) and saves the drawing to the path; a failed save
  // shows the message of that id. 5100 either way, the list empty.
  int write(const OdString& path, OdArray<OdDbEntity*>& entities, unsigned failureMessageId);

private:
  std::unique_ptr<OdDbDatabase> m_drawing;
  std::map<OdDbObjectId, OdDbObjectId> m_linetypes;
};
