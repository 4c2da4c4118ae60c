// Light values of the graphics interface.
#pragma once
#include <cstdint>

namespace OdGiDrawable {
// The values are fixed numbers, not a running count: 6 to 10 are unassigned, so a web light is 11
// and a range check up to 5 would miss it.
enum DrawableType : int32_t {
  kGeometry = 0, kDistantLight = 1, kPointLight = 2, kSpotLight = 3, kAmbientLight = 4, kSolidBackground = 5,
  kWebLight = 11
};
}

class OdGiLightAttenuation {
public:
  enum AttenuationType : int32_t { kNone = 0, kInverseLinear = 1, kInverseSquare = 2 };

  AttenuationType attenuationType() const { return m_type; }
  void setAttenuationType(AttenuationType type) { m_type = type; }
  // This flag is independent of the stored distances: with it off, the start and end limits still
  // hold their values.
  bool useLimits() const { return m_useLimits; }
  void setUseLimits(bool on) { m_useLimits = on; }
  double startLimit() const { return m_start; }
  double endLimit() const { return m_end; }
  // Stores both distances as given, without checking their order, and leaves the limits flag
  // alone, so a caller must also call setUseLimits(true).
  void setLimits(double start, double end) {
    m_start = start;
    m_end = end;
  }
  // Compares every field exactly, even the limits while they are off: ends of 10 and 20 make two
  // otherwise equal values differ.
  bool operator==(const OdGiLightAttenuation& o) const {
    return m_type == o.m_type && m_useLimits == o.m_useLimits && m_start == o.m_start && m_end == o.m_end;
  }

private:
  AttenuationType m_type = kNone;
  bool m_useLimits = false;
  double m_start = 1.0;
  double m_end = 10.0;
};

class OdGiShadowParameters {
public:
  enum ShadowType : int32_t { kShadowsRayTraced = 0, kShadowMaps = 1, kAreaSampled = 2 };

  bool shadowsOn() const { return m_on; }
  void setShadowsOn(bool on) { m_on = on; }
  ShadowType shadowType() const { return m_type; }
  void setShadowType(ShadowType type) { m_type = type; }
  uint16_t shadowMapSize() const { return m_mapSize; }
  void setShadowMapSize(uint16_t size) { m_mapSize = size; }
  uint8_t shadowMapSoftness() const { return m_softness; }
  void setShadowMapSoftness(uint8_t softness) { m_softness = softness; }
  // The map size and softness count even when shadows are off or ray traced.
  bool operator==(const OdGiShadowParameters& o) const {
    return m_on == o.m_on && m_type == o.m_type && m_mapSize == o.m_mapSize && m_softness == o.m_softness;
  }

private:
  bool m_on = true;
  ShadowType m_type = kShadowsRayTraced;
  uint16_t m_mapSize = 256;
  uint8_t m_softness = 1;
};
