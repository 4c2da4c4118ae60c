// Face edits of a solid: remove, offset, extrude, taper and move faces, and
// copies of faces and edges.
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFeat_MakeDPrism.hxx>
#include <BRepFeat_MakePipe.hxx>
#include <BRepFeat_MakePrism.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>
#include <gp_Pln.hxx>

#include <cmath>

#include "PlanarFaces.h"
#include "SolidEditing.h"
#include "oda/DbCurve.h"

namespace {

// Shared by this file's edits as the shortest distance that counts: smaller offsets and heights
// are refused, and a point this close to a plane lies on it.
const double kTolerance = 1e-7;

// The defeaturing call takes the kernel's own list type, so the faces are copied over in the same
// order.
TopTools_ListOfShape listOf(const std::vector<TopoDS_Face>& faces) {
  TopTools_ListOfShape list;
  for (const TopoDS_Face& face : faces)
    list.Append(face);
  return list;
}

// The faces moved along their normals by their own distances; the
// neighbours are extended or trimmed to meet them.
TopoDS_Shape offsetEach(const TopoDS_Shape& shape, const std::vector<std::pair<TopoDS_Face, double>>& offsets,
                        OdDbTraitCarrier& carrier) {
  BRepOffset_MakeOffset offset;
  // The offset of the shape as a whole is 0, so a face moves only if it is given a distance below.
  // Intersection joins extend neighbours until they meet, where arc joins would round the gap. The
  // distances have to be set between Initialize and MakeOffsetShape.
  offset.Initialize(shape, 0.0, kTolerance, BRepOffset_Skin, Standard_False, Standard_False, GeomAbs_Intersection,
                    Standard_False);
  for (const auto& [face, distance] : offsets)
    offset.SetOffsetOnFace(face, distance);
  offset.MakeOffsetShape();
  if (!offset.IsDone())
    return TopoDS_Shape();
  // Modified is asked first and Generated only when it has nothing, so a face rebuilt by the
  // offset is still traced to its result.
  carrier.follow([&](const TopoDS_Shape& s) {
    TopTools_ListOfShape images = offset.Modified(s);
    return images.IsEmpty() ? offset.Generated(s) : images;
  });
  return offset.Shape();
}

// Each face drafted from its direction by the angle, turning about its line
// through its neutral plane.
struct Draft {
  TopoDS_Face face;
  gp_Dir direction;
  gp_Pln neutral;
};

TopoDS_Shape drafted(const TopoDS_Shape& shape, const std::vector<Draft>& drafts, double angle,
                     OdDbTraitCarrier& carrier) {
  BRepOffsetAPI_DraftAngle draft(shape);
  for (const Draft& d : drafts) {
    // The builder has to be asked after each Add, since one face it cannot draft spoils the whole
    // operation. A null shape then stands for the refusal, and no face is drafted on its own.
    draft.Add(d.face, d.direction, angle, d.neutral);
    if (!draft.AddDone())
      return TopoDS_Shape();
  }
  draft.Build();
  if (!draft.IsDone())
    return TopoDS_Shape();
  carrier.follow([&](const TopoDS_Shape& s) { return draft.Modified(s); });
  return draft.Shape();
}

// One face after another, each found again on what the previous steps made;
// the sides of what is added then merge with the faces they continue.
TopoDS_Shape eachFace(const TopoDS_Shape& copy, std::vector<TopoDS_Face> faces, OdDbTraitCarrier& carrier,
                      const std::function<TopoDS_Shape(const TopoDS_Shape&, const TopoDS_Face&, OdDbImagesOf&)>& edit) {
  // The list of faces is taken by value because its later entries are overwritten while the loop
  // runs. With faces A, B and C, editing A replaces B and C by their images on the new shape, and
  // editing B then replaces C once more. Without that, B would still belong to the shape before A
  // was edited.
  TopoDS_Shape current = copy;
  for (size_t i = 0; i < faces.size(); ++i) {
    OdDbImagesOf imagesOf;
    current = edit(current, faces[i], imagesOf);
    // One refused face gives up the whole edit. This also comes before imagesOf is used, so an
    // edit may return null without having set it.
    if (current.IsNull())
      return current;
    // The carrier is told of each step in turn, so what it carries goes through the same chain of
    // shapes as the faces.
    carrier.follow(imagesOf);
    // Only faces not yet edited are followed; the one just done is not needed again.
    std::vector<TopoDS_Shape> rest(faces.begin() + static_cast<long>(i) + 1, faces.end());
    odFollowShapes(rest, imagesOf);
    for (size_t j = 0; j < rest.size(); ++j)
      faces[i + 1 + j] = TopoDS::Face(rest[j]);
  }
  return odUnifiedFaces(current, carrier);
}

}  // namespace

OdResult OdDb3dSolid::removeFaces(const OdArray<OdDbSubentId*>& faceSubentIds) {
  std::vector<TopoDS_Face> checked;
  // The list in checked serves only to refuse bad ids before any work starts. The edit looks the
  // same ids up again on the copy it is handed, because a face can be edited only on the shape it
  // belongs to. The other face edits here follow the same pattern.
  if (OdDbSolidEditing::facesOf(m_shape->shape, faceSubentIds, checked) != eOk)
    return eInvalidInput;
  return OdDbSolidEditing::run(*this, [&](const TopoDS_Shape& copy, OdDbTraitCarrier& carrier) {
    std::vector<TopoDS_Face> faces;
    OdDbSolidEditing::facesOf(copy, faceSubentIds, faces);
    BRepAlgoAPI_Defeaturing defeaturing;
    defeaturing.SetShape(copy);
    defeaturing.AddFacesToRemove(listOf(faces));
    // The removal runs on the calling thread alone.
    defeaturing.SetRunParallel(Standard_False);
    defeaturing.Build();
    // A face whose neighbours cannot close the gap comes back as a warning
    // with the shape unchanged: that is a refusal too.
    if (!defeaturing.IsDone() || defeaturing.HasErrors() || defeaturing.HasWarnings())
      return TopoDS_Shape();
    carrier.follow([&](const TopoDS_Shape& s) { return defeaturing.Modified(s); });
    return defeaturing.Shape();
  });
}

OdResult OdDb3dSolid::offsetFaces(const OdArray<OdDbSubentId*>& faceSubentIds, double offsetDistance) {
  std::vector<TopoDS_Face> checked;
  // A distance below the tolerance is refused rather than reported as an edit that changed
  // nothing.
  if (OdDbSolidEditing::facesOf(m_shape->shape, faceSubentIds, checked) != eOk || std::fabs(offsetDistance) < kTolerance)
    return eInvalidInput;
  return OdDbSolidEditing::run(*this, [&](const TopoDS_Shape& copy, OdDbTraitCarrier& carrier) {
    std::vector<TopoDS_Face> faces;
    OdDbSolidEditing::facesOf(copy, faceSubentIds, faces);
    std::vector<std::pair<TopoDS_Face, double>> offsets;
    // Every chosen face gets the same signed distance, and all are offset in one operation, so
    // neighbouring chosen faces meet at their new places.
    for (const TopoDS_Face& face : faces)
      offsets.emplace_back(face, offsetDistance);
    return offsetEach(copy, offsets, carrier);
  });
}

OdResult OdDb3dSolid::extrudeFaces(const OdArray<OdDbSubentId*>& faceSubentIds, double height, double taper) {
  std::vector<TopoDS_Face> checked;
  // At a quarter turn or more the sides would lie flat in the face's plane or fold back past it,
  // so the taper stays strictly between -90 and 90 degrees.
  if (OdDbSolidEditing::facesOf(m_shape->shape, faceSubentIds, checked) != eOk || std::fabs(height) < kTolerance ||
      std::fabs(taper) >= M_PI / 2)
    return eInvalidInput;
  return OdDbSolidEditing::run(*this, [&](const TopoDS_Shape& copy, OdDbTraitCarrier& carrier) {
    std::vector<TopoDS_Face> faces;
    OdDbSolidEditing::facesOf(copy, faceSubentIds, faces);
    // The prism builders work on one face at a time and each returns a new shape, hence the walk
    // through eachFace.
    return eachFace(copy, faces, carrier, [&](const TopoDS_Shape& shape, const TopoDS_Face& face, OdDbImagesOf& imagesOf) {
      gp_Dir normal;
      // A curved face has no single direction to extrude along, and one such face refuses the
      // whole edit.
      if (!odPlanarFaceNormal(face, normal))
        return TopoDS_Shape();
      // Outwards the prism is added, inwards it is cut away.
      const int fuse = height > 0 ? 1 : 0;
      // Without taper the prism takes a direction and a positive length, so the sign of the height
      // goes into the direction. A height of -5 reverses the normal, cuts with fuse 0 and runs 5
      // deep; a height of 5 keeps the normal and adds.
      if (std::fabs(taper) < 1e-12) {
        auto prism = std::make_shared<BRepFeat_MakePrism>(shape, face, face, height > 0 ? normal : normal.Reversed(),
                                                          fuse, Standard_True);
        prism->Perform(std::fabs(height));
        // The function holds the builder through a shared pointer because eachFace calls it after
        // this lambda has returned. A builder on the stack would be gone by then.
        imagesOf = [prism](const TopoDS_Shape& s) { return prism->Modified(s); };
        return prism->IsDone() ? prism->Shape() : TopoDS_Shape();
      }
      // The tapered prism is given no direction, so it receives the height with its sign, and fuse
      // still follows from that sign.
      auto prism = std::make_shared<BRepFeat_MakeDPrism>(shape, face, face, taper, fuse, Standard_True);
      prism->Perform(height);
      imagesOf = [prism](const TopoDS_Shape& s) { return prism->Modified(s); };
      return prism->IsDone() ? prism->Shape() : TopoDS_Shape();
    });
  });
}

OdResult OdDb3dSolid::extrudeFacesAlongPath(const OdArray<OdDbSubentId*>& faceSubentIds, const OdDbCurve* path) {
  std::vector<TopoDS_Face> checked;
  std::vector<TopoDS_Edge> edges;
  // The path is turned into edges before the edit starts, so a curve that yields none is refused
  // with the solid untouched.
  if (OdDbSolidEditing::facesOf(m_shape->shape, faceSubentIds, checked) != eOk || !qvoda::curveEdges(path, edges))
    return eInvalidInput;
  return OdDbSolidEditing::run(*this, [&](const TopoDS_Shape& copy, OdDbTraitCarrier& carrier) {
    BRepBuilderAPI_MakeWire wire;
    // Each edge has to touch the wire built so far, so their order matters. A path that falls
    // apart leaves the wire not done, and the edit is refused.
    for (const TopoDS_Edge& edge : edges)
      wire.Add(edge);
    if (!wire.IsDone())
      return TopoDS_Shape();
    std::vector<TopoDS_Face> faces;
    OdDbSolidEditing::facesOf(copy, faceSubentIds, faces);
    return eachFace(copy, faces, carrier, [&](const TopoDS_Shape& shape, const TopoDS_Face& face, OdDbImagesOf& imagesOf) {
      gp_Dir normal;
      // The normal itself is not used here; the call only tests that the face is planar.
      if (!odPlanarFaceNormal(face, normal))
        return TopoDS_Shape();
      // The fuse argument is fixed at 1, so material is added whichever way the path runs, unlike
      // extrudeFaces, where a negative height cuts.
      auto pipe = std::make_shared<BRepFeat_MakePipe>(shape, face, face, wire.Wire(), 1, Standard_True);
      pipe->Perform();
      imagesOf = [pipe](const TopoDS_Shape& s) { return pipe->Modified(s); };
      return pipe->IsDone() ? pipe->Shape() : TopoDS_Shape();
    });
  });
}

OdResult OdDb3dSolid::taperFaces(const OdArray<OdDbSubentId*>& faceSubentIds, const OdGePoint3d& basePoint,
                                 const OdGeVector3d& draftVector, double draftAngle) {
  std::vector<TopoDS_Face> checked;
  // A zero vector has to be stopped here because gp_Dir throws on one. An angle of practically
  // zero would change nothing, and a right angle or more is no draft.
  if (OdDbSolidEditing::facesOf(m_shape->shape, faceSubentIds, checked) != eOk || draftVector.isZeroLength() ||
      std::fabs(draftAngle) < 1e-12 || std::fabs(draftAngle) >= M_PI / 2)
    return eInvalidInput;
  return OdDbSolidEditing::run(*this, [&](const TopoDS_Shape& copy, OdDbTraitCarrier& carrier) {
    std::vector<TopoDS_Face> faces;
    OdDbSolidEditing::facesOf(copy, faceSubentIds, faces);
    const gp_Dir direction(draftVector.x, draftVector.y, draftVector.z);
    // The neutral plane passes through the base point square to the draft vector, and each face
    // keeps its line in that plane. With the base at the origin, the vector along Z and an angle
    // of 0.1, an upright face stays put at z = 0 and has shifted by 10 * tan(0.1), about 1.0, at z
    // = 10.
    const gp_Pln neutral(gp_Pnt(basePoint.x, basePoint.y, basePoint.z), direction);
    std::vector<Draft> drafts;
    for (const TopoDS_Face& face : faces)
      drafts.push_back({face, direction, neutral});
    return drafted(copy, drafts, draftAngle, carrier);
  });
}

namespace {

// A rotation about an axis (no scale, no shift along the axis): its axis
// point, direction and angle. False for any other transform.
bool rotationOf(const OdGeMatrix3d& matrix, gp_Pnt& point, gp_Dir& axis, double& angle) {
  const auto& e = matrix.entry;
  gp_Trsf trsf;
  try {
    // SetValues takes the upper three rows and throws when their 3x3 part is singular, which is
    // answered as no rotation.
    trsf.SetValues(e[0][0], e[0][1], e[0][2], e[0][3], e[1][0], e[1][1], e[1][2], e[1][3], e[2][0], e[2][1], e[2][2],
                   e[2][3]);
  } catch (const Standard_Failure&) {
    return false;
  }
  gp_XYZ direction;
  // The scale factor is 2 for a doubling and -1 for a mirror, so both are turned away. The angle
  // must not be zero because the fixed point below divides by the tangent of its half.
  if (std::fabs(trsf.ScaleFactor() - 1) > 1e-12 || !trsf.GetRotation(direction, angle) || std::fabs(angle) < 1e-12 ||
      direction.Modulus() < 1e-12)
    return false;
  axis = gp_Dir(direction);
  const gp_XYZ shift = trsf.TranslationPart();
  // A shift along the axis makes a screw motion, which leaves no point fixed, so there would be no
  // axis point to return.
  if (std::fabs(shift.Dot(axis.XYZ())) > kTolerance)
    return false;
  // The fixed point of x -> Rx + shift nearest the origin.
  point = gp_Pnt(0.5 * shift + 0.5 / std::tan(angle / 2) * axis.XYZ().Crossed(shift));
  return true;
}

// Only the 3x3 part is compared with the identity; the caller reads the shift from the last
// column. The identity matrix passes too, and translateFaces then turns it down because no face
// moves.
bool isTranslation(const OdGeMatrix3d& matrix) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      if (std::fabs(matrix.entry[row][column] - (row == column ? 1.0 : 0.0)) > 1e-12)
        return false;
  return true;
}

// Planar faces moved by a translation: each along its normal, by the
// translation's part along it.
OdResult translateFaces(OdDb3dSolid& solid, const OdArray<OdDbSubentId*>& faceSubentIds,
                        const std::vector<TopoDS_Face>& checked, const gp_Vec& move) {
  // Everything is checked before the edit starts: each face must be planar and at least one must
  // really move. Shifting by (3, 0, 0) moves a face with normal (1, 0, 0) by 3, but one with
  // normal (0, 0, 1) by 0, and if all are like the latter there is nothing to offset.
  bool anyMoves = false;
  for (const TopoDS_Face& face : checked) {
    gp_Dir normal;
    if (!odPlanarFaceNormal(face, normal))
      return eNotImplementedYet;
    anyMoves = anyMoves || std::fabs(move.Dot(gp_Vec(normal))) >= kTolerance;
  }
  if (!anyMoves)
    return eNotImplementedYet;
  return OdDbSolidEditing::run(solid, [&](const TopoDS_Shape& copy, OdDbTraitCarrier& carrier) {
    std::vector<TopoDS_Face> faces;
    OdDbSolidEditing::facesOf(copy, faceSubentIds, faces);
    std::vector<std::pair<TopoDS_Face, double>> offsets;
    for (const TopoDS_Face& face : faces) {
      gp_Dir normal;
      // The result can be ignored because the same ids were found planar before the edit began.
      odPlanarFaceNormal(face, normal);
      // A face parallel to the move gets a distance of 0 and stays in its plane while the others
      // shift.
      offsets.emplace_back(face, move.Dot(gp_Vec(normal)));
    }
    return offsetEach(copy, offsets, carrier);
  });
}

// Planar faces turned about an axis that lies in each face's plane: each
// face tilts about that line, its neighbours following.
OdResult turnFaces(OdDb3dSolid& solid, const OdArray<OdDbSubentId*>& faceSubentIds,
                   const std::vector<TopoDS_Face>& checked, const gp_Pnt& point, const gp_Dir& axis, double angle) {
  for (const TopoDS_Face& face : checked) {
    gp_Dir normal;
    // The axis must run square to the normal, that is, parallel to the face. The distance test
    // below then puts one of its points in the plane, and both together put the whole axis there.
    if (!odPlanarFaceNormal(face, normal) || std::fabs(axis.Dot(normal)) > 1e-9)
      return eNotImplementedYet;
    const gp_Pnt onFace = BRepAdaptor_Surface(face).Plane().Location();
    if (std::fabs(gp_Vec(onFace, point).Dot(gp_Vec(normal))) > kTolerance)
      return eNotImplementedYet;
  }
  return OdDbSolidEditing::run(solid, [&](const TopoDS_Shape& copy, OdDbTraitCarrier& carrier) {
    std::vector<TopoDS_Face> faces;
    OdDbSolidEditing::facesOf(copy, faceSubentIds, faces);
    std::vector<Draft> drafts;
    for (const TopoDS_Face& face : faces) {
      gp_Dir normal;
      odPlanarFaceNormal(face, normal);
      // Drafting from the direction across the axis within the face turns
      // the face about the axis, which the neutral plane holds.
      const gp_Dir across = axis.Crossed(normal);
      drafts.push_back({face, across, gp_Pln(point, across)});
    }
    return drafted(copy, drafts, angle, carrier);
  });
}

}  // namespace

OdResult OdDb3dSolid::transformFaces(const OdArray<OdDbSubentId*>& faceSubentIds, const OdGeMatrix3d& matrix) {
  std::vector<TopoDS_Face> checked;
  if (OdDbSolidEditing::facesOf(m_shape->shape, faceSubentIds, checked) != eOk)
    return eInvalidInput;
  // Translations have to be sorted out first, since rotationOf answers false for a matrix with no
  // turn in it.
  if (isTranslation(matrix))
    return translateFaces(*this, faceSubentIds, checked, gp_Vec(matrix.entry[0][3], matrix.entry[1][3], matrix.entry[2][3]));
  gp_Pnt point;
  gp_Dir axis;
  double angle = 0;
  // The turn is carried out as a draft, so it has the same limit of less than a quarter turn as
  // taperFaces.
  if (!rotationOf(matrix, point, axis, angle) || std::fabs(angle) >= M_PI / 2)
    return eNotImplementedYet;
  return turnFaces(*this, faceSubentIds, checked, point, axis, angle);
}

OdResult OdDb3dSolid::copyFace(const OdDbSubentId& faceSubentId, OdDbEntity*& newEntity) const {
  // The output is cleared first, so a caller sees null after any refusal instead of an old
  // pointer.
  newEntity = nullptr;
  if (faceSubentId.type() != OdDb::kFaceSubentType)
    return eInvalidInput;
  // The path names this solid and the face alone, with no enclosing block references.
  newEntity = subentPtr(OdDbFullSubentPath(objectId(), faceSubentId));
  return newEntity ? eOk : eInvalidInput;
}

OdResult OdDb3dSolid::copyEdge(const OdDbSubentId& edgeSubentId, OdDbEntity*& newEntity) const {
  newEntity = nullptr;
  // An id of another kind is refused before subentPtr is asked, so a face id cannot come back as a
  // copied face.
  if (edgeSubentId.type() != OdDb::kEdgeSubentType)
    return eInvalidInput;
  newEntity = subentPtr(OdDbFullSubentPath(objectId(), edgeSubentId));
  return newEntity ? eOk : eInvalidInput;
}
