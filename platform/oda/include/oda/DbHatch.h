// A hatch: boundary loops in the plane of its normal filled with a pattern,
// a solid fill or a gradient.
#pragma once
#include <vector>

#include "oda/DbEntity.h"

// Keeps a hatch's fill settings and boundary loops as one list of rows, which the class expands
// into private members with a getter and a setter each. The small queries below work on those
// members directly, and the filer methods carry the hatch's state to and from a filer. Loops live
// in two separate rows, types and points, so code that replaces one through its setter must keep
// the other in step. Loop getters return copies; changing a copy leaves the hatch as it was.
#define ODDB_HATCH_FIELDS(X)                                                        \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)                          \
  X(double, elevation, setElevation, 0.0)                                           \
  X(bool, associative, setAssociative, false)                                       \
  X(OdDbHatch::HatchStyle, hatchStyle, setHatchStyle, OdDbHatch::kNormal)           \
  X(OdDbHatch::HatchPatternType, patternType, setPatternType, OdDbHatch::kPreDefined) \
  X(OdString, patternNameText, setPatternName, OdString(L"SOLID"))                  \
  X(double, patternScale, setPatternScale, 1.0)                                     \
  X(double, patternAngle, setPatternAngle, 0.0)                                     \
  X(double, patternSpace, setPatternSpace, 1.0)                                     \
  X(bool, patternDouble, setPatternDouble, false)                                   \
  X(OdDbHatch::HatchObjectType, hatchObjectType, setHatchObjectType, OdDbHatch::kHatchObject) \
  X(OdDbHatch::GradientPatternType, gradientType, setGradientType, OdDbHatch::kPreDefinedGradient) \
  X(OdString, gradientNameText, setGradientName, OdString())                        \
  X(double, gradientAngle, setGradientAngle, 0.0)                                   \
  X(bool, getGradientOneColorMode, setGradientOneColorMode, false)                  \
  X(double, getShadeTintValue, setShadeTintValue, 0.0)                              \
  X(double, gradientShift, setGradientShift, 0.0)                                   \
  X(OdGePoint2d, originPoint, setOriginPoint, OdGePoint2d())                        \
  X(std::vector<int32_t>, loopTypes, setLoopTypes, std::vector<int32_t>())          \
  X(std::vector<std::vector<OdGePoint2d>>, loopPoints, setLoopPoints, std::vector<std::vector<OdGePoint2d>>())

class QVODA_API OdDbHatch : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbHatch);

public:
  // Enum fields are filed as their 32-bit numbers and cast back without a range check, so
  // renumbering an enumerator changes the meaning of data already written.
  enum HatchStyle : int32_t { kNormal = 0, kOuter = 1, kIgnore = 2 };
  enum HatchPatternType : int32_t { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  enum HatchObjectType : int32_t { kHatchObject = 0, kGradientObject = 1 };
  enum GradientPatternType : int32_t { kPreDefinedGradient = 0, kUserDefinedGradient = 1 };
  // Values from kExternal up are single bits that can be combined, which is why loop types are
  // held as int32_t: an external polyline loop is 1 | 2 = 3.
  enum HatchLoopType : int32_t { kDefault = 0, kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 0x10 };

  // Must follow the enums, whose names the rows use. The expansion ends in a private section, so
  // public has to be stated again after it.
  ODDB_HATCH_FIELDS(ODDB_DECLARE_FIELD)

public:
  // Points into the member's own text, so it should not be kept across setPatternName or the
  // hatch's lifetime.
  const wchar_t* patternName() const { return m_patternNameText.c_str(); }
  const wchar_t* gradientName() const { return m_gradientNameText.c_str(); }
  // Both tests must hold: a new hatch is solid by its initial values, but setting kUserDefined
  // ends that even while the name is still SOLID. The gradient fields play no part.
  bool isSolidFill() const { return m_patternType == kPreDefined && m_patternNameText.iCompare(L"SOLID") == 0; }
  // Counts point lists only; setLoopTypes alone does not change the result.
  int numLoops() const { return static_cast<int>(m_loopPoints.size()); }
  // A boundary loop of straight edges through the points.
  void appendLoop(int32_t loopType, const std::vector<OdGePoint2d>& points);

  // The stand-in reads no pattern files and computes no hatch lines: no
  // pattern definitions, no hatch lines, and no line data to give.
  int numPatternDefinitions() const { return 0; }
  int numHatchLines() const { return 0; }
  OdResult getHatchLineDataAt(int index, OdGePoint2d& start, OdGePoint2d& end) const;
  // Nor does it decide which loops are holes: eNotImplementedYet.
  OdResult getArea(double& area) const;

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  // Values are filed without names, so reading must match writing in order and type.
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
