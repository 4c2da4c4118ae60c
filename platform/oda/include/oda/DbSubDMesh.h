// A subdivision mesh: the control cage (vertices and a face list) and the
// smoothing level it is to be smoothed to. The level is kept, not
// evaluated.
//
// The face list holds, for each face, its vertex count followed by that
// many zero-based vertex indices. The primitive setters build the level-0
// cage of a primitive in the frame of the solid of the same kind: centred
// on the origin (boxes, wedges, cones, cylinders and pyramids at mid
// height), every cage vertex on the solid's surface, each closed cage
// watertight. Division counts below 1 are refused.
#pragma once
#include "oda/DbEntity.h"
#include "oda/GeKnotVector.h"
#include "oda/OdArray.h"

typedef OdArray<int32_t> OdInt32Array;

class OdDb3dSolid;
class OdDbSurface;

class QVODA_API OdDbSubDMesh : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbSubDMesh);

public:
  // eInvalidInput for no vertices, no faces, a face of fewer than three
  // vertices, an index out of range or a negative level; the mesh is then
  // left as it was.
  OdResult setSubDMesh(const OdGePoint3dArray& vertices, const OdInt32Array& faces, int32_t level);

  // Lengths along X, Y and Z, divided into that many parts.
  OdResult setBox(double xLen, double yLen, double zLen, int32_t divX, int32_t divY, int32_t divZ, int32_t level);
  // An elliptical frustum of height along Z; the top's radii are the base's
  // times radiusRatio (0 for a cone with an apex). divAxis parts round the
  // axis, divHeight along it, divCap rings on each cap.
  OdResult setCone(double majorRadius, double minorRadius, double height, int32_t divAxis, int32_t divHeight,
                   int32_t divCap, double radiusRatio, int32_t level);
  OdResult setCylinder(double majorRadius, double minorRadius, double height, int32_t divAxis, int32_t divHeight,
                       int32_t divCap, int32_t level);
  // A regular pyramid (or frustum) of nSides (3 to 32) about Z, radius from
  // the axis to a base corner. The corners stand a quarter turn less than
  // the solid's (π/n - π/4 + 2πk/n), so that a quarter turn about Z lines
  // the cage up with the solid.
  OdResult setPyramid(double radius, double height, int32_t divLength, int32_t divHeight, int32_t divCap,
                      int32_t nSides, double radiusRatio, int32_t level);
  // divAxis parts round Z, divHeight from pole to pole.
  OdResult setSphere(double radius, int32_t divAxis, int32_t divHeight, int32_t level);
  // A ring torus about Z: divSection parts round the tube, divSweepPath
  // round the axis; the tube radius is majorRadius times
  // sectionRadiusRatio, which must lie strictly between 0 and 1 (a tube
  // that reaches the axis gives no ring). sectionRotate turns where the
  // tube's divisions start.
  OdResult setTorus(double majorRadius, int32_t divSection, int32_t divSweepPath, double sectionRadiusRatio,
                    double sectionRotate, int32_t level);
  // The wedge of the solid: full height at x = -xLen/2, sloping down to
  // the bottom edge at x = +xLen/2. Each triangular end is one face whose
  // boundary carries the divisions of its three edges; divCap is not used.
  OdResult setWedge(double xLen, double yLen, double zLen, int32_t divLength, int32_t divWidth, int32_t divHeight,
                    int32_t divSlope, int32_t divCap, int32_t level);

  int32_t smoothLevel() const { return m_level; }
  OdResult setSmoothLevel(int32_t level);
  const OdGePoint3dArray& vertices() const { return m_vertices; }
  const OdInt32Array& faceArray() const { return m_faces; }
  int32_t numOfVertices() const { return static_cast<int32_t>(m_vertices.size()); }
  int32_t numOfFaces() const;
  // True when every edge is shared by exactly two faces.
  OdResult isWatertight(bool& watertight) const;
  // The volume the control cage encloses; 0 for a cage that does not
  // close.
  OdResult computeVolume(double& volume) const;
  // The mesh as a solid (a watertight mesh only) or as a surface: one
  // planar facet per face (a face whose corners leave its plane as
  // triangles), sewn together. convertAsSmooth first refines the cage by
  // Catmull-Clark steps to the smoothing level, at least one; optimize
  // merges neighbouring facets of one plane. The new object belongs to the
  // caller (null on failure): eInvalidInput for a mesh without faces or an
  // open one asked for a solid, eGeneralModelingFailure when the facets
  // don't close up.
  OdResult convertToSolid(bool convertAsSmooth, bool optimize, OdDb3dSolid*& solid) const;
  OdResult convertToSurface(bool convertAsSmooth, bool optimize, OdDbSurface*& surface) const;
  // One 3D face per mesh face; a face of more than four corners as a fan
  // of triangles from its first corner, the fan's inner edges hidden.
  OdResult explode(std::vector<OdDbEntity*>& entitySet) const override;

  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdGePoint3dArray m_vertices;
  OdInt32Array m_faces;
  int32_t m_level = 0;
};

// How finely oddbGetObjectMesh facets; zero values take the defaults (a
// surface deviation of a thousandth of the object's extents' diagonal, a
// normal deviation of 0.5 radians).
struct OdDbFaceterSettings {
  double faceterDevSurface = 0;
  double faceterDevNormal = 0;
  double faceterGridRatio = 0;
  double faceterMaxEdgeLength = 0;
  uint16_t faceterMaxGrid = 0;
  uint16_t faceterMinUGrid = 0;
  uint16_t faceterMinVGrid = 0;
  int16_t faceterMeshType = 0;
};

// Per-face data of a faceted object; none is made here.
class OdGiFaceData;

// The faces of a 3D solid, a surface or a region as one mesh: triangles
// facing the way the faces do (out of a solid), with the vertices that
// faces share merged, so a closed solid gives a closed mesh. faceData is
// set to null. eNotApplicable for other objects, eDegenerateGeometry for an
// empty one.
QVODA_API OdResult oddbGetObjectMesh(OdDbObject* object, const OdDbFaceterSettings* settings,
                                     OdGePoint3dArray& vertices, OdInt32Array& faces, OdGiFaceData*& faceData);
