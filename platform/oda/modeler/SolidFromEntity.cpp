// Solids made from the entities that bound or sweep them: closed surfaces
// and thick planar outlines.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>

#include "EntityOutlines.h"
#include "Extrusion.h"
#include "KernelGuard.h"
#include "PlanarFaces.h"
#include "ShapeAccess.h"
#include "SolidShape.h"

namespace {

// The faces sewn into one closed shell and filled: null when they leave
// an opening or more than one shell.
TopoDS_Shape solidOfFaces(const TopoDS_Shape& faces) {
  // Edges closer than 1e-6 are joined into one; wider gaps stay open and fail the closed test
  // below.
  BRepBuilderAPI_Sewing sewing(1e-6);
  for (const TopoDS_Face& face : qvoda::facesOf(faces))
    sewing.Add(face);
  sewing.Perform();
  TopExp_Explorer shells(sewing.SewedShape(), TopAbs_SHELL);
  if (!shells.More())
    return TopoDS_Shape();
  const TopoDS_Shell shell = TopoDS::Shell(shells.Current());
  // Moving on once shows whether there is a second shell, which could not be filled as a single
  // solid.
  shells.Next();
  if (shells.More() || !BRep_Tool::IsClosed(shell))
    return TopoDS_Shape();
  BRepBuilderAPI_MakeSolid solid(shell);
  if (!solid.IsDone())
    return TopoDS_Shape();
  // A sewn shell may face inwards. The fix orients the solid, and the volume is measured only
  // afterwards, so a result that is flat or still inside out is refused by its mass.
  ShapeFix_Solid fix(solid.Solid());
  fix.Perform();
  TopoDS_Shape fixed = fix.Solid();
  GProp_GProps props;
  BRepGProp::VolumeProperties(fixed, props);
  return props.Mass() > Precision::Confusion() ? fixed : TopoDS_Shape();
}

// The planar area a thick entity sweeps: the face inside its outline.
TopoDS_Shape thickArea(const OdDbEntity* entity) {
  // An outline built from the entity's corners is preferred; the general profile is tried only
  // when there is none.
  TopoDS_Wire outline = qvoda::cornerOutlineOf(entity);
  if (!outline.IsNull()) {
    // The flag accepts planar wires only, so a twisted outline yields no face.
    BRepBuilderAPI_MakeFace face(outline, true);
    return face.IsDone() ? TopoDS_Shape(face.Face()) : TopoDS_Shape();
  }
  TopoDS_Shape area;
  // The cast is there only because profileShapeOf takes a pointer that is not const.
  if (qvoda::profileShapeOf(const_cast<OdDbEntity*>(entity), area) != qvoda::ProfileShape::kArea)
    return TopoDS_Shape();
  return area;
}

}  // namespace

OdResult OdDb3dSolid::createFrom(const OdDbEntity* fromEntity) {
  Shape made;
  if (auto* surface = odrxCast<OdDbSurface>(fromEntity)) {
    const TopoDS_Shape& faces = OdDbShapeAccess::shape(*surface);
    if (faces.IsNull())
      return eInvalidInput;
    // The sewing works on a working copy of the surface's faces, and a failure inside is reported
    // as eInvalidInput.
    OdResult result =
        qvoda::guardedShape([&] { return solidOfFaces(qvoda::workingCopy(faces)); }, made.shape, eInvalidInput);
    return result == eOk ? takeShape(made, OdDbShPrimitiveRecord()) : result;
  }
  gp_Vec thickness;
  // Anything that is not a surface needs a thickness, which serves as both direction and length of
  // the extrusion.
  if (!fromEntity || !qvoda::thicknessVectorOf(fromEntity, thickness))
    return eInvalidInput;
  const TopoDS_Shape area = thickArea(fromEntity);
  if (area.IsNull())
    return eInvalidInput;
  OdResult result = qvoda::extrudeProfile(area, thickness, 0.0, made.shape);
  return result == eOk ? takeShape(made, OdDbShPrimitiveRecord()) : result;
}
