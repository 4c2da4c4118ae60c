// The layout of one tile: its natural size from its attributes and text,
// then (after the layout passes) its final rectangle in dialog client
// pixels. -1 means unset throughout.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loader/TileDefinition.h"

namespace DCLNamespace {

enum Alignment : int32_t {
  kAlignUnset = -1,
  kAlignLeft = 0,
  kAlignRight = 1,
  kAlignTop = 2,
  kAlignBottom = 3,
  kAlignCentered = 4,
};

// A boxed cluster's frame: the title row is this high.
constexpr int32_t kBoxTitleHeight = 18;

struct LayoutRecord {
  const TileDefinition* definition = nullptr;
  std::vector<std::unique_ptr<LayoutRecord>> children;
  LayoutRecord* parent = nullptr;
  bool horizontalMargin = true;
  bool verticalMargin = true;
  int32_t marginX = 4;
  int32_t marginY = 3;
  double widthChars = -1;
  double heightChars = -1;
  int32_t width = -1;
  int32_t height = -1;
  double aspectRatio = -1;
  bool boxed = false;
  int32_t editWidth = -1;
  int32_t vertical = 0;
  int32_t x = -1;
  int32_t y = -1;
  int32_t fixedWidth = -1;
  int32_t fixedHeight = -1;
  int32_t childrenFixedWidth = -1;
  int32_t childrenFixedHeight = -1;
  int32_t alignment = kAlignUnset;
  int32_t childrenAlignment = kAlignUnset;
  bool hasLabel = false;
  int32_t labelWidth = -1;
  int32_t labelHeight = -1;

  // -1 without a definition.
  int32_t tileClass() const { return definition ? definition->tileClass : -1; }
  const std::wstring& base() const;
  bool isBoxedCluster() const { return tileClass() == kClusterClass && boxed; }
  // What a boxed cluster's frame adds to its size.
  int32_t frameWidth() const { return isBoxedCluster() && horizontalMargin ? 2 * marginX : 0; }
  int32_t frameHeight() const {
    return isBoxedCluster() ? kBoxTitleHeight + (verticalMargin ? marginY : 0) : 0;
  }
  // A size above 0 is kept with the frame added; anything else unsets it.
  void storeWidth(int32_t value) { width = value > 0 ? value + frameWidth() : -1; }
  void storeHeight(int32_t value) { height = value > 0 ? value + frameHeight() : -1; }
};

// The last attribute item of that name (exact, case-sensitive), or null.
const std::wstring* lastAttribute(const TileDefinition& definition, const std::wstring& name);

// "left" 0, "right" 1, "top" 2, "bottom" 3, "centered" 4, else -1.
int32_t parseAlignment(const std::wstring& text);

}  // namespace DCLNamespace
