/*
 * Turns an item's state into an icon list index by adding the variant of its state to the base
 * image of its family.
 */
#include "explorer/TreeFlags.h"

#include "explorer/IconList.h"

namespace {

// The variants beyond the change list's five: newer on the server,
// deleted on the server (or a broken reference), only on the server.
enum : int { kRemoteModifiedVariant = 7, kRemoteDeletedVariant = 8, kServerOnlyVariant = 6, kHiddenReference = 3 };

// The reference bit is tested before the folder bits; fileBase counts only when none of them is
// set.
int baseOf(const ItemLooks& looks) {
  if (looks.flags & kTreeReference)
    return (looks.flags & kTreeHiddenReference) ? static_cast<int>(kHiddenReference) : static_cast<int>(CIconList::kItem);
  if (looks.flags & (kTreeFolder | kTreeServerFolder))
    return looks.expanded ? CIconList::kOpenFolder : CIconList::kClosedFolder;
  return looks.fileBase;
}

// The order is the precedence: a file both modified and conflicted shows as conflicted, and a
// newer version on the server hides either. A reference gets a variant only when it is shown and
// broken, here kItem + 8.
int variantOf(const ItemLooks& looks) {
  const int flags = looks.flags;
  if (flags & kTreeReference)
    return (flags & kTreeHiddenReference) == 0 && (flags & kTreeDeleted) ? kRemoteDeletedVariant : 0;
  if (looks.remoteModified)
    return kRemoteModifiedVariant;
  if (looks.remoteDeleted)
    return kRemoteDeletedVariant;
  if (flags & kTreeConflicted)
    return CIconList::kConflicted;
  if (flags & kTreeAdded)
    return CIconList::kAdded;
  if (flags & kTreeMoved)
    return CIconList::kMoved;
  if (flags & kTreeModified)
    return CIconList::kModified;
  if (flags & (kTreeServerFolder | kTreeServerFile))
    return kServerOnlyVariant;
  return 0;
}

}  // namespace

int treeImageOf(const ItemLooks& looks) {
  return baseOf(looks) + variantOf(looks);
}
