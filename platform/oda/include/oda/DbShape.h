// A shape of a shape font, placed like a text.
#pragma once
#include "oda/DbEntity.h"

// Each row gives a type, a field name, its setter and its default, and OdDbShape expands the table
// to declare them. Size and width factor start at 1.0, the other numbers at 0.
#define ODDB_SHAPE_FIELDS(X)                                \
  X(OdGePoint3d, position, setPosition, OdGePoint3d())      \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)  \
  X(OdString, name, setName, OdString())                    \
  X(int16_t, shapeNumber, setShapeNumber, 0)                \
  X(OdDbObjectId, styleId, setStyleId, OdDbObjectId())      \
  X(double, size, setSize, 1.0)                             \
  X(double, rotation, setRotation, 0.0)                     \
  X(double, widthFactor, setWidthFactor, 1.0)               \
  X(double, oblique, setOblique, 0.0)                       \
  X(double, thickness, setThickness, 0.0)

class QVODA_API OdDbShape : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbShape);
  ODDB_SHAPE_FIELDS(ODDB_DECLARE_FIELD)

public:
  // A filer is read in sequence, so dwgInFields must take the fields in the order written here.
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
