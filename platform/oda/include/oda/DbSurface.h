// A surface: faces of the modeller that bound no volume, kept behind a
// private implementation. The kinds made by sweeping a profile (extruded,
// revolved, swept, lofted, plane and NURBS surfaces) derive from it; the
// base itself holds the planar surfaces made by createFrom.
#pragma once
#include <memory>
#include <vector>

#include "oda/DbEntity.h"
#include "oda/GeKnotVector.h"

class OdDb3dSolid;
class OdDbNurbSurface;

class QVODA_API OdDbSurface : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbSurface);

public:
  OdDbSurface();
  ~OdDbSurface() override;

  // A surface made from the entity: over what it outlines, a planar
  // surface (the corners of a 3D face, trace or 2D solid; a closed planar
  // curve: line segments, arcs, circles, ellipses, splines, polylines of
  // every kind; a region with its holes); a curve, trace or 2D solid with
  // a thickness becomes the extruded surface its outline sweeps along its
  // normal by that thickness; a 3D solid gives its boundary faces. The
  // surface is new and belongs to the caller (surface stays null on
  // failure): eInvalidInput for an entity of another kind, a curve without
  // thickness that is open, not planar or crosses itself, a face whose
  // corners lie in no plane, an empty solid; eGeneralModelingFailure when
  // the modeller fails.
  static OdResult createFrom(const OdDbEntity* fromEntity, OdDbSurface*& surface);

  // The surface (or region) moved off itself by the distance along its
  // faces' normals (the side oddbSurfOffsetMarkers shows; a negative distance
  // goes the other way): a planar face is moved, other faces are offset.
  // The new surface (a plane surface for a region or plane surface) takes
  // the input's properties and belongs to the caller. eInvalidInput for an
  // entity of another kind, an empty one or a zero distance;
  // eGeneralModelingFailure when the modeller fails or the offset would
  // cross itself (a distance beyond a face's radius of curvature).
  static OdResult createOffsetSurface(OdDbEntity* inputSurface, double offsetDistance, OdDbEntity*& offsetSurface);
  // The same, appended to the block that owns the input (which must be in
  // a database: eNoDatabase otherwise). The offset is not kept in step
  // with its input whatever associativeEnabled says.
  static OdResult createOffsetSurface(OdDbEntity* inputSurface, double offsetDistance, bool associativeEnabled,
                                      OdDbObjectId& offsetSurfaceId);
  // A solid made by thickening the faces by the thickness along their
  // normals (a negative one the other way); with bothSides the solid
  // reaches the thickness on each side, twice as thick. The solid is new
  // and belongs to the caller. eInvalidInput for an empty surface or a
  // zero thickness; eThickenSelfIntersects (150) when the modeller can't
  // build it, which includes a thickness beyond a face's radius of
  // curvature, where the offset crosses itself.
  OdResult thicken(double thickness, bool bothSides, OdDb3dSolid*& solid) const;
  // Where the ray from the base point along the direction pierces the
  // faces: for each hit the face (kFaceSubentType, numbered from 1) and the
  // distance from the base along the direction, nearest first. Hits within
  // rayRadius behind the base count (a base on the surface hits at 0).
  // eInvalidInput for an empty surface or a zero direction.
  OdResult rayTest(const OdGePoint3d& rayBasePoint, const OdGeVector3d& rayDir, double rayRadius,
                   OdArray<OdDbSubentId>& subentIds, OdGeDoubleArray& parameters) const;

  bool isNull() const;
  // The area of all faces; eInvalidInput for an empty surface.
  virtual OdResult getArea(double& area) const;
  // One new region per planar face (the caller owns them), appended to
  // regions; eNotApplicable when a face is not planar (nothing appended).
  virtual OdResult convertToRegion(std::vector<OdDbEntity*>& regions) const;
  // One new NURBS surface per face (the caller owns them), appended;
  // eInvalidInput for an empty surface, eGeneralModelingFailure when the
  // modeller can't convert it (nothing appended).
  OdResult convertToNurbSurface(std::vector<OdDbNurbSurface*>& nurbSurfaces) const;
  // A surface of several faces breaks into one surface per face (regions
  // for planar faces); a surface of one face into its boundary curves.
  OdResult explode(std::vector<OdDbEntity*>& entitySet) const override;
  // Imprints the entity on the surface's faces as OdDb3dSolid::imprintEntity
  // does on a solid's.
  OdResult imprintEntity(const OdDbEntity* entity);

  // Booleans with another surface or a solid. Each gives new entities
  // outside the database that the caller owns and leaves both operands as
  // they are; on failure nothing is made. The union and the difference
  // are one new surface (empty when nothing is left); an intersection is a
  // surface per common face, or else the curves where the two cross (none
  // when they don't meet). eInvalidInput for a missing or empty operand.
  OdResult booleanUnion(const OdDbSurface* otherSurface, OdDbSurface*& newSurface) const;
  OdResult booleanSubtract(const OdDbSurface* otherSurface, OdDbSurface*& newSurface) const;
  OdResult booleanSubtract(const OdDb3dSolid* solid, OdDbSurface*& newSurface) const;
  OdResult booleanIntersect(const OdDbSurface* otherSurface, std::vector<OdDbEntity*>& intersectionEntities) const;
  OdResult booleanIntersect(const OdDb3dSolid* solid, std::vector<OdDbEntity*>& intersectionEntities) const;
  // Cuts the surface in two: the part on the side the plane's normal (or
  // the slicing surface's face normals) points to stays, the other comes
  // back as negHalfSurface (null when nothing lies there). A surface of a
  // kind that keeps how it was made (extruded, lofted ...) stays as it was
  // and its kept part comes back as newSurface, a plain surface to take its
  // place; a plain surface is cut in place (newSurface null). Both new
  // surfaces belong to the caller. eSectionMissesObject when the cut
  // leaves nothing on one side; the surface stays as it was on any
  // failure.
  OdResult sliceByPlane(const OdGePlane& plane, OdDbSurface*& negHalfSurface, OdDbSurface*& newSurface);
  OdResult sliceBySurface(const OdDbSurface* slicingSurface, OdDbSurface*& negHalfSurface,
                          OdDbSurface*& newSurface);
  // The curves (lines, arcs, circles, ellipses, splines) where the plane
  // crosses the surface, new and the caller's. eSectionMissesObject (and
  // none) when the plane misses it.
  OdResult getSection(const OdGePlane& plane, std::vector<OdDbEntity*>& sectionCurves) const;
  // What the surface has in common with a solid, region or surface, as
  // the intersections above give it; flags are not used.
  OdResult createInterferenceObjects(std::vector<OdDbEntity*>& interferenceObjects, const OdDbEntity* entity,
                                     unsigned int flags) const;
  // The isolines shown across the surface in u and in v.
  uint16_t uIsolineDensity() const { return m_uIsolines; }
  uint16_t vIsolineDensity() const { return m_vIsolines; }
  OdResult setUIsolineDensity(uint16_t density);
  OdResult setVIsolineDensity(uint16_t density);

  // The plane of a surface whose faces all lie in one; kNonPlanar and
  // eNotApplicable otherwise.
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void list() const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  // The modeller's side, reached by the library's modelling code (derived
  // kinds included) through OdDbShapeAccess.
  struct Shape;
  friend struct OdDbShapeAccess;
  std::unique_ptr<Shape> m_shape;
  uint16_t m_uIsolines = 6;
  uint16_t m_vIsolines = 6;
};

// Where the offset arrows of a surface or region stand: for each face the
// point at the middle of its parameter box and the unit normal there (as
// the face faces), the side a positive offset goes to. eInvalidInput for
// another entity or an empty one.
QVODA_API OdResult oddbSurfOffsetMarkers(const OdDbEntity* entity, OdGePoint3dArray& points,
                                         OdArray<OdGeVector3d>& vectors);
