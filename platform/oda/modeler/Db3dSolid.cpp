/*
 * Keeps a solid as a kernel shape together with its subentity traits, the record of the primitive
 * it came from and a store of measured results. Validity, mass properties and extents are worked
 * out on first request and kept in the measures; whatever replaces the shape replaces or resets
 * them too, or old results would be reported for the new shape. Calls into the kernel go through
 * kernelValue, kernelCall or guardedShape, which turn a failure into a fallback value or a status.
 * Writing and reading go through the fields in the same order.
 */
#include "oda/Db3dSolid.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <initializer_list>
#include <string>

#include "Builtin.h"
#include "KernelGuard.h"
#include "ShapeFiling.h"
#include "SolidShape.h"
#include "oda/DbDatabase.h"

namespace {

OdRxObjectPtr newSolid() {
  return OdRxObjectPtr(new OdDb3dSolid);
}

// The modeller takes rigid motions with a uniform (possibly negative) scale.
bool toTrsf(const OdGeMatrix3d& m, gp_Trsf& trsf) {
  // Stretching along one axis or shearing fails this test; a mirror passes.
  if (!m.isUniScaledOrtho(OdGeTol(1e-9)))
    return false;
  const auto& e = m.entry;
  return qvoda::kernelValue(false, [&] {
    // Only the upper three rows are handed over, as a gp_Trsf has no fourth.
    trsf.SetValues(e[0][0], e[0][1], e[0][2], e[0][3], e[1][0], e[1][1], e[1][2], e[1][3], e[2][0], e[2][1],
                   e[2][2], e[2][3]);
    return true;
  });
}

// Two numbers 1 and 2 with 6 sides read "(1.000000, 2.000000, 6 sides) at" and the origin of the
// placement; the bracket opened after the class name is closed by the last format string.
std::wstring recordText(const OdDbShPrimitiveRecord& record) {
  if (record.isEmpty())
    return L"none";
  std::wstring text = record.className.str() + L" (";
  for (int i = 0; i < record.count; ++i)
    text += OdString().format(i ? L", %.6f" : L"%.6f", record.numbers[i]).str();
  if (record.sides > 0)
    text += L", " + std::to_wstring(record.sides) + L" sides";
  OdGePoint3d origin = record.placement.getCsOrigin();
  return text + OdString().format(L") at (%.6f, %.6f, %.6f)", origin.x, origin.y, origin.z).str();
}

bool allFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v))
      return false;
  return true;
}

}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDb3dSolid, OdDbEntity, newSolid, L"AcDb3dSolid", L"3DSOLID")

OdDb3dSolid::OdDb3dSolid() : m_shape(std::make_unique<Shape>()) {}
OdDb3dSolid::~OdDb3dSolid() = default;

bool OdDb3dSolid::isNull() const {
  return m_shape->shape.IsNull();
}

bool OdDb3dSolid::isValid() const {
  if (isNull())
    return false;
  // The shape is held by pointer, so this const method can still store what it finds.
  OdDbShapeMeasures& measures = m_shape->measures.of(m_shape->shape);
  if (!measures.valid) {
    // A check the kernel broke off (-1) says nothing about the shape.
    const int checked =
        qvoda::kernelValue(-1, [&] { return BRepCheck_Analyzer(m_shape->shape).IsValid() == Standard_True ? 1 : 0; });
    // Nothing is stored in this case, so the next call checks again instead of repeating a verdict
    // that was never reached.
    if (checked < 0)
      return false;
    measures.valid = checked == 1;
  }
  return *measures.valid;
}

// The measures come along with the shape, so results already worked out for it are not computed
// twice. A null shape is refused before anything changes.
OdResult OdDb3dSolid::takeShape(const Shape& made, const OdDbShPrimitiveRecord& record) {
  if (made.shape.IsNull())
    return eGeneralModelingFailure;
  assertWriteEnabled();
  m_shape->shape = made.shape;
  m_shape->traits = made.traits;
  m_shape->measures = made.measures;
  m_primitive = record;
  return eOk;
}

OdResult OdDb3dSolid::setRecordHistory(bool record) {
  assertWriteEnabled();
  m_recordHistory = record;
  return eOk;
}

OdResult OdDb3dSolid::setShowHistory(bool show) {
  assertWriteEnabled();
  m_showHistory = show;
  return eOk;
}

namespace {

OdResult measureMass(const TopoDS_Shape& shape, OdDbSolidMassProps& mass) {
  return qvoda::kernelCall([&] {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    // The kernel assumes a density of 1, so mass and volume are the same number.
    mass.volume = props.Mass();
    gp_Pnt centre = props.CentreOfMass();
    mass.centroid.set(centre.X(), centre.Y(), centre.Z());
    // The kernel's tensor is taken about the centroid with the products
    // negated; callers want moments about the world axes through the origin
    // and products as the plain integrals of xy, yz and zx.
    gp_Mat inertia = props.MatrixOfInertia();
    // Parallel axis theorem: each moment grows by the volume times the squared distance of the
    // centroid from that axis. For a unit cube with one corner at the origin, 1/6 + 1 * (0.25 +
    // 0.25) = 2/3.
    const double c[3] = {centre.X(), centre.Y(), centre.Z()};
    for (int i = 0; i < 3; ++i) {
      const double j = c[(i + 1) % 3], k = c[(i + 2) % 3];
      mass.momInertia[i] = inertia.Value(i + 1, i + 1) + mass.volume * (j * j + k * k);
    }
    // Subtracting undoes the kernel's negated sign. The same cube gives 1 * 0.5 * 0.5 - 0 = 0.25.
    // The order is xy, yz, zx, so the last one reads element (1, 3).
    mass.prodInertia[0] = mass.volume * c[0] * c[1] - inertia.Value(1, 2);
    mass.prodInertia[1] = mass.volume * c[1] * c[2] - inertia.Value(2, 3);
    mass.prodInertia[2] = mass.volume * c[2] * c[0] - inertia.Value(1, 3);
    GProp_PrincipalProps principal = props.PrincipalProperties();
    // Principal moments and axes stay about the centroid, unlike momInertia above.
    principal.Moments(mass.prinMoments[0], mass.prinMoments[1], mass.prinMoments[2]);
    const gp_Vec axes[3] = {principal.FirstAxisOfInertia(), principal.SecondAxisOfInertia(),
                            principal.ThirdAxisOfInertia()};
    for (int i = 0; i < 3; ++i)
      mass.prinAxes[i] = OdGeVector3d(axes[i].X(), axes[i].Y(), axes[i].Z());
    // Taken from the moments about the world axes: sqrt(2/3), about 0.816, for the unit cube. A
    // volume that is not positive gives 0 and is never divided by.
    for (int i = 0; i < 3; ++i)
      mass.radiiGyration[i] = mass.volume > 0 ? std::sqrt(mass.momInertia[i] / mass.volume) : 0;
    // A solid too large for its moments to be numbers has no properties.
    if (!allFinite({mass.volume, mass.centroid.x, mass.centroid.y, mass.centroid.z, mass.momInertia[0],
                    mass.momInertia[1], mass.momInertia[2], mass.prodInertia[0], mass.prodInertia[1],
                    mass.prodInertia[2], mass.prinMoments[0], mass.prinMoments[1], mass.prinMoments[2],
                    mass.radiiGyration[0], mass.radiiGyration[1], mass.radiiGyration[2]}))
      return eGeneralModelingFailure;
    return eOk;
  });
}

}  // namespace

// The output arguments are written only after everything has been measured, so a failure leaves
// them untouched.
OdResult OdDb3dSolid::getMassProp(double& volume, OdGePoint3d& centroid, double momInertia[3],
                                  double prodInertia[3], double prinMoments[3], OdGeVector3d prinAxes[3],
                                  double radiiGyration[3], OdGeExtents3d& extents) const {
  if (isNull())
    return eInvalidInput;
  OdDbShapeMeasures& measures = m_shape->measures.of(m_shape->shape);
  if (!measures.mass) {
    OdDbSolidMassProps mass;
    OdResult measured = measureMass(m_shape->shape, mass);
    // The extents are part of the stored set, which is kept only when both measurements succeed;
    // half a result never reaches the store.
    if (measured == eOk)
      measured = getGeomExtents(mass.extents);
    if (measured != eOk)
      return measured;
    measures.mass = mass;
  }
  const OdDbSolidMassProps& mass = *measures.mass;
  volume = mass.volume;
  centroid = mass.centroid;
  for (int i = 0; i < 3; ++i) {
    momInertia[i] = mass.momInertia[i];
    prodInertia[i] = mass.prodInertia[i];
    prinMoments[i] = mass.prinMoments[i];
    prinAxes[i] = mass.prinAxes[i];
    radiiGyration[i] = mass.radiiGyration[i];
  }
  extents = mass.extents;
  return eOk;
}

// A failed measurement is not stored, so a later call tries again.
OdResult OdDb3dSolid::getGeomExtents(OdGeExtents3d& extents) const {
  OdDbShapeMeasures& measures = m_shape->measures.of(m_shape->shape);
  if (!measures.extents) {
    OdGeExtents3d measured;
    const OdResult status = odShapeExtents(m_shape->shape, measured);
    if (status != eOk)
      return status;
    measures.extents = measured;
  }
  extents = *measures.extents;
  return eOk;
}

OdResult OdDb3dSolid::transformBy(const OdGeMatrix3d& transform) {
  gp_Trsf trsf;
  // Tells the two refusals apart: flattening onto a plane has determinant 0 and is invalid input,
  // while scaling by 2, 1, 1 has determinant 2 and is merely not uniform.
  if (!toTrsf(transform, trsf))
    return std::fabs(transform.det()) < 1e-12 ? eInvalidInput : eCannotScaleNonUniformly;
  assertWriteEnabled();
  // An empty solid accepts any transform that passed the test, with nothing to move.
  if (isNull())
    return eOk;
  TopoDS_Shape moved;
  // A rigid motion only moves the shape's location; a scale or a mirror
  // rebuilds it, and the rebuilt shape must check valid.
  const OdResult result = qvoda::guardedShape(
      [&] {
        BRepBuilderAPI_Transform algorithm(m_shape->shape, trsf, false);
        return qvoda::doneShape(algorithm);
      },
      moved);
  if (result != eOk)
    return result;
  // The old shape stays in place until the new one has succeeded. The measures go because volume,
  // centroid and extents described the old one.
  m_shape->shape = moved;
  m_shape->measures = OdDbShapeMeasures();
  m_shape->noteChecked();
  // Multiplying from the left applies the transform after the placement already recorded, so the
  // record follows the solid.
  m_primitive.placement.preMultBy(transform);
  return eOk;
}

void OdDb3dSolid::list() const {
  OdDbEntity::list();
  double volume = 0;
  OdGePoint3d centroid;
  double moments[3], products[3], principal[3], radii[3];
  OdGeVector3d axes[3];
  OdGeExtents3d extents;
  // Tested first because getMassProp refuses a null shape, and an empty solid should not be listed
  // as one without mass properties.
  if (isNull()) {
    oddbHostApplicationServices()->print(L"\n  empty solid");
    return;
  }
  if (getMassProp(volume, centroid, moments, products, principal, axes, radii, extents) != eOk) {
    oddbHostApplicationServices()->print(L"\n  no mass properties");
    return;
  }
  oddbHostApplicationServices()->print(OdString().format(L"\n  volume %.6f  faces %d  %ls  recording %ls", volume,
                                                         numFaces(), isValid() ? L"valid" : L"INVALID",
                                                         m_recordHistory ? L"on" : L"off"));
  oddbHostApplicationServices()->print(OdString(L"\n  history " + recordText(m_primitive)));
  odListSolidSubents(m_shape->shape);
}

// dwgInFields reads in exactly this order; a field added here must be added there at the same
// place.
void OdDb3dSolid::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  m_primitive.dwgOutFields(filer);
  filer->wrSoftPointerId(m_historyNode);
  filer->wrBool(m_recordHistory);
  filer->wrBool(m_showHistory);
  odWriteShape(filer, m_shape->shape);
  odWriteSubentTraits(filer, m_shape->traits);
}

OdResult OdDb3dSolid::dwgInFields(OdDbDwgFiler* filer) {
  OdDbEntity::dwgInFields(filer);
  m_primitive.dwgInFields(filer);
  m_historyNode = filer->rdSoftPointerId();
  m_recordHistory = filer->rdBool();
  m_showHistory = filer->rdBool();
  // The status is kept until the end, so the traits are still read after a shape that failed. The
  // measures belonged to the shape held before.
  const OdResult read = odReadShape(filer, m_shape->shape);
  m_shape->measures = OdDbShapeMeasures();
  odReadSubentTraits(filer, m_shape->traits);
  return read;
}
