// Outlines of the entities that stand for areas without being curves (3D
// faces, traces, 2D solids) and the thickness entities carry: what regions,
// surfaces and solids made from entities share.
#pragma once
#include <TopoDS_Edge.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Vec.hxx>

#include <vector>

#include "oda/DbEntity.h"

namespace qvoda {

// The closed polygon through the distinct corners of a 3D face (0 to 3), a
// trace or a 2D solid (0, 1, 3, 2); null for another entity or fewer than
// three distinct corners.
TopoDS_Wire cornerOutlineOf(const OdDbEntity* entity);
// The edges of a bounded curve, or of the corner outline above; false for
// anything else.
bool outlineEdges(const OdDbEntity* entity, std::vector<TopoDS_Edge>& edges);
// The extrusion a line, arc, circle, polyline, trace or 2D solid carries:
// its thickness along its normal. False for no thickness or another entity.
bool thicknessVectorOf(const OdDbEntity* entity, gp_Vec& vector);

}  // namespace qvoda
