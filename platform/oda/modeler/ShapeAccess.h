// Lets the modeller's files make entities around shapes that the entity
// classes otherwise keep to themselves.
#pragma once
#include <TopoDS_Face.hxx>

#include "oda/DbRegion.h"

struct OdDbShapeAccess {
  static OdDbRegion* newRegion(const TopoDS_Face& face);
};
