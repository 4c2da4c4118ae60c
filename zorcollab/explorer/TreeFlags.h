// The project tree's flag word of an item and the image an item shows.
#pragma once
#include <string>

enum TreeFlag {
  kTreeFolder = 0x1,
  kTreeReference = 0x2,
  kTreeServerFolder = 0x4,
  kTreeServerFile = 0x8,
  kTreeDeleted = 0x10000,  // for a reference: shown but broken
  kTreeAdded = 0x20000,
  kTreeMoved = 0x40000,
  kTreeModified = 0x80000,
  kTreeConflicted = 0x100000,
  kTreeHiddenReference = 0x1000000,
};

// What decides an item's image besides its flags.
struct ItemLooks {
  int flags = 0;
  bool expanded = false;
  // The file family's base image (the icon list's image of the item's
  // extension); used for files and server-only files.
  int fileBase = 0;
  bool remoteModified = false;
  bool remoteDeleted = false;
};

// The image index of a non-root item: its family's base and the variant
// of its state, the first rule that applies.
int treeImageOf(const ItemLooks& looks);
