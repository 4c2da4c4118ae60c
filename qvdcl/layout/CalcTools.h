// Text metrics for the layout: extents and average character sizes of the
// dialog font and the fixed font, measured on a window's device context.
#pragma once
#include <string>

#include "loader/TileDefinition.h"
#include "win/Gdi.h"

namespace DCLNamespace {

// The font of every control unless said otherwise: the stock GUI font's
// description, made once for the life of the library.
HFONT dialogFont();
// The stock fixed-pitch font.
HFONT fixedFont();

class CalcTools {
 public:
  virtual ~CalcTools() = default;
  // -1 and -1 for a null text or without a window; "" measures as "a".
  virtual void measureText(const wchar_t* text, int& width, int& height, bool fixed) = 0;
  virtual void charSize(int& width, int& height, bool fixed) = 0;
  // A control type's default size; -1 and -1 for other definitions.
  virtual void defaultSize(const TileDefinition& definition, int& width, int& height, bool fixed) = 0;
};

class CalcTools_MFC : public CalcTools {
 public:
  explicit CalcTools_MFC(HWND window) : window_(window) {}
  void measureText(const wchar_t* text, int& width, int& height, bool fixed) override;
  void charSize(int& width, int& height, bool fixed) override;
  void defaultSize(const TileDefinition& definition, int& width, int& height, bool fixed) override;

 private:
  HWND window_;
  int charWidth_[2] = {-1, -1};
  int charHeight_[2] = {-1, -1};
};

}  // namespace DCLNamespace
