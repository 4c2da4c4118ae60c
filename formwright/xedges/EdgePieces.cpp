/*
 * Breaks faces, meshes and solids into separate curves and posts finished curves to the drawing.
 * The three splitting functions append new objects to pieces that are in no database, so the
 * caller owns them until each is handed to postWithCurrentProperties, which posts or deletes it.
 * The two predicates sort entities into those to split and those usable as edges already.
 */
#include "xedges/EdgePieces.h"

#include "host/DocManager.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dSolid.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbEllipse.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"
#include "oda/DbPoint.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSpline.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "sharedkit/tvutads.h"

namespace {

// Ownership of the polyline passes to the caller, and that of its two vertices to the polyline.
OdDbEntity* twoVertexPolyline(const OdGePoint3d& from, const OdGePoint3d& to) {
  auto* polyline = new OdDb3dPolyline;
  for (const OdGePoint3d& point : {from, to}) {
    OdDbObjectId unused;
    polyline->appendVertex(unused, new OdDb3dPolylineVertex(point));
  }
  return polyline;
}

}  // namespace

bool isEdgeSource(const OdDbEntity* entity) {
  return odrxCast<OdDb3dSolid>(entity) || odrxCast<OdDbRegion>(entity) || odrxCast<OdDbSurface>(entity) ||
         odrxCast<OdDbSubDMesh>(entity) || odrxCast<OdDbFace>(entity);
}

// Lightweight polylines pass here, although createSimpleGraph has no signature kind for them and
// answers null.
bool isEdgeCurve(const OdDbEntity* entity) {
  return odrxCast<OdDbLine>(entity) || odrxCast<OdDbCircle>(entity) || odrxCast<OdDbEllipse>(entity) ||
         odrxCast<OdDbArc>(entity) || odrxCast<OdDbPolyline>(entity) || odrxCast<OdDb3dPolyline>(entity) ||
         odrxCast<OdDbSpline>(entity) || odrxCast<OdDbPoint>(entity);
}

void faceToEdgePolylines(const OdDbFace& face, std::vector<OdDbEntity*>& pieces) {
  OdGePoint3d corners[4];
  for (int i = 0; i < 4; ++i)
    face.getVertexAt(i, corners[i]);
  // The remainder closes the outline: for i = 3 the next corner is 0 again.
  for (int i = 0; i < 4; ++i)
    pieces.push_back(twoVertexPolyline(corners[i], corners[(i + 1) % 4]));
}

void meshToEdgePolylines(const OdDbSubDMesh& mesh, std::vector<OdDbEntity*>& pieces) {
  const OdGePoint3dArray& vertices = mesh.vertices();
  const OdInt32Array& faces = mesh.faceArray();
  // The face array holds a corner count followed by that many vertex indices, face after face.
  // After 4, 0, 1, 2, 3 the next count is at position 5, hence the step of count + 1.
  for (size_t at = 0; at < faces.size(); at += static_cast<size_t>(faces[at]) + 1) {
    const size_t count = static_cast<size_t>(faces[at]);
    // The second condition drops a last face whose indices would run past the array's end. At k =
    // 3 of 4 the remainder leads back to the face's first index.
    for (size_t k = 0; k < count && at + count < faces.size(); ++k)
      pieces.push_back(twoVertexPolyline(vertices[static_cast<size_t>(faces[at + 1 + k])],
                                         vertices[static_cast<size_t>(faces[at + 1 + (k + 1) % count])]));
  }
}

void solidToEdgeCurves(const OdDb3dSolid& solid, std::vector<OdDbEntity*>& pieces) {
  // Edge numbers start at 1, so the last one equals numEdges.
  for (int i = 1; i <= solid.numEdges(); ++i)
    if (OdDbEntity* curve =
            solid.subentPtr(OdDbFullSubentPath(solid.objectId(), OdDbSubentId(OdDb::kEdgeSubentType, i))))
      pieces.push_back(curve);
}

void postWithCurrentProperties(OdDbEntity*& entity) {
  QvApDocument* document = qvDocManagerPtr() ? qvDocManagerPtr()->curDocument() : nullptr;
  // The function has taken over the entity, so it is deleted here rather than leaked.
  if (!document || !document->database()) {
    delete entity;
    entity = nullptr;
    return;
  }
  OdDbDatabase* database = document->database();
  // The drawing's current linetype and lineweight are ByLayer here, which
  // setDatabaseDefaults and the lineweight below give.
  entity->setDatabaseDefaults(database);
  // Lineweight and colour are set after setDatabaseDefaults, which assigns both itself and would
  // overwrite them.
  entity->setLineWeight(OdDb::kLnWtByLayer);
  entity->setColor(database->cecolor());
  tvutads::postToDb(entity, nullptr, nullptr, true);
}
