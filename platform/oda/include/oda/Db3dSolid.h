// A 3D solid: a boundary-represented shape kept by the modeller behind a
// private implementation, with what the drawing library keeps beside it
// (the primitive it was made as, history flags).
#pragma once
#include <memory>

#include "oda/DbBoolOperType.h"
#include "oda/DbEntity.h"
#include "oda/DbRevolveOptions.h"
#include "oda/DbSweepOptions.h"
#include "oda/GePlane.h"
#include "oda/ShHistory.h"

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
  // The closed planar curve swept along the path curve as the options say
  // (only without draft: eNotImplementedYet otherwise). Along a planar
  // path the profile keeps its angle to the path's plane; corners of the
  // path are mitred. A closed path makes a ring. eInvalidInput for a
  // profile that is not a closed planar curve or a path that checkPathCurve
  // refuses; the solid stays as it was on any failure. The solid keeps no
  // primitive record.
  OdResult createSweptSolid(OdDbEntity* sweepEntity, OdDbEntity* pathEntity, OdDbSweepOptions& sweepOptions);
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
  // Cuts the solid by the plane: this solid keeps the part on the side the
  // normal points to; with getNegHalfToo the part on the other side comes
  // back as a new solid (null when there is none; the caller owns it). A
  // solid entirely on the other side becomes empty. Both lose the primitive
  // record.
  OdResult getSlice(const OdGePlane& plane, bool getNegHalfToo, OdDb3dSolid*& negHalfSolid);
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
  friend struct OdDbSolidFaceter;
  friend struct OdDbSolidShapeAccess;
  OdResult takeShape(const Shape& made, const OdDbShPrimitiveRecord& record);

  std::unique_ptr<Shape> m_shape;
  OdDbShPrimitiveRecord m_primitive;
  // Made on demand by the history service; not a change of the solid.
  mutable OdDbObjectId m_historyNode;
  bool m_recordHistory = false;
  bool m_showHistory = false;
};
