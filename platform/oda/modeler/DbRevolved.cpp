// Solids and surfaces revolved from profiles, and the check of a profile
// against its axis.
#include <cwchar>

#include "Builtin.h"
#include "CurveGeometry.h"
#include "Revolution.h"
#include "ShapeAccess.h"
#include "SolidShape.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbFiler.h"
#include "oda/DbRevolvedSurface.h"

namespace {

// The axis and the profile as the modeller sees them, once the profile
// passed the check.
OdResult checkedProfile(OdDbEntity* revEnt, const OdGePoint3d& point, const OdGeVector3d& direction, gp_Ax1& axis,
                        qvoda::RevolveProfile& profile) {
  // A zero vector has no direction, and gp_Dir cannot be built from one, so it is turned away
  // before the axis is made.
  if (direction.isZeroLength())
    return eInvalidInput;
  axis = gp_Ax1(qvoda::toPnt(point), qvoda::toDir(direction));
  return qvoda::revolveProfileOf(revEnt, axis, profile);
}

}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbRevolvedSurface, OdDbSurface, odNewBuiltin<OdDbRevolvedSurface>,
                           L"AcDbRevolvedSurface", L"REVOLVEDSURFACE")

OdResult OdDbRevolveOptions::checkRevolveCurve(OdDbEntity* revEnt, const OdGePoint3d& axisPnt,
                                               const OdGeVector3d& axisDir, bool& closed, bool& endPointsOnAxis,
                                               bool& planar, bool) const {
  // The flags are copied out only after the profile passed, so a failure leaves the caller's
  // variables alone. The result of the check is returned as it came, whereas the two create
  // methods turn it into eInvalidInput.
  gp_Ax1 axis;
  qvoda::RevolveProfile profile;
  OdResult result = checkedProfile(revEnt, axisPnt, axisDir, axis, profile);
  if (result != eOk)
    return result;
  closed = profile.closed;
  endPointsOnAxis = profile.endsOnAxis;
  planar = profile.planar;
  return eOk;
}

OdResult OdDb3dSolid::createRevolvedSolid(OdDbEntity* revEnt, const OdGePoint3d& axisPnt,
                                          const OdGeVector3d& axisDir, double revAngle, double startAngle,
                                          const OdDbRevolveOptions&) {
  gp_Ax1 axis;
  qvoda::RevolveProfile profile;
  if (checkedProfile(revEnt, axisPnt, axisDir, axis, profile) != eOk)
    return eInvalidInput;
  // The shape is built in a local holder and handed over at the end, so a failed revolution leaves
  // the solid with the shape it had.
  Shape made;
  OdResult result = qvoda::revolveShape(qvoda::solidProfile(profile), axis, revAngle, startAngle, true, made.shape);
  if (result != eOk)
    return result;
  // This belongs before takeShape, because it acts on the holder that is handed over there.
  made.noteChecked();
  OdDbShPrimitiveRecord record;
  record.className = L"AcDbShRevolve";
  record.count = 2;
  // The numbers are stored revolve angle first, start angle second. Whoever reads the record has
  // to keep that order.
  record.numbers[0] = revAngle;
  record.numbers[1] = startAngle;
  // The placement has its z along the axis, x perpendicular to it and y = z x x, which makes it
  // right-handed. For an axis (0,0,2) whose perpendicular is (1,0,0), z is (0,0,1) and y is
  // (0,1,0). The perpendicular is normalized because the axis may have any length.
  record.placement.setCoordSystem(axisPnt, axisDir.perpVector().normal(),
                                  axisDir.normal().crossProduct(axisDir.perpVector().normal()), axisDir.normal());
  return takeShape(made, record);
}

OdResult OdDbRevolvedSurface::createRevolvedSurface(OdDbEntity* revEnt, const OdGePoint3d& axisPnt,
                                                    const OdGeVector3d& axisDir, double revAngle, double startAngle,
                                                    const OdDbRevolveOptions&) {
  gp_Ax1 axis;
  qvoda::RevolveProfile profile;
  if (checkedProfile(revEnt, axisPnt, axisDir, axis, profile) != eOk)
    return eInvalidInput;
  TopoDS_Shape made;
  OdResult result = qvoda::revolveShape(qvoda::surfaceProfile(profile), axis, revAngle, startAngle, false, made);
  if (result != eOk)
    return result;
  // Only a finished shape gets this far. The shape and the four values that describe it change
  // together, so they stay in step. The axis vector is kept at the length the caller gave.
  assertWriteEnabled();
  OdDbShapeAccess::setShape(*this, made);
  m_axisPnt = axisPnt;
  m_axisVec = axisDir;
  m_revolveAngle = revAngle;
  m_startAngle = startAngle;
  return eOk;
}

OdResult OdDbRevolvedSurface::transformBy(const OdGeMatrix3d& transform) {
  // The base class moves the shape first. If it refuses the matrix, the axis stays put too and
  // still matches the shape.
  OdResult result = OdDbSurface::transformBy(transform);
  if (result != eOk)
    return result;
  m_axisPnt.transformBy(transform);
  m_axisVec.transformBy(transform);
  return eOk;
}

void OdDbRevolvedSurface::list() const {
  OdDbSurface::list();
  qvoda::listPoint(L"axis point", m_axisPnt);
  qvoda::listVector(L"axis direction", m_axisVec);
  qvoda::listValue(L"revolve angle", m_revolveAngle);
  qvoda::listValue(L"start angle", m_startAngle);
}

// The base fields come first, then point, vector, revolve angle and start angle. dwgInFields reads
// them back in the same sequence.
void OdDbRevolvedSurface::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbSurface::dwgOutFields(filer);
  filer->wrPoint3d(m_axisPnt);
  filer->wrVector3d(m_axisVec);
  filer->wrDouble(m_revolveAngle);
  filer->wrDouble(m_startAngle);
}

OdResult OdDbRevolvedSurface::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbSurface::dwgInFields(filer);
  // After a failed base read the four values keep what they held, and nothing more is taken from
  // the filer.
  if (result != eOk)
    return result;
  m_axisPnt = filer->rdPoint3d();
  m_axisVec = filer->rdVector3d();
  m_revolveAngle = filer->rdDouble();
  m_startAngle = filer->rdDouble();
  return eOk;
}
