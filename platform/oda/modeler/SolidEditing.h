// What the face, edge and body edits of a solid share: the faces they are
// given, sub-shapes followed through the modeller's history, and the one
// way an edit is run and committed.
#pragma once
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <functional>
#include <vector>

#include "SolidShape.h"

// What an algorithm made of one sub-shape of its input; empty when it left
// the sub-shape as it was (or deleted it: the made shape then lacks it).
using OdDbImagesOf = std::function<TopTools_ListOfShape(const TopoDS_Shape&)>;

// The sub-shapes that carry colours and materials during one edit, taken
// from the numbers of the shape they were set on and followed through each
// step of the edit.
class OdDbTraitCarrier {
public:
  OdDbTraitCarrier(const OdDbSubentTraits& traits, const TopoDS_Shape& numbered);
  void follow(const OdDbImagesOf& imagesOf);
  // The traits renumbered on the made shape; sub-shapes it lacks lose them.
  OdDbSubentTraits on(const TopoDS_Shape& made) const;

private:
  struct Carried {
    int kind;
    TopoDS_Shape shape;
    bool hasColor;
    OdCmColor color;
    OdDbObjectId material;
  };
  std::vector<Carried> m_carried;
};

// Replaces every shape by its images (kept when it has none).
void odFollowShapes(std::vector<TopoDS_Shape>& shapes, const OdDbImagesOf& imagesOf);

struct OdDbSolidEditing {
  // A step builds the edited shape from the working copy, following the
  // carrier through what its algorithms did; a null shape means it failed.
  using Step = std::function<TopoDS_Shape(const TopoDS_Shape& copy, OdDbTraitCarrier& carrier)>;

  // Runs the step on a working copy of the solid inside the modeller guard
  // and commits a valid result, dropping the primitive record.
  static OdResult run(OdDb3dSolid& solid, const Step& step);
  static OdResult commit(OdDb3dSolid& solid, const TopoDS_Shape& made, const OdDbSubentTraits& traits);
  // The faces of the numbered shape that the ids name; eInvalidInput for
  // none, an unknown number or another kind of sub-entity.
  static OdResult facesOf(const TopoDS_Shape& numbered, const OdArray<OdDbSubentId*>& ids,
                          std::vector<TopoDS_Face>& faces);
};

// Faces on one surface and edges on one curve merged, the carrier
// following them.
TopoDS_Shape odUnifiedFaces(const TopoDS_Shape& shape, OdDbTraitCarrier& carrier);

// Whether the face is planar, with its outward normal.
bool odPlanarFaceNormal(const TopoDS_Face& face, gp_Dir& normal);
