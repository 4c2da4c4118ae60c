// Planar faces made from curve entities and curve entities made from the
// edges of faces: what regions and surfaces share.
#pragma once
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <functional>
#include <vector>

#include "oda/DbEntity.h"

namespace qvoda {

// The edges of a bounded curve entity (one per smooth piece); false for
// another entity or an unbounded curve.
bool curveEdges(const OdDbEntity* entity, std::vector<TopoDS_Edge>& edges);
// The faces that the edges bound: the edges are joined end to end into
// loops and every loop inside another in its plane becomes a hole of the
// loop directly around it (a loop inside a hole is an island, a face of
// its own). eInvalidInput (faces untouched) when edges are left that close
// no loop or a loop lies in no plane.
OdResult facesFromEdges(const std::vector<TopoDS_Edge>& edges, std::vector<TopoDS_Face>& faces);
// A new curve entity following the edge as far as it runs: a line, arc,
// circle, ellipse or, for any other geometry, a spline; null for an edge
// without a curve.
OdDbEntity* curveOfEdge(const TopoDS_Edge& edge);
// The boundary of the face as new curve entities, outer loop first.
void appendBoundaryCurves(const TopoDS_Face& face, std::vector<OdDbEntity*>& curves);
// The area of the shape's faces.
double shapeArea(const TopoDS_Shape& shape);
// The same as a result: eInvalidInput for no shape.
OdResult areaOf(const TopoDS_Shape& shape, double& area);
std::vector<TopoDS_Face> facesOf(const TopoDS_Shape& shape);
// What a region or surface explodes into: the boundary curves of its one
// face, or a piece per face (made by pieceOf) for several; every piece
// takes the owner's properties. eInvalidInput (nothing appended) for a
// shape that gives no piece.
OdResult explodeFaces(const TopoDS_Shape& shape, const OdDbEntity& owner,
                      const std::function<OdDbEntity*(const TopoDS_Face&)>& pieceOf,
                      std::vector<OdDbEntity*>& entitySet);
// The shape moved by the transform; eInvalidInput for a transform that is
// not a motion with uniform scale (mirrors included).
OdResult transformShape(TopoDS_Shape& shape, const OdGeMatrix3d& transform);

}  // namespace qvoda
