// Primitive history of 3D solids: what a solid was made as (the kind, its
// sizes and where it was placed since), the history node that stands for it
// in the drawing, and the modeller-history service that reads the records.
#pragma once
#include <cstdint>

#include "oda/DbObject.h"
#include "oda/GeMatrix3d.h"

class OdDb3dSolid;

// The record a solid keeps of the primitive it was made as. The numbers, by
// class name (the run-time class of the history node):
//   "AcDbShBox"      length, width, height
//   "AcDbShWedge"    length, width, height
//   "AcDbShCylinder" x radius, y radius, height, top x radius, top y radius
//   "AcDbShCone"     top/base radius ratio, x radius, y radius, height
//   "AcDbShSphere"   radius
//   "AcDbShTorus"    torus (major) radius, tube (minor) radius
//   "AcDbShPyramid"  outer radius, top outer radius, height (and sides)
//   "AcDbShRevolve"  revolution angle, start angle (placed with its origin
//                    on the axis and its Z axis along it)
// placement takes the primitive from its own frame (centred on the origin)
// to where the solid is now.
struct QVODA_API OdDbShPrimitiveRecord {
  OdString className;  // empty: the solid was not made as a primitive
  int count = 0;
  double numbers[5] = {0, 0, 0, 0, 0};
  int32_t sides = 0;
  OdGeMatrix3d placement;

  bool isEmpty() const { return className.isEmpty(); }
  void dwgOutFields(OdDbDwgFiler* filer) const;
  void dwgInFields(OdDbDwgFiler* filer);
};

// The history node of a primitive solid: a database object owned by the
// solid, of the class that names the primitive. It holds nothing itself;
// the service reads the record from its solid.
class QVODA_API OdDbShHistoryNode : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbShHistoryNode);
};

#define QV_DECLARE_SH_NODE(ClassName)                \
  class QVODA_API ClassName : public OdDbShHistoryNode { \
    ODRX_DECLARE_MEMBERS(ClassName);                 \
  };
QV_DECLARE_SH_NODE(OdDbShBox)
QV_DECLARE_SH_NODE(OdDbShWedge)
QV_DECLARE_SH_NODE(OdDbShCylinder)
QV_DECLARE_SH_NODE(OdDbShCone)
QV_DECLARE_SH_NODE(OdDbShSphere)
QV_DECLARE_SH_NODE(OdDbShTorus)
QV_DECLARE_SH_NODE(OdDbShPyramid)
QV_DECLARE_SH_NODE(OdDbShRevolve)
#undef QV_DECLARE_SH_NODE

// The records the service hands out: the primitive's numbers in the order
// above, then the placement.
struct OdDbShBoxRecord {
  double length, width, height;
  OdGeMatrix3d placement;
};
struct OdDbShCylinderRecord {
  double xRadius, yRadius, height, topXRadius, topYRadius;
  OdGeMatrix3d placement;
};
struct OdDbShConeRecord {
  double topRatio, xRadius, yRadius, height;
  OdGeMatrix3d placement;
};
struct OdDbShSphereRecord {
  double radius;
  OdGeMatrix3d placement;
};
struct OdDbShPyramidRecord {
  double radius, topRadius, height;
  int32_t sides;
  OdGeMatrix3d placement;
};
struct OdDbShWedgeRecord {
  double length, width, height;
  OdGeMatrix3d placement;
};
struct OdDbShTorusRecord {
  double majorRadius, minorRadius;
  OdGeMatrix3d placement;
};

struct OdDbShRevolveRecord {
  double revolveAngle, startAngle;
  OdGePoint3d axisPoint;
  OdGeVector3d axisDirection;  // unit
};

// The host's modeller-history service. Each query takes a history node and
// fills the record when the node stands for a primitive of that kind whose
// solid still holds its record; false otherwise (record untouched).
class QVODA_API OdDbShModelerHistory {
public:
  virtual ~OdDbShModelerHistory() = default;
  virtual bool getBoxData(const OdDbObject* node, OdDbShBoxRecord* record) const;
  virtual bool getCylinderData(const OdDbObject* node, OdDbShCylinderRecord* record) const;
  virtual bool getConeData(const OdDbObject* node, OdDbShConeRecord* record) const;
  virtual bool getSphereData(const OdDbObject* node, OdDbShSphereRecord* record) const;
  virtual bool getPyramidData(const OdDbObject* node, OdDbShPyramidRecord* record) const;
  virtual bool getWedgeData(const OdDbObject* node, OdDbShWedgeRecord* record) const;
  virtual bool getTorusData(const OdDbObject* node, OdDbShTorusRecord* record) const;
  virtual bool getRevolveData(const OdDbObject* node, OdDbShRevolveRecord* record) const;
};

// The id of the solid's history node: made (owned by the solid, in its
// database) the first time it is asked for and kept after. The null id for
// a solid that is not in a database or holds no primitive record.
QVODA_API OdDbObjectId qvdbGetSolidShHistoryNode(const OdDb3dSolid* solid);
// The process's service; it always exists here, whatever create says.
QVODA_API OdDbShModelerHistory* qvdbGetShModelerHistory(bool create);
