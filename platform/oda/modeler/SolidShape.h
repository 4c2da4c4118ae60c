// The modeller's side of a 3D solid, shared by the files that build, cut
// and measure solids.
#pragma once
#include <TopoDS_Shape.hxx>

#include <map>
#include <utility>

#include "oda/Db3dSolid.h"
#include "oda/DbFiler.h"

// Colours and materials given to single faces and edges, keyed by kind and
// number on the shape they belong to.
struct OdDbSubentTraits {
  using Key = std::pair<int, int64_t>;
  std::map<Key, OdCmColor> colors;
  std::map<Key, OdDbObjectId> materials;
};

struct OdDb3dSolid::Shape {
  TopoDS_Shape shape;
  OdDbSubentTraits traits{};
};

void odWriteSubentTraits(OdDbDwgFiler* filer, const OdDbSubentTraits& traits);
void odReadSubentTraits(OdDbDwgFiler* filer, OdDbSubentTraits& traits);

// Lists the solid's faces and edges by number, as the solid's listing shows
// them.
void odListSolidSubents(const TopoDS_Shape& shape);

// The shape of a solid for the library's modelling code outside the
// solid's own files (surface Booleans, meshes made into solids, facets,
// imprints, face and body edits).
struct OdDbSolidShapeAccess {
  // The shape with the traits of its faces and edges.
  using Stored = OdDb3dSolid::Shape;

  static const TopoDS_Shape& shape(const OdDb3dSolid& solid) { return solid.m_shape->shape; }
  static void setShape(OdDb3dSolid& solid, const TopoDS_Shape& shape) { solid.m_shape->shape = shape; }
  static const Stored& stored(const OdDb3dSolid& solid) { return *solid.m_shape; }
  // Commits an edited shape and drops the primitive record.
  static OdResult take(OdDb3dSolid& solid, const Stored& made) {
    return solid.takeShape(made, OdDbShPrimitiveRecord());
  }
};
