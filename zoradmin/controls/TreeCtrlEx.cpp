/*
 * Checks and carries out drops for a tree, leaving the specific decisions to the subclass.
 */
#include "controls/TreeCtrlEx.h"

bool CTreeCtrlEx::IsValidTarget(HTREEITEM dragItem, HTREEITEM target) {
  if (!dragItem || !target)
    return false;
  // The walk starts at the target itself, so dropping an item on itself fails too.
  for (HTREEITEM above = target; above; above = GetParentItem(above))
    if (above == dragItem)
      return false;
  return CanDropItem(dragItem, target);
}

bool CTreeCtrlEx::Drop(HTREEITEM dragItem, HTREEITEM target) {
  if (!CanDragItem(dragItem) || !IsValidTarget(dragItem, target))
    return false;
  Expand(target, TVE_EXPAND);
  DropItem(dragItem, target);
  return true;
}
