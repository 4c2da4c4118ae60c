// The base of the vertices that polylines and meshes own, and of their
// owners: each vertex is a database object of its own, owned by the
// polyline or mesh and walked with its vertex iterator.
#pragma once
#include <vector>

#include "oda/DbObjectIterator.h"

class QVODA_API OdDbVertex : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbVertex);
};

// What an owner of vertices shares; not a run-time class of its own. An
// owner not yet in a database holds the vertices appended to it until it
// is added to one; they then join the database with it, in order.
class QVODA_API OdDbVertexList {
public:
  OdDbVertexList() = default;
  OdDbVertexList(const OdDbVertexList&) = delete;
  OdDbVertexList& operator=(const OdDbVertexList&) = delete;
  ~OdDbVertexList();

  // A new iterator over the owned vertices (and face records), which the
  // caller deletes.
  OdDbObjectIterator* vertexIterator() const { return new OdDbObjectIterator(m_vertexIds); }
  const std::vector<OdDbObjectId>& vertexIds() const { return m_vertexIds; }
  // The vertices held while the owner is in no database.
  const std::vector<OdDbEntity*>& heldVertices() const { return m_held; }
  // Called by the database as the owner joins it.
  void addHeldVertices(OdDbEntity* owner);
  // Files the owned ids; a copy (the copy filer) takes none of them, so a
  // copy of an owner owns nothing.
  void writeOwnedIds(OdDbDwgFiler* filer) const;

protected:
  // Makes the vertex resident, owned by owner (which must be open for
  // write); the vertex is left open for write, on the owner's layer unless
  // it has one of its own. An owner in no database
  // takes the vertex over and hands out the null id. eAlreadyInDb for a
  // resident vertex.
  OdResult appendOwned(OdDbEntity* owner, OdDbEntity* vertex, OdDbObjectId& id);
  // How many owned objects, not erased, are of that class.
  int countOwned(const OdRxClass* rxClass) const;

  std::vector<OdDbObjectId> m_vertexIds;

private:
  std::vector<OdDbEntity*> m_held;
};
