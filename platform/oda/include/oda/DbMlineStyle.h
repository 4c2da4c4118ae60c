// A multiline style: the look of a multiline's elements and caps.
#pragma once
#include <cmath>
#include <vector>

#include "oda/DbEntity.h"

// An element is spread over three parallel lists: index i in the offsets, colours and linetypes
// describes the same line. The list setters each replace one list alone, so a caller using them
// must keep the three the same length. The angles are in radians and start at M_PI / 2, which is
// 90 degrees.
#define ODDB_MLINE_STYLE_FIELDS(X)                          \
  X(OdString, name, setName, OdString())                    \
  X(OdString, description, setDescription, OdString())      \
  X(double, startAngle, setStartAngle, M_PI / 2)            \
  X(double, endAngle, setEndAngle, M_PI / 2)                \
  X(bool, startInnerArcs, setStartInnerArcs, false)         \
  X(bool, endInnerArcs, setEndInnerArcs, false)             \
  X(bool, startRoundCap, setStartRoundCap, false)           \
  X(bool, endRoundCap, setEndRoundCap, false)               \
  X(bool, startSquareCap, setStartSquareCap, false)         \
  X(bool, endSquareCap, setEndSquareCap, false)             \
  X(OdCmColor, fillColor, setFillColor, OdCmColor(256))     \
  X(bool, filled, setFilled, false)                         \
  X(bool, showMiters, setShowMiters, false)                 \
  X(std::vector<double>, elementOffsets, setElementOffsets, std::vector<double>()) \
  X(std::vector<OdCmColor>, elementColors, setElementColors, std::vector<OdCmColor>()) \
  X(std::vector<OdDbObjectId>, elementLinetypes, setElementLinetypes, std::vector<OdDbObjectId>())

// Derives from OdDbObject, not OdDbEntity: a style is not drawn itself, and multilines refer to it
// by the id in their style field.
class QVODA_API OdDbMlineStyle : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbMlineStyle);
  ODDB_MLINE_STYLE_FIELDS(ODDB_DECLARE_FIELD)

public:
  // Only the offsets are counted, so they decide how many elements there are: three offsets with
  // two colours still give 3, and index 2 then has no colour.
  int numElements() const { return static_cast<int>(m_elementOffsets.size()); }
  // Adds an element; its index.
  int addElement(double offset, const OdCmColor& color, const OdDbObjectId& linetype);

  // OdDbObject::clone() copies through a filer as well, so a new field has to be handled in both
  // of these functions or a copy loses it.
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
