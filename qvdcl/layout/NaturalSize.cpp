/*
 * Builds the tree of layout records from a dialog definition and gives each record its natural
 * size. Attributes are read first, and sizes given in characters become pixels through charSize.
 * The base name then picks a measuring function, which settles width and height from the label,
 * the control type's default and the sizes read. Results go through storeWidth and storeHeight, so
 * a boxed cluster's frame is added on each store and a value not above 0 ends as -1.
 */
#include <algorithm>
#include <cwchar>
#include <deque>
#include <utility>

#include "layout/LayoutTree.h"

namespace DCLNamespace {

namespace {

// The leading decimal number of a text, 0 when there is none.
double leadingNumber(const std::wstring& text) { return std::wcstod(text.c_str(), nullptr); }

// Sizes from attributes stay within a million pixels, so that no
// conversion or sum over a dialog's tiles wraps round to a negative size.
constexpr double kLargestSize = 1000000;

int32_t truncated(double value) {
  // Only NaN differs from itself. It has to be caught here, because clamp would let it through and
  // its conversion to an integer is undefined.
  if (value != value)
    return 0;
  return static_cast<int32_t>(std::clamp(value, -kLargestSize, kLargestSize));
}

struct Label {
  bool present = false;
  std::wstring text;
  int width = -1;
  int height = -1;
};

// An absent label keeps -1 for both sizes, so it loses against real sizes. An empty one is
// measured like "a", so callers that want to ignore it test the text as well.
Label measureLabel(CalcTools& metrics, const TileDefinition& definition) {
  Label label;
  if (const std::wstring* text = lastAttribute(definition, L"label")) {
    label.present = true;
    label.text = *text;
    metrics.measureText(text->c_str(), label.width, label.height, false);
  }
  return label;
}

void keepLabel(LayoutRecord& record, const Label& label) {
  record.labelWidth = label.width;
  record.labelHeight = label.height;
}

bool isTrue(const std::wstring* value) { return value && *value == L"true"; }

void measureButton(CalcTools& metrics, const TileDefinition& definition, LayoutRecord& record) {
  Label label = measureLabel(metrics, definition);
  record.hasLabel = label.present;
  keepLabel(record, label);
  int dW, dH;
  metrics.defaultSize(definition, dW, dH, false);
  // The largest of label, attribute and default wins: a label of 60 needs 84 and beats a default
  // of 42. Without a label, -1 + 24 = 23 still takes part.
  record.storeWidth(std::max({label.width + 24, record.width, dW}));
  record.storeHeight(std::max({label.height + 5, record.height, dH}));
}

// Edit boxes and popup lists: an edit part and a label to its left.
void measureEditOrPopup(CalcTools& metrics, const TileDefinition& definition, LayoutRecord& record, bool popup) {
  Label label = measureLabel(metrics, definition);
  record.hasLabel = label.present && !label.text.empty();
  const std::wstring* editWidthText = lastAttribute(definition, L"edit_width");
  double e = editWidthText ? leadingNumber(*editWidthText) : -1;
  int w, h;
  metrics.charSize(w, h, false);
  int dW, dH;
  metrics.defaultSize(definition, dW, dH, false);
  int32_t editPart, labelMinimum;
  // An edit_width of 0 counts for a popup list, but an edit box needs more than 0. A missing one
  // is -1 and fails both tests.
  bool sized = popup ? e >= 0 : e > 0;
  if (!sized) {
    // Without an edit width the edit part takes the whole tile width, and a label is added on top
    // of it.
    editPart = std::max(record.width, dW);
    labelMinimum = 0;
  } else {
    if (popup) {
      int32_t k = truncated(w * 3.83333333);
      // With characters 7 wide, k is 26, cut from 26.83. An edit_width of 10 gives 9 * 7 + 26 =
      // 89, unless the default is larger.
      editPart = e > 1 ? std::max(dW, truncated((e - 1) * w + k)) : std::max(dW, k);
    } else {
      // The division by 3 is between integers: with w 7 and an edit_width of 10 this is (2 + 10) *
      // 7 = 84.
      editPart = truncated(((w / 3) + e) * w);
    }
    record.editWidth = editPart;
    // What the tile's width leaves beside the edit part goes to the label: 200 - 84 = 116. It is
    // negative when the width is unset or smaller, and then loses in the max below.
    labelMinimum = record.width - editPart;
  }
  int32_t width = editPart;
  // A popup list keeps its default height whatever its height attribute says.
  int32_t height = popup ? dH : std::max(record.height, dH);
  if (record.hasLabel) {
    // The label gets at least one character of space after it. A label of 60 needs 67, but the 116
    // left over wins, so the tile comes out at its given 200.
    int32_t labelArea = std::max(label.width + w, labelMinimum);
    record.labelWidth = labelArea;
    record.labelHeight = label.height;
    width += labelArea;
  }
  record.storeWidth(width);
  record.storeHeight(height);
}

void measureListBox(CalcTools& metrics, const TileDefinition& definition, LayoutRecord& record) {
  Label label = measureLabel(metrics, definition);
  record.hasLabel = label.present && !label.text.empty();
  bool fixed = isTrue(lastAttribute(definition, L"fixed_width_font"));
  int32_t width = record.width, height = record.height;
  if (fixed) {
    int fw, fh;
    metrics.charSize(fw, fh, true);
    // The character counts are applied again with the fixed font, replacing the pixels worked out
    // from the dialog font. An unset count of -1 gives a negative size, so the defaults below take
    // over.
    width = truncated(fw * record.widthChars);
    height = truncated(fh * record.heightChars);
  }
  int dW, dH;
  metrics.defaultSize(definition, dW, dH, fixed);
  width = std::max(width, dW);
  // Unlike the width, a given height stands even when it is below the default.
  height = height >= 0 ? height : dH;
  if (record.hasLabel) {
    keepLabel(record, label);
    // The label's height comes on top of the list's own.
    height += label.height;
  }
  record.storeWidth(width);
  record.storeHeight(height);
}

void measureCheck(CalcTools& metrics, const TileDefinition& definition, LayoutRecord& record) {
  Label label = measureLabel(metrics, definition);
  record.hasLabel = label.present;
  int dW, dH;
  metrics.defaultSize(definition, dW, dH, false);
  if (label.present) {
    keepLabel(record, label);
    // The label is added to the larger of default and given width: a default of 21 and a label of
    // 60 give 81, while a given width of 100 gives 160.
    record.storeWidth(std::max(dW, record.width) + label.width);
    record.storeHeight(std::max(dH, record.height));
  } else {
    // Without a label item the default size replaces any size from the attributes.
    record.storeWidth(dW);
    record.storeHeight(dH);
  }
}

void measureSlider(CalcTools& metrics, const TileDefinition& definition, LayoutRecord& record) {
  const std::wstring* layout = lastAttribute(definition, L"layout");
  int dW, dH;
  metrics.defaultSize(definition, dW, dH, false);
  if (layout && *layout == L"horizontal") {
    record.storeWidth(std::max({record.width, dW, 24}));
    record.storeHeight(dH);
    // The thickness is marked fixed, over any fixed_height attribute, so that stretchChildren
    // changes only the length.
    record.fixedHeight = 1;
  } else {
    // A missing layout, or any word but horizontal, lands here. The default's width and height
    // swap roles: the long side becomes the height.
    record.storeHeight(std::max({record.height, dW, 24}));
    record.storeWidth(dH);
    record.fixedWidth = 1;
  }
}

void measureText(CalcTools& metrics, const TileDefinition& definition, LayoutRecord& record) {
  const std::wstring* value = lastAttribute(definition, L"value");
  const std::wstring* label = lastAttribute(definition, L"label");
  bool fromValue = value && !value->empty();
  // A value that is not empty goes before the label, and "T" stands in for both so that the tile
  // has a line's height.
  std::wstring sample = fromValue ? *value : label && !label->empty() ? *label : L"T";
  int width, height;
  metrics.measureText(sample.c_str(), width, height, false);
  if (fromValue)
    width = 2;
  record.labelWidth = width;
  record.labelHeight = height;
  record.storeWidth(std::max(record.width, width));
  record.storeHeight(std::max(record.height, height));
}

void measureCluster(CalcTools& metrics, const TileDefinition& definition, LayoutRecord& record) {
  bool hasLabelItem = lastAttribute(definition, L"label") != nullptr;
  // A plain cluster keeps the size its attributes gave, and measureTree later grows it to hold its
  // children.
  if (!record.boxed && !hasLabelItem)
    return;
  // The frame is taken off because storeWidth adds it again. An unset -1 is left alone, as
  // subtracting would make no sense of it.
  int32_t W = record.width - (record.width >= 0 ? record.frameWidth() : 0);
  int32_t H = record.height - (record.height >= 0 ? record.frameHeight() : 0);
  int w, h;
  metrics.charSize(w, h, false);
  int32_t e = truncated(w * 3.3333), f = truncated(h * 1.6666);
  if (hasLabelItem) {
    Label label = measureLabel(metrics, definition);
    record.hasLabel = true;
    keepLabel(record, label);
    // With characters 7 wide, e is 23. A label of 60 and a W of 92 give 92 + 11 = 103, to which
    // the frame is added.
    record.storeWidth(std::max({e, label.width, W}) + e / 2);
    record.storeHeight(std::max({f, label.height, H}));
  } else {
    record.storeWidth(std::max(e, W));
    record.storeHeight(std::max(f, H));
  }
}

void measureGeneral(CalcTools& metrics, const TileDefinition& definition, LayoutRecord& record) {
  Label label = measureLabel(metrics, definition);
  record.hasLabel = label.present;
  if (!label.present)
    return;
  if (definition.tileClass == kDialogClass)
    label.width += 45;
  keepLabel(record, label);
  record.storeWidth(std::max(record.width, label.width));
  record.storeHeight(std::max(record.height, label.height));
}

}  // namespace

// Works breadth first with a queue instead of recursion. Each child item gets a record of its own,
// even when two items share a definition, and children keep the order of the items.
std::unique_ptr<LayoutRecord> buildLayoutTree(CalcTools& metrics, const TileDefinition& dialog) {
  auto root = std::make_unique<LayoutRecord>();
  std::deque<std::pair<const TileDefinition*, LayoutRecord*>> queue{{&dialog, root.get()}};
  while (!queue.empty()) {
    // The pair is copied, so it outlives the pop on the next line.
    auto [definition, record] = queue.front();
    queue.pop_front();
    for (const TileDefItem& item : definition->items) {
      if (!item.isChild || !item.child)
        continue;
      auto child = std::make_unique<LayoutRecord>();
      child->definition = item.child;
      child->parent = record;
      // The plain pointer is taken before the move below. It stays valid because the vector holds
      // owning pointers, and growing it does not move the records themselves.
      queue.emplace_back(item.child, child.get());
      record->children.push_back(std::move(child));
    }
    record->definition = definition;
    readLayoutAttributes(metrics, *definition, *record);
  }
  return root;
}

void readLayoutAttributes(CalcTools& metrics, const TileDefinition& definition, LayoutRecord& record) {
  record.marginX = 4;
  record.marginY = 3;
  bool isCluster = definition.tileClass == kClusterClass;
  const std::wstring* label = nullptr;
  // Each match overwrites the one before, so the last item of a name wins, as in lastAttribute.
  for (const TileDefItem& item : definition.items) {
    if (item.isChild)
      continue;
    const std::wstring& name = item.name;
    const std::wstring& value = item.value;
    bool yes = value == L"true";
    if (name == L"boxed") {
      if (isCluster)
        record.boxed = yes;
    } else if (name == L"width") {
      record.widthChars = leadingNumber(value);
    } else if (name == L"height") {
      record.heightChars = leadingNumber(value);
    } else if (name == L"fixed_width") {
      // Any value but "true" stores 0, not -1, and so also shuts out the parent's
      // children_fixed_width.
      record.fixedWidth = yes;
    } else if (name == L"fixed_height") {
      bool button = definition.tileClass == kControlClass && definition.base == L"button";
      // For a button the mere presence of the attribute fixes the height, even with the value
      // "false".
      record.fixedHeight = yes || button;
    } else if (name == L"children_fixed_width") {
      record.childrenFixedWidth = yes;
    } else if (name == L"children_fixed_height") {
      record.childrenFixedHeight = yes;
    } else if (name == L"alignment") {
      record.alignment = parseAlignment(value);
    } else if (name == L"children_alignment") {
      record.childrenAlignment = parseAlignment(value);
    } else if (name == L"layout") {
      record.vertical = value == L"vertical";
    } else if (name == L"aspect_ratio") {
      double ratio = leadingNumber(value);
      // A ratio of 0, which is also what text without a number gives, counts as unset.
      record.aspectRatio = ratio == 0 ? -1 : ratio;
    } else if (name == L"horizontal_margin") {
      record.horizontalMargin = value != L"none";
    } else if (name == L"vertical_margin") {
      record.verticalMargin = value != L"none";
    } else if (name == L"label") {
      label = &value;
    }
  }
  // Decided after the loop, since label and boxed may come in either order; a label that is not
  // empty boxes the cluster even against boxed = false. It must precede the measuring, because the
  // frame size depends on boxed.
  if (isCluster && !record.boxed && label && !label->empty())
    record.boxed = true;
  measureNaturalSize(metrics, definition, record);
}

void measureNaturalSize(CalcTools& metrics, const TileDefinition& definition, LayoutRecord& record) {
  int w, h;
  metrics.charSize(w, h, false);
  // Adding 0.5 rounds to the nearest pixel: 10.5 characters of width 7 are 73.5 and become 74.
  record.storeWidth(record.widthChars < 0 ? -1 : truncated(w * record.widthChars + 0.5));
  record.storeHeight(record.heightChars < 0 ? -1 : truncated(h * record.heightChars + 0.5));
  // The ratio fills in one missing size from the other: a width of 100 and a ratio of 0.5 give a
  // height of 50. With both sizes missing it has no effect.
  if ((record.width < 0 || record.height < 0) && record.aspectRatio > -1) {
    if (record.width >= 0)
      record.storeHeight(truncated(record.width * record.aspectRatio));
    else if (record.height >= 0)
      record.storeWidth(truncated(record.height * record.aspectRatio));
  }
  // The base name selects the routine, not the tile class. A base not listed here, such as a
  // dialog's, is sized by measureGeneral.
  const std::wstring& base = definition.base;
  if (base == L"button")
    measureButton(metrics, definition, record);
  else if (base == L"edit_box")
    measureEditOrPopup(metrics, definition, record, false);
  else if (base == L"popup_list")
    measureEditOrPopup(metrics, definition, record, true);
  else if (base == L"list_box")
    measureListBox(metrics, definition, record);
  else if (base == L"toggle" || base == L"radio_button")
    measureCheck(metrics, definition, record);
  else if (base == L"slider")
    measureSlider(metrics, definition, record);
  else if (base == L"text")
    measureText(metrics, definition, record);
  else if (base == L"cluster")
    measureCluster(metrics, definition, record);
  else
    measureGeneral(metrics, definition, record);
}

void freeLayoutTree(LayoutRecord& record) { record.children.clear(); }

}  // namespace DCLNamespace
