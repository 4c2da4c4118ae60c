// The modeller's side of a 3D solid, shared by the files that build, cut
// and measure solids.
#pragma once
#include <TopoDS_Shape.hxx>

#include <map>
#include <optional>
#include <utility>

#include "oda/Db3dSolid.h"
#include "oda/DbFiler.h"
#include "oda/GeExtents3d.h"

// Colours and materials given to single faces and edges, keyed by kind and
// number on the shape they belong to.
struct OdDbSubentTraits {
  using Key = std::pair<int, int64_t>;
  std::map<Key, OdCmColor> colors;
  std::map<Key, OdDbObjectId> materials;
};

// The mass properties of a solid as getMassProp gives them.
struct OdDbSolidMassProps {
  double volume = 0;
  OdGePoint3d centroid;
  double momInertia[3] = {0, 0, 0};
  double prodInertia[3] = {0, 0, 0};
  double prinMoments[3] = {0, 0, 0};
  OdGeVector3d prinAxes[3];
  double radiiGyration[3] = {0, 0, 0};
  OdGeExtents3d extents;
};

// What measuring one shape found, so that asking again costs nothing. The
// measured shape is held beside the figures (a handle, not a copy of the
// B-rep): any other shape stored in its place, a new one or this one moved,
// is not the measured one and starts afresh. Only what the kernel answered
// without throwing is kept.
struct OdDbShapeMeasures {
  TopoDS_Shape measured;
  std::optional<OdGeExtents3d> extents;
  std::optional<OdDbSolidMassProps> mass;
  std::optional<bool> valid;

  // The figures of this shape: those kept when it is the measured one,
  // none otherwise.
  OdDbShapeMeasures& of(const TopoDS_Shape& shape) {
    if (!measured.IsEqual(shape))
      *this = OdDbShapeMeasures{shape, {}, {}, {}};
    return *this;
  }
};

struct OdDb3dSolid::Shape {
  TopoDS_Shape shape;
  OdDbSubentTraits traits{};
  // Kept for `shape` only; see OdDbShapeMeasures.
  OdDbShapeMeasures measures{};

  // Says that the modeller's check passed `shape` as it was built
  // (qvoda::guardedShape), so that nothing checks it again.
  void noteChecked() { measures.of(shape).valid = true; }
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
