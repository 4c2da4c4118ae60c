// Preview surfaces along the edges picked for a chamfer or fillet: swept
// surfaces posted to the current space while the edges are picked, built
// from the face normals at straight edges and from the primitive's sizes
// at the circular edges of cones and cylinders.
#pragma once
#include <map>
#include <memory>

#include "edgeedit/EdgeTopology.h"
#include "oda/DbSweepOptions.h"
#include "oda/GePoint3d.h"

class OdDbCurve;
class OdDbLine;

// The preview surfaces by edge; each is in the drawing and open for write.
class CTvCharmerEdgePreview {
public:
  virtual ~CTvCharmerEdgePreview();
  // Erases every surface.
  void reset();
  bool contains(const OdDbFullSubentPath& edge) const { return m_surfaces.count(edge) != 0; }
  // Takes the surface unless the edge has one already.
  void add(const OdDbFullSubentPath& edge, OdDbEntity* surface);

private:
  std::map<OdDbFullSubentPath, OdDbEntity*, LessSubentPath> m_surfaces;
};

// What both builders read of the picked solid, and the steps they share.
class EdgePreviewBuilder {
public:
  virtual ~EdgePreviewBuilder() = default;

  // Reads the vertex centroid, the history node and its class, and the
  // extents of solidId. RTNORM, RTERROR without a centroid, RTNONE when the
  // solid or its extents cannot be read.
  int getSolidPrimitiveHistory();
  // Spheres and tori get no chamfer or fillet here.
  bool isSupportedPrimitive() const;
  void setUpSweepOptions();

  // The surface along a straight edge from the normals of its faces (base
  // face first), or along a circular or elliptical edge of a cone or
  // cylinder primitive. RTNORM with the surface posted.
  virtual int sweepProfileAlongLineEdge(const OdDbLine* edge, const OdArray<OdGeVector3d>& normals,
                                        OdDbEntity*& surface) = 0;
  int sweepProfileAlongCurvedEdge(const OdDbCurve* edge, OdDbEntity*& surface);

  OdDbObjectId solidId;
  OdDbObjectId historyNodeId;
  OdString primitiveClass;
  OdGePoint3d minPoint, maxPoint, centroid;
  double minExtent = 1.0;
  OdDbSweepOptions sweepOptions;

protected:
  virtual OdDbSweepOptions::AlignOption alignment() const = 0;
  virtual int sweepConeEdge(const OdDbCurve* edge, OdDbEntity*& surface) = 0;
  virtual int sweepCylinderEdge(const OdDbCurve* edge, OdDbEntity*& surface) = 0;

  // v made a unit vector pointing to the side of p nearer the centroid.
  OdGeVector3d orientTowardCentroid(OdGeVector3d v, const OdGePoint3d& p) const;
  // Sweeps the profile along the path into a posted surface.
  int sweepAndPost(std::unique_ptr<OdDbEntity> profile, std::unique_ptr<OdDbEntity> path, OdDbEntity*& surface);
};

class CTvChamferPreviewBuilder : public EdgePreviewBuilder {
public:
  CTvChamferPreviewBuilder(const double& distance1, const double& distance2)
      : m_distance1(distance1), m_distance2(distance2) {}
  int sweepProfileAlongLineEdge(const OdDbLine* edge, const OdArray<OdGeVector3d>& normals,
                                OdDbEntity*& surface) override;

protected:
  OdDbSweepOptions::AlignOption alignment() const override { return OdDbSweepOptions::kNoAlignment; }
  int sweepConeEdge(const OdDbCurve* edge, OdDbEntity*& surface) override;
  int sweepCylinderEdge(const OdDbCurve* edge, OdDbEntity*& surface) override;

private:
  const double& m_distance1;
  const double& m_distance2;
};

class CTvFilletPreviewBuilder : public EdgePreviewBuilder {
public:
  explicit CTvFilletPreviewBuilder(const double& radius) : m_radius(radius) { minExtent = 0.0; }
  int sweepProfileAlongLineEdge(const OdDbLine* edge, const OdArray<OdGeVector3d>& normals,
                                OdDbEntity*& surface) override;

protected:
  OdDbSweepOptions::AlignOption alignment() const override {
    return OdDbSweepOptions::kTranslateSweepEntityToPath;
  }
  int sweepConeEdge(const OdDbCurve* edge, OdDbEntity*& surface) override;
  int sweepCylinderEdge(const OdDbCurve* edge, OdDbEntity*& surface) override;

private:
  const double& m_radius;
};

// Adds a surface for every selected edge that has none yet.
int rebuildPreview(const EdgeSelectorState& selector, const OdDbFullSubentPathArray& selectedEdges,
                   EdgePreviewBuilder& builder, CTvCharmerEdgePreview& preview);
