// A light: distant, point, spot or web light with its colour, intensity,
// attenuation and shadows.
#pragma once
#include "oda/DbEntity.h"
#include "oda/GiLight.h"

// Each row gives a type, a getter name, a setter name and a default, so a new property starts as
// one row here. The angles are in radians: 0.76794 is 44 degrees and 0.87266 is 50, which keeps
// the default hotspot inside the falloff. The default target (0, 0, -10), seen from a position at
// the origin, agrees with the default direction (0, 0, -1).
#define ODDB_LIGHT_FIELDS(X)                                                        \
  X(OdString, name, setName, OdString())                                            \
  X(OdGiDrawable::DrawableType, lightType, setLightType, OdGiDrawable::kPointLight) \
  X(bool, isOn, setOn, true)                                                        \
  X(bool, isPlottable, setIsPlottable, true)                                        \
  X(OdCmColor, lightColor, setLightColor, OdCmColor(7))                             \
  X(double, intensity, setIntensity, 1.0)                                           \
  X(double, hotspotAngle, setHotspotAngle, 0.7679448708775052)                      \
  X(double, falloffAngle, setFalloffAngle, 0.8726646259971648)                      \
  X(OdGePoint3d, position, setPosition, OdGePoint3d())                              \
  X(OdGePoint3d, targetLocation, setTargetLocation, OdGePoint3d(0, 0, -10))         \
  X(OdGeVector3d, lightDirection, setLightDirection, OdGeVector3d(0, 0, -1))        \
  X(OdGiLightAttenuation, lightAttenuation, setLightAttenuation, OdGiLightAttenuation()) \
  X(OdGiShadowParameters, shadowParameters, setShadowParameters, OdGiShadowParameters())

class QVODA_API OdDbLight : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbLight);
  ODDB_LIGHT_FIELDS(ODDB_DECLARE_FIELD)

public:
  // Reads the member that the lightType row expands to, so renaming that row breaks this line.
  OdGiDrawable::DrawableType drawableType() const { return m_lightType; }

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  // Must read the fields in the order dwgOutFields writes them.
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
