#include "oda/Db3dSolid.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <Standard_Failure.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cwchar>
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
  if (!m.isUniScaledOrtho(OdGeTol(1e-9)))
    return false;
  const auto& e = m.entry;
  try {
    trsf.SetValues(e[0][0], e[0][1], e[0][2], e[0][3], e[1][0], e[1][1], e[1][2], e[1][3], e[2][0], e[2][1],
                   e[2][2], e[2][3]);
  } catch (const Standard_Failure&) {
    return false;
  }
  return true;
}

std::wstring recordText(const OdDbShPrimitiveRecord& record) {
  if (record.isEmpty())
    return L"none";
  std::wstring text = record.className.str() + L" (";
  wchar_t number[64];
  for (int i = 0; i < record.count; ++i) {
    swprintf(number, 64, i ? L", %.6f" : L"%.6f", record.numbers[i]);
    text += number;
  }
  if (record.sides > 0)
    text += L", " + std::to_wstring(record.sides) + L" sides";
  OdGePoint3d origin = record.placement.getCsOrigin();
  swprintf(number, 64, L") at (%.6f, %.6f, %.6f)", origin.x, origin.y, origin.z);
  return text + number;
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
  try {
    return BRepCheck_Analyzer(m_shape->shape).IsValid();
  } catch (const Standard_Failure&) {
    return false;
  }
}

OdResult OdDb3dSolid::takeShape(const Shape& made, const OdDbShPrimitiveRecord& record) {
  if (made.shape.IsNull())
    return eGeneralModelingFailure;
  assertWriteEnabled();
  m_shape->shape = made.shape;
  m_shape->traits = made.traits;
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

OdResult OdDb3dSolid::getMassProp(double& volume, OdGePoint3d& centroid, double momInertia[3],
                                  double prodInertia[3], double prinMoments[3], OdGeVector3d prinAxes[3],
                                  double radiiGyration[3], OdGeExtents3d& extents) const {
  if (isNull())
    return eInvalidInput;
  GProp_GProps props;
  BRepGProp::VolumeProperties(m_shape->shape, props);
  volume = props.Mass();
  gp_Pnt centre = props.CentreOfMass();
  centroid.set(centre.X(), centre.Y(), centre.Z());
  gp_Mat inertia = props.MatrixOfInertia();
  for (int i = 0; i < 3; ++i)
    momInertia[i] = inertia.Value(i + 1, i + 1);
  prodInertia[0] = inertia.Value(1, 2);
  prodInertia[1] = inertia.Value(2, 3);
  prodInertia[2] = inertia.Value(1, 3);
  GProp_PrincipalProps principal = props.PrincipalProperties();
  principal.Moments(prinMoments[0], prinMoments[1], prinMoments[2]);
  const gp_Vec axes[3] = {principal.FirstAxisOfInertia(), principal.SecondAxisOfInertia(),
                          principal.ThirdAxisOfInertia()};
  for (int i = 0; i < 3; ++i)
    prinAxes[i] = OdGeVector3d(axes[i].X(), axes[i].Y(), axes[i].Z());
  principal.RadiusOfGyration(radiiGyration[0], radiiGyration[1], radiiGyration[2]);
  return getGeomExtents(extents);
}

OdResult OdDb3dSolid::getGeomExtents(OdGeExtents3d& extents) const {
  return odShapeExtents(m_shape->shape, extents);
}

OdResult OdDb3dSolid::transformBy(const OdGeMatrix3d& transform) {
  gp_Trsf trsf;
  if (!toTrsf(transform, trsf))
    return std::fabs(transform.det()) < 1e-12 ? eInvalidInput : eCannotScaleNonUniformly;
  assertWriteEnabled();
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
  m_shape->shape = moved;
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
  if (getMassProp(volume, centroid, moments, products, principal, axes, radii, extents) != eOk) {
    oddbHostApplicationServices()->print(L"\n  empty solid");
    return;
  }
  wchar_t text[512];
  swprintf(text, 512, L"\n  volume %.6f  faces %d  %ls  recording %ls", volume, numFaces(),
           isValid() ? L"valid" : L"INVALID", m_recordHistory ? L"on" : L"off");
  oddbHostApplicationServices()->print(text);
  oddbHostApplicationServices()->print(OdString(L"\n  history " + recordText(m_primitive)));
  odListSolidSubents(m_shape->shape);
}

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
  const OdResult read = odReadShape(filer, m_shape->shape);
  odReadSubentTraits(filer, m_shape->traits);
  return read;
}
