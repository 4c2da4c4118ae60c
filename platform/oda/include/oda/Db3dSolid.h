// A 3D solid: a boundary-represented shape kept by the modeller behind a
// private implementation, with what the drawing library keeps beside it
// (the primitive it was made as, history flags).
#pragma once
#include <memory>

#include "oda/CmColor.h"
#include "oda/DbBoolOperType.h"
#include "oda/DbEntity.h"
#include "oda/DbLoftOptions.h"
#include "oda/DbRevolveOptions.h"
#include "oda/DbSweepOptions.h"
#include "oda/GePlane.h"
#include "oda/ShHistory.h"

class OdDbCurve;
class OdDbRegion;
class OdDbSurface;

class QVODA_API OdDb3dSolid : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDb3dSolid);

public:
  OdDb3dSolid();
  ~OdDb3dSolid() override;

  // The primitives, each centred on the origin and recorded as the solid's
  // primitive (placement identity). A size that is not positive gives
  // eInvalidInput, a modeller failure eGeneralModelingFailure; either way
  // the solid stays as it was.
  //
  // A box with its edges along the axes.
  OdResult createBox(double xLen, double yLen, double zLen);
  // A box cut in half along a slope: the face at x = -xLen/2 stands full
  // height, and the top slopes down to the bottom edge at x = +xLen/2.
  OdResult createWedge(double xLen, double yLen, double zLen);
  // A cone frustum along Z from z = -height/2 (base) to +height/2 (top).
  // The base has half axes xRadius and yRadius along X and Y; the top keeps
  // the base's proportions with half axis topXRadius along X, 0 making an
  // apex. Equal radii make a cylinder ("AcDbShCylinder"), else a cone
  // ("AcDbShCone").
  OdResult createFrustum(double height, double xRadius, double yRadius, double topXRadius);
  OdResult createSphere(double radius);
  // A torus about Z with its path circle in the XY plane. A tube as large
  // as the path radius or larger (an apple), and a negative path radius
  // with a tube larger than its magnitude (a lemon), make the part of the
  // tube's revolution on the positive side of the axis; a negative path
  // radius with a tube no larger than its magnitude leaves nothing
  // (eInvalidInput).
  OdResult createTorus(double majorRadius, double minorRadius);
  // A pyramid of 3 to 32 sides along Z from its base at z = -height/2 to its
  // top at +height/2, with outer radii radius (base) and topRadius (top; 0
  // makes an apex); one base edge faces +X, its midpoint on the X axis.
  OdResult createPyramid(double height, int sides, double radius, double topRadius);
  // The profile (a closed planar curve or a region) moved along the
  // vector, tapered by the options' draft angle (positive draws the
  // outline in). eInvalidInput for another profile or a zero vector,
  // eGeneralModelingFailure when the modeller fails or the taper closes
  // the outline; the solid stays as it was on any failure.
  OdResult createExtrudedSolid(OdDbEntity* sweepEntity, const OdGeVector3d& direction, OdDbSweepOptions& sweepOptions);
  // The closed planar curve, region or planar surface swept along the path
  // curve as the options say: aligned, from the path's start or end,
  // scaled, twisted or banked (only without draft: eNotImplementedYet
  // otherwise). Along a planar path the profile keeps its angle to the
  // path's plane; corners of the path are mitred. A closed path makes a
  // ring. eInvalidInput for a profile that is not a closed planar curve or
  // a path that checkPathCurve refuses, eGeneralModelingFailure when the
  // modeller fails; the solid stays as it was on any failure. The solid
  // keeps no primitive record.
  OdResult createSweptSolid(OdDbEntity* sweepEntity, OdDbEntity* pathEntity, OdDbSweepOptions& sweepOptions);
  // The same with a planar face of the solid sweepEntity as the profile;
  // sweepEntity is not changed.
  OdResult createSweptSolid(OdDbEntity* sweepEntity, const OdDbSubentId& faceSubentId, OdDbEntity* pathEntity,
                            OdDbSweepOptions& sweepOptions);
  // The profile (a closed planar curve, an open curve closed along the axis
  // between its ends on it, a region or planar surface) turned by
  // startAngle about the axis and then swept through revAngle (radians,
  // counter-clockwise about axisDir; a whole turn or more makes a full
  // revolution). The solid records the revolution ("AcDbShRevolve": the
  // two angles, placed on the axis). eInvalidInput for a profile that
  // checkRevolveCurve refuses or that bounds no area, eGeneralModelingFailure
  // when the modeller fails; the solid stays as it was on any failure.
  OdResult createRevolvedSolid(OdDbEntity* revEnt, const OdGePoint3d& axisPnt, const OdGeVector3d& axisDir,
                               double revAngle, double startAngle, const OdDbRevolveOptions& revolveOptions);
  // The loft through closed cross sections in order (a point may stand
  // first or last), guided by the guides or running along the path, as the
  // options shape it (see OdDbLoftedSurface). eInvalidInput for curves that
  // checkLoftCurves refuses, open sections or a closed loft of fewer than
  // three sections, eGeneralModelingFailure when the modeller fails; the
  // solid stays as it was on any failure and keeps no primitive record.
  OdResult createLoftedSolid(const OdArray<OdDbEntity*>& crossSections, const OdArray<OdDbEntity*>& guides,
                             OdDbEntity* path, const OdDbLoftOptions& loftOptions);
  // The solid an entity bounds or sweeps: a surface whose faces close up
  // (sewn into one closed shell), or a closed planar curve, trace or 2D
  // solid with a thickness (its area moved along its normal by that
  // thickness). eInvalidInput for another entity, an open surface or no
  // thickness, eGeneralModelingFailure when the modeller fails; the solid
  // stays as it was on any failure and keeps no primitive record.
  OdResult createFrom(const OdDbEntity* fromEntity);
  // Cuts the solid by the plane: this solid keeps the part on the side the
  // normal points to; with getNegHalfToo the part on the other side comes
  // back as a new solid (the caller owns it). A plane that misses the
  // solid leaves it whole and gives no other half. Both lose the primitive
  // record.
  OdResult getSlice(const OdGePlane& plane, bool getNegHalfToo, OdDb3dSolid*& negHalfSolid);
  // The same cut by a surface: this solid keeps the part on the side the
  // surface's face normals point to. eSectionMissesObject when the surface
  // does not divide the solid; the solid stays as it was on any failure.
  OdResult getSlice(const OdDbSurface* surface, bool getNegHalfToo, OdDb3dSolid*& negHalfSolid);
  // Where the plane cuts the solid, as a new region the caller owns.
  // eSectionMissesObject (and no region) when the plane misses the solid.
  OdResult getSection(const OdGePlane& plane, OdDbRegion*& sectionRegion) const;
  // Where the entity (a curve, region, surface, solid, 3D face, 2D solid
  // or trace) meets the solid's faces becomes new edges of them, splitting
  // faces where the new edges close an area. eNoIntersections when it
  // meets nothing, eInvalidInput for another entity or an empty solid,
  // eGeneralModelingFailure when the modeller fails; the solid stays as it
  // was on any failure and loses its primitive record on success.
  OdResult imprintEntity(const OdDbEntity* entity);
  bool isNull() const;
  // The modeller's check of topology and geometry passes.
  bool isValid() const;

  bool recordHistory() const { return m_recordHistory; }
  OdResult setRecordHistory(bool record);
  bool showHistory() const { return m_showHistory; }
  OdResult setShowHistory(bool show);
  // The run-time class name of the primitive the solid was made as
  // ("AcDbShBox"), empty when it was made otherwise.
  const OdString& primitiveClassName() const { return m_primitive.className; }
  const OdDbShPrimitiveRecord& primitiveRecord() const { return m_primitive; }

  // eInvalidInput for an empty solid.
  OdResult getMassProp(double& volume, OdGePoint3d& centroid, double momInertia[3], double prodInertia[3],
                       double prinMoments[3], OdGeVector3d prinAxes[3], double radiiGyration[3],
                       OdGeExtents3d& extents) const;
  // Faces and edges are numbered from 1 in the modeller's order of the
  // shape's sub-shapes: the numbers stay as long as the shape does (filing
  // keeps them) and change only when the shape itself changes.
  int numFaces() const;
  int numEdges() const;
  // A face as a region (planar) or surface, an edge as a curve (line, arc,
  // circle, ellipse or spline), placed where the solid has them.
  OdDbEntity* subentPtr(const OdDbFullSubentPath& path) const override;
  // Graphics markers: edge i is drawn with 4i + 2, face i with 4i + 1. A
  // face's markers are its own and then its edges' as its loops run;
  // the faces at an edge's marker are the faces that edge bounds, the one
  // nearest the pick point first (ties by number).
  OdResult getGsMarkersAtSubentPath(const OdDbFullSubentPath& path, OdGsMarkerArray& markers) const override;
  OdResult getSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker marker, const OdGePoint3d& pickPoint,
                                    const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& paths,
                                    const OdDbObjectIdArray* entAndInsertStack = nullptr) const override;
  // Bevels the edges (by number) by distance1 on the base face and
  // distance2 on the other face at each edge; every edge must bound the
  // base face. Rounds the edges with their radii (the setbacks are
  // accepted and not used). eInvalidInput for edges, faces or sizes that
  // do not fit, eGeneralModelingFailure when the modeller cannot build the
  // result; the solid stays as it was on any failure and loses its
  // primitive record on success.
  OdResult chamferEdges(const OdArray<OdDbSubentId*>& edgeSubentIds, const OdDbSubentId& baseFaceSubentId,
                        double distance1, double distance2);
  OdResult filletEdges(const OdArray<OdDbSubentId*>& edgeSubentIds, const OdArray<double>& radius,
                       const OdArray<double>& startSetback, const OdArray<double>& endSetback);

  // Editing faces, edges and the body in place. Faces are given by their
  // numbers (kFaceSubentType); an unknown number or another kind gives
  // eInvalidInput. Every edit works on a copy: when the modeller fails
  // (eGeneralModelingFailure) or the result would not be a valid solid,
  // the solid stays exactly as it was. A successful edit drops the
  // primitive record, renumbers faces and edges, and keeps the colours and
  // materials of faces and edges on what the modeller made of them.
  //
  // The faces taken away and the gap closed by extending their neighbours.
  OdResult removeFaces(const OdArray<OdDbSubentId*>& faceSubentIds);
  // The faces moved along their outward normals (negative: inwards).
  OdResult offsetFaces(const OdArray<OdDbSubentId*>& faceSubentIds, double offsetDistance);
  // Planar faces pushed out along their normals by height (negative cuts
  // in), the sides drawn in by the taper angle (radians).
  OdResult extrudeFaces(const OdArray<OdDbSubentId*>& faceSubentIds, double height, double taper);
  // Planar faces swept along the path curve and added to the solid.
  OdResult extrudeFacesAlongPath(const OdArray<OdDbSubentId*>& faceSubentIds, const OdDbCurve* path);
  // The faces tilted by draftAngle (radians; positive tilts them inwards)
  // from draftVector, turning about their lines through the plane at
  // basePoint normal to draftVector.
  OdResult taperFaces(const OdArray<OdDbSubentId*>& faceSubentIds, const OdGePoint3d& basePoint,
                      const OdGeVector3d& draftVector, double draftAngle);
  // The faces moved by the transform, as far as the modeller can rebuild
  // that, their neighbours following:
  // - a translation moves each planar face along its own normal by the
  //   translation's part along that normal (a motion within a face's plane
  //   leaves the face's plane, and so the solid, as it was);
  // - a rotation (below a right angle) about an axis that lies in the plane
  //   of every face tilts each face about that axis.
  // Anything else gives eNotImplementedYet and changes nothing: faces that
  // are not planar, other axes, scales, mirrors, screw motions, and a
  // translation that moves no face off its plane.
  OdResult transformFaces(const OdArray<OdDbSubentId*>& faceSubentIds, const OdGeMatrix3d& matrix);
  // A new region (planar face) or surface, or a new curve of the edge,
  // outside any database; the caller owns it. eInvalidInput for an unknown
  // sub-entity.
  OdResult copyFace(const OdDbSubentId& faceSubentId, OdDbEntity*& newEntity) const;
  OdResult copyEdge(const OdDbSubentId& edgeSubentId, OdDbEntity*& newEntity) const;
  // Colours and materials of single faces and edges; unset ones follow the
  // solid (ByLayer colour, null material id).
  OdResult setSubentColor(const OdDbSubentId& subentId, const OdCmColor& color);
  OdResult getSubentColor(const OdDbSubentId& subentId, OdCmColor& color) const;
  OdResult setSubentMaterial(const OdDbSubentId& subentId, const OdDbObjectId& materialId);
  OdResult getSubentMaterial(const OdDbSubentId& subentId, OdDbObjectId& materialId) const;
  // Faces and edges that lie on the same surface or curve merged.
  OdResult cleanBody();
  // A solid of several disjoint lumps keeps the first; the others come back
  // as new solids outside any database (the caller owns them) in the
  // modeller's order. A solid of one lump stays and gives an empty list.
  OdResult separateBody(OdArray<OdDb3dSolid*>& newSolids);
  // A hollow solid whose walls are offsetDistance thick (negative: walls
  // inside the old boundary), the given faces left open.
  OdResult shellBody(const OdArray<OdDbSubentId*>& faceSubentIds, double offsetDistance);

  // Unites, intersects or subtracts the other solid into this one. On eOk
  // this solid holds the result (empty when nothing is left) and the other
  // solid is used up (empty, ready to be erased); on any failure both stay
  // as they were. eInvalidInput for a missing or empty operand or the
  // solid itself.
  OdResult booleanOper(OdDb::BoolOperType operation, OdDb3dSolid* solid);
  // Whether the two solids share volume (touching faces share none); with
  // createNewSolid the common part comes back as a new solid that the
  // caller owns (null when they don't interfere).
  OdResult checkInterference(const OdDb3dSolid* otherSolid, bool createNewSolid, bool& solidsInterfere,
                             OdDb3dSolid*& commonVolumeSolid) const;
  // The area of the solid's faces; eInvalidInput for an empty solid.
  OdResult getArea(double& area) const;

  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  // Rigid motions and uniform scales, mirrors included; the primitive
  // record's placement follows. eInvalidInput for a singular or non-uniform
  // transform.
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void list() const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  struct Shape;
  friend OdDbObjectId qvdbGetSolidShHistoryNode(const OdDb3dSolid* solid);
  friend struct OdDbSolidShapeAccess;
  OdResult takeShape(const Shape& made, const OdDbShPrimitiveRecord& record);

  std::unique_ptr<Shape> m_shape;
  OdDbShPrimitiveRecord m_primitive;
  // Made on demand by the history service; not a change of the solid.
  mutable OdDbObjectId m_historyNode;
  bool m_recordHistory = false;
  bool m_showHistory = false;
};
