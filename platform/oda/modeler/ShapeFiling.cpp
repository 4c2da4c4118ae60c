#include "ShapeFiling.h"

#include <BRepBndLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>

#include <sstream>

#include "BrepText.h"
#include "KernelGuard.h"
#include "oda/OdError.h"

OdResult odBoxExtents(const Bnd_Box& box, OdGeExtents3d& extents) {
  if (box.IsVoid() || box.IsOpen())
    return eInvalidExtents;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  extents = OdGeExtents3d(OdGePoint3d(x0, y0, z0), OdGePoint3d(x1, y1, z1));
  return eOk;
}

OdResult odShapeExtents(const TopoDS_Shape& shape, OdGeExtents3d& extents) {
  if (shape.IsNull())
    return eInvalidExtents;
  return qvoda::kernelCall(
      [&] {
        Bnd_Box box;
        BRepBndLib::AddOptimal(shape, box, false, false);
        return odBoxExtents(box, extents);
      },
      eInvalidExtents);
}

void odWriteShape(OdDbDwgFiler* filer, const TopoDS_Shape& shape) {
  std::ostringstream brep;
  // The filer has no status to give: a shape the kernel can't write fails
  // the write as the drawing library fails it, instead of writing no shape.
  const OdResult written = qvoda::kernelCall([&] {
    if (!shape.IsNull())
      BRepTools::Write(shape, brep);
    return eOk;
  });
  if (written != eOk)
    throw OdError(written);
  std::string text = brep.str();
  filer->wrBytes(std::vector<uint8_t>(text.begin(), text.end()));
}

OdResult odReadShape(OdDbDwgFiler* filer, TopoDS_Shape& shape) {
  std::vector<uint8_t> bytes = filer->rdBytes();
  shape.Nullify();
  if (bytes.empty())
    return eOk;
  std::string text(bytes.begin(), bytes.end());
  // The kernel's reader believes the sizes the text claims: a damaged text
  // is refused before it can make it allocate or loop past the record.
  if (!qvoda::brepTextReadable(text))
    return eFileError;
  std::istringstream brep(std::move(text));
  const OdResult read = qvoda::kernelCall(
      [&] {
        BRep_Builder builder;
        BRepTools::Read(shape, brep, builder);
        return shape.IsNull() ? eFileError : eOk;
      },
      eFileError);
  if (read != eOk)
    shape.Nullify();
  return read;
}
