/*
 * Runs three passes over the tree of layout records: sizes grow bottom up to hold the children,
 * spare room is handed down, then positions are set. The passes share each record's width and
 * height, which leave out the tile's margins but include a boxed cluster's frame. The outer
 * helpers add the margins and the inner ones take off the frame, giving the room a tile takes and
 * the room it offers. Stretching needs measured sizes and placing needs stretched ones, so the
 * order in layOutDialog matters.
 */
#include <algorithm>

#include "layout/LayoutTree.h"

namespace DCLNamespace {

namespace {

bool isUnboxedCluster(const LayoutRecord& r) { return r.tileClass() == kClusterClass && !r.boxed; }
bool isShapelessSpacer(const LayoutRecord& r, int32_t size) { return r.tileClass() == kSpacerClass && size < 0; }

// The inverse of outerWidth: with a margin of 4, an outer width of 100 stores 92. A spacer without
// a width stays unset.
void setOuterWidth(LayoutRecord& c, int32_t t) {
  if (isUnboxedCluster(c))
    c.width = t;
  else if (!isShapelessSpacer(c, c.width))
    c.width = t - (c.horizontalMargin ? 2 * c.marginX : 0);
}

void setOuterHeight(LayoutRecord& c, int32_t t) {
  if (isUnboxedCluster(c))
    c.height = t;
  else if (!isShapelessSpacer(c, c.height))
    c.height = t - (c.verticalMargin ? 2 * c.marginY : 0);
}

// The tile's own setting wins, so 0 keeps it loose even when the parent fixes its children. Only
// -1 takes the parent's setting.
bool fixedWidth(const LayoutRecord& c, const LayoutRecord& r) {
  return c.fixedWidth == 1 || (c.fixedWidth == -1 && r.childrenFixedWidth == 1);
}

bool fixedHeight(const LayoutRecord& c, const LayoutRecord& r) {
  return c.fixedHeight == 1 || (c.fixedHeight == -1 && r.childrenFixedHeight == 1);
}

// The first offset of a boxed cluster's children below its top.
int32_t titleOffset(const LayoutRecord& r) {
  if (r.labelHeight <= 0)
    return kBoxTitleHeight;
  // A low label is centred in the title row: a height of 13 gives 13 + 5 / 2 = 15. A label of 18
  // or more pushes the children down by its full height.
  if (r.labelHeight < kBoxTitleHeight)
    return r.labelHeight + (kBoxTitleHeight - r.labelHeight) / 2;
  return r.labelHeight;
}

// What is left of the room after the children, spread as gaps between them.
int32_t gapBetween(const LayoutRecord& r, int32_t room, bool vertical) {
  int32_t rest = room;
  for (const auto& child : r.children) {
    rest -= vertical ? outerHeight(*child) : outerWidth(*child);
    // Once the room is used up the gap is 0, and a later child of unset size, counted as -1,
    // cannot bring it back.
    if (rest <= 0)
      break;
  }
  size_t count = r.children.size();
  // There is one gap fewer than children: 21 pixels left among three children give two gaps of 10,
  // and the odd pixel stays at the end.
  return count >= 2 && rest > 0 ? rest / static_cast<int32_t>(count - 1) : 0;
}

}  // namespace

int32_t outerWidth(const LayoutRecord& r) {
  // An unset spacer returns its -1 as it is; adding margins of 4 would turn it into a real width
  // of 7.
  if (isUnboxedCluster(r) || isShapelessSpacer(r, r.width))
    return r.width;
  return r.width + (r.horizontalMargin ? 2 * r.marginX : 0);
}

int32_t outerHeight(const LayoutRecord& r) {
  if (isUnboxedCluster(r) || isShapelessSpacer(r, r.height))
    return r.height;
  return r.height + (r.verticalMargin ? 2 * r.marginY : 0);
}

int32_t innerWidth(const LayoutRecord& r) {
  switch (r.tileClass()) {
    case kDialogClass:
      return r.width;
    case kClusterClass:
      return r.width - r.frameWidth();
    default:
      return 0;
  }
}

int32_t innerHeight(const LayoutRecord& r) {
  switch (r.tileClass()) {
    case kDialogClass:
      return r.height;
    case kClusterClass:
      return r.height - r.frameHeight();
    default:
      return 0;
  }
}

bool measureTree(LayoutRecord& r, int32_t& width, int32_t& height) {
  width = height = 0;
  switch (r.tileClass()) {
    case kDialogClass:
    case kClusterClass: {
      int32_t contentWidth = 0, contentHeight = 0;
      for (auto& child : r.children) {
        int32_t b, h;
        if (!measureTree(*child, b, h))
          return false;
        if (r.vertical) {
          contentHeight += h;
          contentWidth = std::max(contentWidth, b);
        } else {
          contentWidth += b;
          contentHeight = std::max(contentHeight, h);
        }
      }
      // The frame comes off here because storeWidth adds it again. A boxed cluster 100 wide with a
      // frame of 8 offers 92; children needing 120 raise it to 128.
      int32_t ownWidth = r.width - r.frameWidth();
      int32_t ownHeight = r.height - r.frameHeight();
      r.storeWidth(std::max(contentWidth, ownWidth));
      r.storeHeight(std::max(contentHeight, ownHeight));
      break;
    }
    case kControlClass:
    case kSpacerClass:
      break;
    // Such a tile reports 0 by 0, so it adds nothing to its parent's content.
    case kTileClass:
      return true;
    default:
      return false;
  }
  width = outerWidth(r);
  height = outerHeight(r);
  return true;
}

void stretchChildren(LayoutRecord& r, int32_t W, int32_t H) {
  if (r.children.empty())
    return;
  int32_t looseHeight = 0, looseWidth = 0, spareHeight = H, spareWidth = W;
  for (const auto& child : r.children) {
    looseHeight += !fixedHeight(*child, r);
    looseWidth += !fixedWidth(*child, r);
    spareHeight -= outerHeight(*child);
    spareWidth -= outerWidth(*child);
  }
  // When the children already need more than the room along the layout direction, none of them is
  // resized, not even across it.
  if (r.vertical && spareHeight >= 0) {
    // The share is rounded down: 31 spare pixels and two loose children give 15 each. With no
    // loose child the share goes unused, since the loop skips fixed ones.
    int32_t share = looseHeight ? spareHeight / looseHeight : spareHeight;
    for (auto& child : r.children) {
      LayoutRecord& c = *child;
      if (!fixedHeight(c, r)) {
        int32_t t = outerHeight(c) + share;
        // Room smaller than both margins would leave a negative height, so the child then keeps
        // its size.
        if (t >= 2 * c.marginY)
          setOuterHeight(c, t);
      }
      if (!fixedWidth(c, r) && W >= 2 * c.marginX)
        setOuterWidth(c, W);
    }
  } else if (!r.vertical && spareWidth >= 0) {
    int32_t share = looseWidth ? spareWidth / looseWidth : spareWidth;
    for (auto& child : r.children) {
      LayoutRecord& c = *child;
      if (!fixedWidth(c, r)) {
        int32_t t = outerWidth(c) + share;
        if (t >= 2 * c.marginX)
          setOuterWidth(c, t);
      }
      if (!fixedHeight(c, r) && H >= 2 * c.marginY)
        setOuterHeight(c, H);
    }
  }
  // The recursion comes after the loops because each child's inner room depends on the size just
  // set.
  for (auto& child : r.children)
    stretchChildren(*child, innerWidth(*child), innerHeight(*child));
}

void placeTree(LayoutRecord& r, int32_t x, int32_t y) {
  // The point passed in is the corner of the tile's outer area, so the margin is added to reach
  // its own rectangle. An unboxed cluster has no margin.
  r.x = x + (r.horizontalMargin && !isUnboxedCluster(r) ? r.marginX : 0);
  r.y = y + (r.boxed && r.verticalMargin ? r.marginY : 0);
  if (r.children.empty())
    return;
  int32_t cx = x, cy = y;
  if (r.isBoxedCluster()) {
    // With y 50, a label height of 13 and a vertical margin of 3, the box starts at 53 and its
    // children at 53 + 15 + 1 = 69.
    cy = r.y + titleOffset(r) + (r.verticalMargin ? r.marginY / 2 : 0);
    cx = r.x + (r.horizontalMargin ? r.marginX : 0);
  }
  if (r.vertical) {
    int32_t gap = gapBetween(r, innerHeight(r), true);
    for (auto& child : r.children) {
      LayoutRecord& c = *child;
      int32_t alignment = c.alignment != kAlignUnset ? c.alignment : r.childrenAlignment;
      int32_t m = outerWidth(c);
      // In a column, anything but right or centered starts at the left edge. With 100 pixels
      // inside and a child of 40, right adds 60 and centered 30.
      int32_t childX = alignment == kAlignRight      ? cx + innerWidth(r) - m
                       : alignment == kAlignCentered ? cx + (innerWidth(r) - m) / 2
                                                     : cx;
      placeTree(c, childX, cy);
      cy += gap + outerHeight(c);
    }
  } else {
    int32_t gap = gapBetween(r, innerWidth(r), false);
    for (auto& child : r.children) {
      LayoutRecord& c = *child;
      int32_t alignment = c.alignment != kAlignUnset ? c.alignment : r.childrenAlignment;
      int32_t m = outerHeight(c);
      // In a row, unset alignments and those that name a side, left or right, end up centred,
      // unlike the column's default.
      int32_t childY = alignment == kAlignTop      ? cy
                       : alignment == kAlignBottom ? cy + innerHeight(r) - m
                                                   : cy + (innerHeight(r) - m) / 2;
      placeTree(c, cx, childY);
      cx += gap + outerWidth(c);
    }
  }
}

void layOutDialog(LayoutRecord& root) {
  int32_t width, height;
  // The two results are not used further: the passes below read the size that measureTree stored
  // in the root.
  measureTree(root, width, height);
  stretchChildren(root, innerWidth(root), innerHeight(root));
  placeTree(root, root.horizontalMargin ? root.marginX : 0, 2);
}

}  // namespace DCLNamespace
