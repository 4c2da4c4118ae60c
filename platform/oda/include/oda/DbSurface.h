// A surface: faces of the modeller that bound no volume, kept behind a
// private implementation. The kinds made by sweeping a profile (extruded,
// revolved, swept, lofted, plane and NURBS surfaces) derive from it; the
// base itself holds the planar surfaces made by createFrom.
#pragma once
#include <memory>
#include <vector>

#include "oda/DbEntity.h"

class OdDbNurbSurface;

class QVODA_API OdDbSurface : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbSurface);

public:
  OdDbSurface();
  ~OdDbSurface() override;

  // A planar surface over what the entity outlines: the corners of a 3D
  // face, a closed planar curve (line segments, arcs, circles, ellipses,
  // splines; polylines of every kind), a region with its holes. The surface
  // is new and belongs to the caller (surface stays null on failure):
  // eInvalidInput for an entity of another kind, a curve that is open, not
  // planar or crosses itself, a face whose corners lie in no plane.
  static OdResult createFrom(const OdDbEntity* fromEntity, OdDbSurface*& surface);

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
};
