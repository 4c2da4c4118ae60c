// Vertices and the polylines and meshes that own them.
#include "oda/DbVertex.h"

#include "Builtin.h"
#include "DbStub.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbDatabase.h"
#include "oda/DbPolyFaceMesh.h"
#include "oda/DbPolygonMesh.h"

// OdDbVertex is registered without a function to make one, as it serves only as a base. The
// concrete vertices share the name VERTEX, and the polylines and meshes share POLYLINE, so just
// the class name tells them apart.
ODRX_BUILTIN_MEMBERS_NAMED(OdDbVertex, OdDbEntity, nullptr, L"AcDbVertex", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDb3dPolylineVertex, OdDbVertex, odNewBuiltin<OdDb3dPolylineVertex>,
                           L"AcDb3dPolylineVertex", L"VERTEX")
ODRX_BUILTIN_MEMBERS_NAMED(OdDb2dVertex, OdDbVertex, odNewBuiltin<OdDb2dVertex>, L"AcDb2dVertex", L"VERTEX")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbPolyFaceMeshVertex, OdDbVertex, odNewBuiltin<OdDbPolyFaceMeshVertex>,
                           L"AcDbPolyFaceMeshVertex", L"VERTEX")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbFaceRecord, OdDbVertex, odNewBuiltin<OdDbFaceRecord>, L"AcDbFaceRecord", L"VERTEX")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbPolygonMeshVertex, OdDbVertex, odNewBuiltin<OdDbPolygonMeshVertex>,
                           L"AcDbPolygonMeshVertex", L"VERTEX")
ODRX_BUILTIN_MEMBERS_NAMED(OdDb3dPolyline, OdDbCurve, odNewBuiltin<OdDb3dPolyline>, L"AcDb3dPolyline", L"POLYLINE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDb2dPolyline, OdDbCurve, odNewBuiltin<OdDb2dPolyline>, L"AcDb2dPolyline", L"POLYLINE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbPolyFaceMesh, OdDbEntity, odNewBuiltin<OdDbPolyFaceMesh>, L"AcDbPolyFaceMesh",
                           L"POLYLINE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbPolygonMesh, OdDbEntity, odNewBuiltin<OdDbPolygonMesh>, L"AcDbPolygonMesh",
                           L"POLYLINE")

OdResult OdDbVertexList::appendOwned(OdDbEntity* owner, OdDbEntity* vertex, OdDbObjectId& id) {
  // There are two ways on from here. If the owner has a database, the vertex is added to it and
  // its id recorded; if not, the vertex waits in m_held until addHeldVertices passes it through
  // here again.
  if (!vertex)
    return eInvalidInput;
  // A vertex that is already in a database has an owner there and can't be taken into a second
  // list.
  if (vertex->isDBRO())
    return eAlreadyInDb;
  OdDbDatabase* database = owner->database();
  if (!database) {
    if (owner->isDBRO())
      return eNoDatabase;
    // From here the list owns the vertex and the destructor deletes it. It has no id yet, so the
    // caller gets a null one with eOk.
    m_held.push_back(vertex);
    id = OdDbObjectId();
    return eOk;
  }
  owner->assertWriteEnabled();
  id = database->addOdDbObject(vertex, owner->objectId());
  // A vertex with a layer of its own keeps it; otherwise it takes the owner's, or the current
  // layer of the database if the owner has none.
  if (vertex->layerId().isNull())
    vertex->setLayer(owner->layerId().isNull() ? database->getCLAYER() : owner->layerId());
  m_vertexIds.push_back(id);
  return eOk;
}

// Deletes just the vertices still waiting. Those in m_vertexIds belong to the database.
OdDbVertexList::~OdDbVertexList() {
  for (OdDbEntity* vertex : m_held)
    delete vertex;
}

// Call this once the owner has its database, or appendOwned would put the vertices back into
// m_held.
void OdDbVertexList::addHeldVertices(OdDbEntity* owner) {
  std::vector<OdDbEntity*> held;
  // Emptying m_held first keeps the destructor from deleting vertices that the database has taken
  // over, and lets the loop run over a list that appendOwned does not touch. The vertices keep
  // their order.
  held.swap(m_held);
  for (OdDbEntity* vertex : held) {
    OdDbObjectId id;
    appendOwned(owner, vertex, id);
    vertex->close();
  }
}

void OdDbVertexList::writeOwnedIds(OdDbDwgFiler* filer) const {
  // A copy is filed with an empty list, so it does not claim the vertices of the original. The
  // list itself is still written, because dwgInFields reads one in every case.
  odWriteField(filer, filer->filerType() == OdDbDwgFiler::kCopyFiler ? std::vector<OdDbObjectId>() : m_vertexIds);
}

// Counts waiting and filed vertices together, so the number is right before and after the owner
// enters a database. Derived classes count too: asking a polyface mesh for OdDbVertex would
// include its face records.
int OdDbVertexList::countOwned(const OdRxClass* rxClass) const {
  int count = 0;
  for (const OdDbEntity* vertex : m_held)
    if (vertex->isKindOf(rxClass))
      ++count;
  for (const OdDbObjectId& id : m_vertexIds) {
    OdDbObject* object = stubObject(id);
    // Ids that lead to no object, and vertices erased since, stay in m_vertexIds but are not
    // counted.
    if (object && !object->isErased() && object->isKindOf(rxClass))
      ++count;
  }
  return count;
}

ODDB_DEFINE_FILING(OdDb3dPolylineVertex, OdDbVertex, ODDB_3D_VERTEX_FIELDS)
ODDB_DEFINE_FILING(OdDb2dVertex, OdDbVertex, ODDB_2D_VERTEX_FIELDS)
ODDB_DEFINE_FILING(OdDbPolyFaceMeshVertex, OdDbVertex, ODDB_POLYFACE_VERTEX_FIELDS)
ODDB_DEFINE_FILING(OdDbPolygonMeshVertex, OdDbVertex, ODDB_POLYGON_VERTEX_FIELDS)

OdResult OdDbFaceRecord::getVertexAt(int faceIndex, int16_t& vertexIndex) const {
  // A face has four corner slots, 0 to 3. On a bad slot the caller's vertexIndex is left
  // unchanged.
  if (faceIndex < 0 || faceIndex > 3)
    return eInvalidInput;
  vertexIndex = m_indices[faceIndex];
  return eOk;
}

OdResult OdDbFaceRecord::setVertexAt(int faceIndex, int16_t vertexIndex) {
  if (faceIndex < 0 || faceIndex > 3)
    return eInvalidInput;
  assertWriteEnabled();
  m_indices[faceIndex] = vertexIndex;
  return eOk;
}

void OdDbFaceRecord::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbVertex::dwgOutFields(filer);
  // No count is written ahead of the indices, so dwgInFields must read exactly as many as are
  // written here.
  for (int16_t index : m_indices)
    filer->wrInt16(index);
}

OdResult OdDbFaceRecord::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbVertex::dwgInFields(filer);
  for (int16_t& index : m_indices)
    index = filer->rdInt16();
  return result;
}

// The owned vertices' ids are filed after the owner's own fields.
#define ODDB_DEFINE_VERTEX_OWNER_FILING(ClassName, ParentName, FIELDS) \
  void ClassName::dwgOutFields(OdDbDwgFiler* filer) const {           \
    ParentName::dwgOutFields(filer);                                  \
    FIELDS(ODDB_WRITE_FIELD)                                          \
    writeOwnedIds(filer);                                             \
  }                                                                   \
  OdResult ClassName::dwgInFields(OdDbDwgFiler* filer) {              \
    OdResult result = ParentName::dwgInFields(filer);                 \
    FIELDS(ODDB_READ_FIELD)                                           \
    odReadField(filer, m_vertexIds);                                  \
    return result;                                                    \
  }
// Expands to nothing, for an owner such as OdDbPolyFaceMesh that files only its parent's fields
// and the vertex ids.
#define ODDB_NO_FIELDS(X)

// In these pairs the id list has to stay last on both sides, or the reader would take ids for
// fields. Vertices still waiting in m_held are not filed.
ODDB_DEFINE_VERTEX_OWNER_FILING(OdDb3dPolyline, OdDbCurve, ODDB_3D_POLYLINE_FIELDS)
ODDB_DEFINE_VERTEX_OWNER_FILING(OdDb2dPolyline, OdDbCurve, ODDB_2D_POLYLINE_FIELDS)
ODDB_DEFINE_VERTEX_OWNER_FILING(OdDbPolyFaceMesh, OdDbEntity, ODDB_NO_FIELDS)
ODDB_DEFINE_VERTEX_OWNER_FILING(OdDbPolygonMesh, OdDbEntity, ODDB_POLYGON_MESH_FIELDS)
