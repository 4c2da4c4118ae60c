#include "ShapeFiling.h"

#include <BRepBndLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>

#include <sstream>

OdResult odShapeExtents(const TopoDS_Shape& shape, OdGeExtents3d& extents) {
  if (shape.IsNull())
    return eInvalidExtents;
  Bnd_Box box;
  BRepBndLib::AddOptimal(shape, box, false, false);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  extents = OdGeExtents3d(OdGePoint3d(x0, y0, z0), OdGePoint3d(x1, y1, z1));
  return eOk;
}

void odWriteShape(OdDbDwgFiler* filer, const TopoDS_Shape& shape) {
  std::ostringstream brep;
  if (!shape.IsNull())
    BRepTools::Write(shape, brep);
  std::string text = brep.str();
  filer->wrBytes(std::vector<uint8_t>(text.begin(), text.end()));
}

OdResult odReadShape(OdDbDwgFiler* filer, TopoDS_Shape& shape) {
  std::vector<uint8_t> bytes = filer->rdBytes();
  shape.Nullify();
  if (bytes.empty())
    return eOk;
  std::istringstream brep(std::string(bytes.begin(), bytes.end()));
  try {
    BRep_Builder builder;
    BRepTools::Read(shape, brep, builder);
  } catch (const Standard_Failure&) {
    shape.Nullify();
    return eFileError;
  }
  return shape.IsNull() ? eFileError : eOk;
}
