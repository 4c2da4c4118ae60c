// A tree whose items the user may drag onto other items; what may be
// dragged, where it may go and what a drop does are the subclass's.
#pragma once
#include "mfc/Controls.h"

class CTreeCtrlEx : public CTreeCtrl {
public:
  virtual bool CanDragItem(HTREEITEM item) = 0;
  virtual bool CanDropItem(HTREEITEM dragItem, HTREEITEM target) = 0;
  virtual void DropItem(HTREEITEM dragItem, HTREEITEM target) = 0;

  // A target is never the dragged item or one under it; the subclass
  // decides the rest.
  bool IsValidTarget(HTREEITEM dragItem, HTREEITEM target);
  // What a completed drag does: the target is opened and takes the drop
  // when it is still a valid one.
  bool Drop(HTREEITEM dragItem, HTREEITEM target);
};
