// Faceting solids, surfaces and regions into meshes with OpenCASCADE's incremental mesher.
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include "../src/SubDCage.h"
#include "KernelGuard.h"
#include "ShapeAccess.h"
#include "SolidShape.h"
#include "oda/DbSubDMesh.h"

// Meshes the shape first, then gathers the triangles of its faces into one cage, and fills
// vertices and faces only when there is something to return. On failure these two keep what they
// held, while faceData is null in every case.
OdResult oddbGetObjectMesh(OdDbObject* object, const OdDbFaceterSettings* settings, OdGePoint3dArray& vertices,
                           OdInt32Array& faces, OdGiFaceData*& faceData) {
  faceData = nullptr;
  const TopoDS_Shape* shape = odBodyShapeOf(object);
  if (!shape)
    return eNotApplicable;
  if (shape->IsNull())
    return eDegenerateGeometry;
  return qvoda::kernelCall([&] {
    Bnd_Box box;
    BRepBndLib::Add(*shape, box);
    if (box.IsVoid())
      return eDegenerateGeometry;
    const double size = std::sqrt(box.SquareExtent());
    // Without a positive setting the allowed deviation follows the size of the shape: a bounding
    // box with a diagonal of 50 gives 0.05. The angle falls back to 0.5 radians.
    const double deflection =
        settings && settings->faceterDevSurface > 0 ? settings->faceterDevSurface : size * 1e-3;
    const double angle = settings && settings->faceterDevNormal > 0 ? settings->faceterDevNormal : 0.5;
    BRepMesh_IncrementalMesh mesher(*shape, deflection, false, angle);

    SubDCage cage(size);
    std::vector<int32_t> index;
    for (TopExp_Explorer explorer(*shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
      const TopoDS_Face& face = TopoDS::Face(explorer.Current());
      TopLoc_Location location;
      Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
      if (triangulation.IsNull())
        continue;
      const gp_Trsf placement = location.Transformation();
      // Triangulation nodes count from 1, so slot 0 is left unused and node numbers index the list
      // directly.
      index.assign(static_cast<size_t>(triangulation->NbNodes()) + 1, 0);
      for (int i = 1; i <= triangulation->NbNodes(); ++i) {
        // Nodes are stored in the face's own coordinates; without its location a moved face would
        // be meshed in the wrong place.
        gp_Pnt p = triangulation->Node(i).Transformed(placement);
        index[static_cast<size_t>(i)] = cage.vertex(OdGePoint3d(p.X(), p.Y(), p.Z()));
      }
      const bool reversed = face.Orientation() == TopAbs_REVERSED;
      for (int t = 1; t <= triangulation->NbTriangles(); ++t) {
        int a = 0, b = 0, c = 0;
        triangulation->Triangle(t).Get(a, b, c);
        // Triangles follow the surface's normal, not the face's. Swapping two corners turns the
        // winding round, so 1 2 3 becomes 1 3 2.
        if (reversed)
          std::swap(b, c);
        const int32_t triangle[3] = {index[static_cast<size_t>(a)], index[static_cast<size_t>(b)],
                                     index[static_cast<size_t>(c)]};
        cage.face(triangle, 3);
      }
    }
    if (cage.faces().isEmpty())
      return eDegenerateGeometry;
    vertices = cage.vertices();
    faces = cage.faces();
    return eOk;
  });
}
