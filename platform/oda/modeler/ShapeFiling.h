// What the modeller's entities share: their shape's extents, and its text
// form in the filer (an empty byte string for no shape).
#pragma once
#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>

#include "oda/DbFiler.h"
#include "oda/GeExtents3d.h"
#include "oda/OdResult.h"

// The box as extents; eInvalidExtents for an empty or unbounded box.
OdResult odBoxExtents(const Bnd_Box& box, OdGeExtents3d& extents);
OdResult odShapeExtents(const TopoDS_Shape& shape, OdGeExtents3d& extents);
void odWriteShape(OdDbDwgFiler* filer, const TopoDS_Shape& shape);
// eFileError (and no shape) for bytes the modeller can't read.
OdResult odReadShape(OdDbDwgFiler* filer, TopoDS_Shape& shape);
