// Colours of the drawing library: an ACI index (0 by block, 256 by layer,
// 1-255 the indexed colours, 257 none: no colour at all, as a background
// that is not filled) or a true colour.
#pragma once
#include <cstdint>

#include "oda/Export.h"

class QVODA_API OdCmEntityColor {
public:
  enum ColorMethod { kByLayer = 0xC0, kByBlock = 0xC1, kByColor = 0xC2, kByACI = 0xC3, kNone = 0xC8 };

  OdCmEntityColor() = default;
  explicit OdCmEntityColor(int16_t index) { setColorIndex(index); }

  ColorMethod colorMethod() const { return m_method; }
  // The ACI index; for a true colour the index it was last given (7 when
  // none), as the colour keeps no palette.
  int16_t colorIndex() const { return m_index; }
  void setColorIndex(int16_t index) {
    m_index = index;
    m_method = index == 256 ? kByLayer : index == 0 ? kByBlock : index == 257 ? kNone : kByACI;
  }
  void setRGB(uint8_t red, uint8_t green, uint8_t blue) {
    m_method = kByColor;
    m_rgb = (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
  }
  uint32_t rgb() const { return m_rgb; }
  // The colour as one 32-bit value: the method in the top byte, then the
  // RGB value or the index.
  uint32_t color() const;
  void setColor(uint32_t value);
  // The RGB value shown (0xRRGGBB): the true colour, or the index's colour
  // in the standard palette (white for the meta colours).
  uint32_t trueColor() const;
  bool isByLayer() const { return m_method == kByLayer; }
  bool isByBlock() const { return m_method == kByBlock; }
  bool isNone() const { return m_method == kNone; }

  bool operator==(const OdCmEntityColor& other) const {
    return m_method == other.m_method && m_index == other.m_index && m_rgb == other.m_rgb;
  }
  bool operator!=(const OdCmEntityColor& other) const { return !(*this == other); }

private:
  ColorMethod m_method = kByLayer;
  int16_t m_index = 256;
  uint32_t m_rgb = 0;
};

// The colour of an object as the database stores it.
class QVODA_API OdCmColor : public OdCmEntityColor {
public:
  OdCmColor() = default;
  explicit OdCmColor(int16_t index) : OdCmEntityColor(index) {}
  const OdCmEntityColor& entityColor() const { return *this; }
};
