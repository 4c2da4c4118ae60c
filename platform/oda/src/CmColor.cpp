/*
 * Packs a colour into 32 bits and unpacks it, and finds the RGB value it shows as. The top byte
 * holds the method; below it lies RGB for kByColor and an index otherwise. Palette lookup serves
 * kByACI alone, and by layer or by block trueColor gives white.
 */
#include "oda/CmColor.h"

#include <cmath>

namespace {

// The standard palette: 1-9 named colours; 10-249 twenty-four hues of
// fifteen degrees, each at five brightnesses, full and half saturated;
// 250-255 greys.
uint32_t paletteColor(int index) {
  static const uint32_t kNamed[] = {0xFFFFFF, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                    0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
  static const int kGreys[] = {51, 91, 132, 173, 214, 255};
  if (index >= 0 && index <= 9)
    return kNamed[index];
  if (index >= 250 && index <= 255) {
    uint32_t grey = static_cast<uint32_t>(kGreys[index - 250]);
    return grey << 16 | grey << 8 | grey;
  }
  if (index < 10 || index > 249)
    return 0xFFFFFF;
  static const double kBrightness[] = {255, 204, 153, 127, 76};
  // The integer divisions split the index into hue, brightness and saturation. Index 43 gives hue
  // 45, brightness 204 and, being odd, half saturation; sector 0.75 then yields red 204, green
  // 178.5 rounded to 179, and blue 102.
  const double hue = ((index - 10) / 10) * 15.0;
  const double value = kBrightness[((index - 10) % 10) / 2];
  const double saturation = (index % 2) ? 0.5 : 1.0;
  const double sector = hue / 60.0;
  const double fraction = sector - std::floor(sector);
  const double low = value * (1 - saturation), falling = value * (1 - saturation * fraction),
               rising = value * (1 - saturation * (1 - fraction));
  double r = value, g = rising, b = low;
  switch (static_cast<int>(sector) % 6) {
    case 0: r = value, g = rising, b = low; break;
    case 1: r = falling, g = value, b = low; break;
    case 2: r = low, g = value, b = rising; break;
    case 3: r = low, g = falling, b = value; break;
    case 4: r = rising, g = low, b = value; break;
    default: r = value, g = low, b = falling; break;
  }
  auto byte = [](double v) { return static_cast<uint32_t>(std::lround(v)); };
  return byte(r) << 16 | byte(g) << 8 | byte(b);
}

}  // namespace

uint32_t OdCmEntityColor::color() const {
  // Going through 16 bits keeps a negative index from spreading its sign into the higher bits: -1
  // becomes 0xFFFF.
  uint32_t low = m_method == kByColor ? m_rgb : static_cast<uint32_t>(static_cast<uint16_t>(m_index));
  return static_cast<uint32_t>(m_method) << 24 | (low & 0xFFFFFF);
}

// By layer and by block set their fixed indexes, 256 and 0, whatever the low bits say. A method
// byte not named here is read as an index from the low 16 bits.
void OdCmEntityColor::setColor(uint32_t value) {
  auto method = static_cast<ColorMethod>(value >> 24);
  if (method == kByColor)
    setRGB(static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value));
  else if (method == kByLayer)
    setColorIndex(256);
  else if (method == kByBlock)
    setColorIndex(0);
  else
    setColorIndex(static_cast<int16_t>(value & 0xFFFF));
}

uint32_t OdCmEntityColor::trueColor() const {
  return m_method == kByColor ? m_rgb : m_method == kByACI ? paletteColor(m_index) : 0xFFFFFF;
}
