// A visual style: how a viewport shows faces, edges and lighting. A drawing
// keeps its styles by name in the "ACAD_VISUALSTYLE" dictionary, which a
// new drawing fills with the built-in styles (odBuiltinVisualStyleNames).
#pragma once
#include <vector>

#include "oda/DbFields.h"
#include "oda/DbObject.h"

namespace OdGiVisualStyle {
enum Type : int32_t {
  kFlat = 0, kFlatWithEdges = 1, kGouraud = 2, kGouraudWithEdges = 3, k2DWireframe = 4, k3DWireframe = 5,
  kHidden = 6, kBasic = 7, kRealistic = 8, kConceptual = 9, kCustom = 10, kShadesOfGray = 23, kSketchy = 24,
  kXRay = 25, kShadedWithEdges = 26, kShaded = 27
};
}

#define ODDB_VISUAL_STYLE_FIELDS(X)                                              \
  X(OdString, name, setName, OdString())                                         \
  X(OdString, description, setDescription, OdString())                           \
  X(OdGiVisualStyle::Type, type, setType, OdGiVisualStyle::kCustom)              \
  X(bool, isInternalUseOnly, setInternalUseOnly, false)                          \
  X(std::vector<int32_t>, traitProperties, setTraitProperties, std::vector<int32_t>()) \
  X(std::vector<double>, traitValues, setTraitValues, std::vector<double>())

class QVODA_API OdDbVisualStyle : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbVisualStyle);
  ODDB_VISUAL_STYLE_FIELDS(ODDB_DECLARE_FIELD)

public:
  // Properties of the traits the styles here set.
  enum Property : int32_t { kFaceLightingModel = 1, kFaceOpacity = 7, kEdgeModel = 14, kEdgeStyles = 15,
                            kEdgeJitterAmount = 25, kDisplayShadowType = 36 };
  // The trait's value; false (value untouched) when the style has none.
  bool trait(int32_t property, double& value) const;
  void setTrait(int32_t property, double value);

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};

// The names of the styles a new drawing holds, in the order they are made.
QVODA_API const std::vector<OdString>& odBuiltinVisualStyleNames();
// A new style of that built-in name, not in a database (null for another
// name).
QVODA_API OdDbVisualStyle* odNewBuiltinVisualStyle(const OdString& name);
