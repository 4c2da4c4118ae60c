// The modeller's shapes of regions and surfaces, for the library's own
// modelling code: the kinds that derive from OdDbSurface set their shape
// here, and regions and surfaces are made from each other's faces.
#pragma once
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include "oda/DbRegion.h"
#include "oda/DbSurface.h"

struct OdDbShapeAccess {
  static const TopoDS_Shape& shape(const OdDbRegion& region);
  static void setShape(OdDbRegion& region, const TopoDS_Shape& shape);
  static const TopoDS_Shape& shape(const OdDbSurface& surface);
  static void setShape(OdDbSurface& surface, const TopoDS_Shape& shape);
};

// The shape of a solid, region or surface; null for any other object.
const TopoDS_Shape* odBodyShapeOf(const OdDbObject* object);
