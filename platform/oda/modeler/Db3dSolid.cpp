#include "oda/Db3dSolid.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cwchar>
#include <sstream>

#include "Builtin.h"
#include "oda/DbDatabase.h"

struct OdDb3dSolid::Shape {
  TopoDS_Shape shape;
};

namespace {

OdRxObjectPtr newSolid() {
  return OdRxObjectPtr(new OdDb3dSolid);
}

// The modeller takes rigid motions with a uniform (possibly negative) scale:
// the three axis columns must be orthogonal and of one length.
bool toTrsf(const OdGeMatrix3d& m, gp_Trsf& trsf) {
  const auto& e = m.entry;
  OdGeVector3d columns[3];
  for (int c = 0; c < 3; ++c)
    columns[c] = OdGeVector3d(e[0][c], e[1][c], e[2][c]);
  double scale = columns[0].length();
  if (scale < 1e-12)
    return false;
  for (int c = 0; c < 3; ++c) {
    if (std::fabs(columns[c].length() - scale) > 1e-9 * scale)
      return false;
    if (std::fabs(columns[c].dotProduct(columns[(c + 1) % 3])) > 1e-9 * scale * scale)
      return false;
  }
  try {
    trsf.SetValues(e[0][0], e[0][1], e[0][2], e[0][3], e[1][0], e[1][1], e[1][2], e[1][3], e[2][0], e[2][1],
                   e[2][2], e[2][3]);
  } catch (const Standard_Failure&) {
    return false;
  }
  return true;
}

}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDb3dSolid, OdDbEntity, newSolid, L"AcDb3dSolid", L"3DSOLID")

OdDb3dSolid::OdDb3dSolid() : m_shape(std::make_unique<Shape>()) {}
OdDb3dSolid::~OdDb3dSolid() = default;

bool OdDb3dSolid::isNull() const {
  return m_shape->shape.IsNull();
}

OdResult OdDb3dSolid::createBox(double xLen, double yLen, double zLen) {
  if (!(xLen > 0 && yLen > 0 && zLen > 0))
    return eInvalidInput;
  assertWriteEnabled();
  try {
    BRepPrimAPI_MakeBox maker(gp_Pnt(-xLen / 2, -yLen / 2, -zLen / 2), xLen, yLen, zLen);
    m_shape->shape = maker.Shape();
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  m_primitiveClass = L"AcDbShBox";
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

int OdDb3dSolid::numFaces() const {
  if (isNull())
    return 0;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(m_shape->shape, TopAbs_FACE, faces);
  return faces.Extent();
}

OdResult OdDb3dSolid::getGeomExtents(OdGeExtents3d& extents) const {
  if (isNull())
    return eInvalidExtents;
  Bnd_Box box;
  BRepBndLib::AddOptimal(m_shape->shape, box, false, false);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  extents = OdGeExtents3d(OdGePoint3d(x0, y0, z0), OdGePoint3d(x1, y1, z1));
  return eOk;
}

OdResult OdDb3dSolid::transformBy(const OdGeMatrix3d& transform) {
  gp_Trsf trsf;
  if (!toTrsf(transform, trsf))
    return eInvalidInput;
  assertWriteEnabled();
  if (isNull())
    return eOk;
  try {
    BRepBuilderAPI_Transform moved(m_shape->shape, trsf, true);
    m_shape->shape = moved.Shape();
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  return eOk;
}

void OdDb3dSolid::list() const {
  OdDbEntity::list();
  double volume = 0;
  OdGePoint3d centroid;
  double moments[3], products[3], principal[3], radii[3];
  OdGeVector3d axes[3];
  OdGeExtents3d extents;
  if (getMassProp(volume, centroid, moments, products, principal, axes, radii, extents) != eOk)
    return;
  wchar_t text[512];
  swprintf(text, 512, L"\n  volume %.6f  faces %d  primitive %ls  history %ls", volume, numFaces(),
           m_primitiveClass.isEmpty() ? L"none" : m_primitiveClass.c_str(), m_recordHistory ? L"on" : L"off");
  oddbHostApplicationServices()->print(text);
}

void OdDb3dSolid::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  filer->wrString(m_primitiveClass);
  filer->wrBool(m_recordHistory);
  filer->wrBool(m_showHistory);
  std::ostringstream brep;
  if (!isNull())
    BRepTools::Write(m_shape->shape, brep);
  std::string text = brep.str();
  filer->wrBytes(std::vector<uint8_t>(text.begin(), text.end()));
}

OdResult OdDb3dSolid::dwgInFields(OdDbDwgFiler* filer) {
  OdDbEntity::dwgInFields(filer);
  m_primitiveClass = filer->rdString();
  m_recordHistory = filer->rdBool();
  m_showHistory = filer->rdBool();
  std::vector<uint8_t> bytes = filer->rdBytes();
  m_shape->shape.Nullify();
  if (bytes.empty())
    return eOk;
  std::istringstream brep(std::string(bytes.begin(), bytes.end()));
  try {
    BRep_Builder builder;
    BRepTools::Read(m_shape->shape, brep, builder);
  } catch (const Standard_Failure&) {
    m_shape->shape.Nullify();
    return eFileError;
  }
  return m_shape->shape.IsNull() ? eFileError : eOk;
}
