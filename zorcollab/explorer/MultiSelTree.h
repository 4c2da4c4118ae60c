// A tree control in which several items can be selected with Shift and
// Ctrl, by mouse and keyboard, and the selection dragged onto another item.
// An item and its descendants are never selected together, and a collapsed
// subtree holds no selection. The derived tree decides what may be dragged
// and what a drop does.
#pragma once
#include <vector>

#include "mfc/Controls.h"

// Turns a window's redrawing off for a scope, whatever way it is left.
class RedrawPause {
public:
  explicit RedrawPause(CWnd& window) : window(window) { window.SetRedraw(false); }
  ~RedrawPause() { window.SetRedraw(true); }
  RedrawPause(const RedrawPause&) = delete;
  RedrawPause& operator=(const RedrawPause&) = delete;

private:
  CWnd& window;
};

class CMultiSelTree : public CTreeCtrl {
  DECLARE_DYNAMIC(CMultiSelTree)

public:
  // What the drop shows on its target.
  enum DropMark { kNoMark = 0, kInsertionLine = 1, kHighlight = 2 };

  bool selectItem(HTREEITEM item);
  // The selected items in display order.
  std::vector<HTREEITEM> getSelected() const;
  void clearSelection();
  void deselectDescendants(HTREEITEM item);
  void selectRange(HTREEITEM from, HTREEITEM to);
  void invalidateSelected();
  void endDrag();

  // Display-order navigation through expanded items only.
  HTREEITEM nextVisible(HTREEITEM item) const;
  HTREEITEM previousVisible(HTREEITEM item) const;
  HTREEITEM lastVisible() const;

  bool isSelected(HTREEITEM item) const { return GetItemState(item, TVIS_SELECTED) != 0; }
  bool isExpandedParent(HTREEITEM item) const;
  bool isAncestor(HTREEITEM ancestor, HTREEITEM item) const;

  bool dragging() const { return dragRunning; }
  HTREEITEM dropTargetItem() const { return dropTarget; }
  int dropMarkShown() const { return dropMark; }

protected:
  virtual bool canBeginDrag() = 0;
  virtual void dropItems(bool besideTarget) = 0;
  virtual bool canDropOn(HTREEITEM) { return true; }
  virtual void onDragEnd() {}
  // The reflected notifications, for the derived tree to add to.
  virtual void onItemExpanded(HTREEITEM item);
  virtual void onSelectionChanged();

  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnDestroy();
  void OnItemExpanded(NMHDR* header, LRESULT* result);
  bool OnSelChanged(NMHDR* header, LRESULT* result);
  void OnBeginDrag(NMHDR* header, LRESULT* result);

  // Raises the selection-changed notification for the caret.
  void notifySelectionChanged();
  // The items being dragged, while a drag runs.
  const std::vector<HTREEITEM>& draggedSelection() const { return draggedItems; }

  HTREEITEM rangeEnd = nullptr;

  DECLARE_MESSAGE_MAP()

private:
  enum class Gesture { kNone, kDrag, kClick };
  Gesture trackButton(CPoint down);
  void notifyBeginDrag(HTREEITEM item, CPoint point);
  void eraseDropMark();
  void collectVisibleDescendants(HTREEITEM item);
  HTREEITEM keyTarget(UINT key);

  bool dragRunning = false;
  HTREEITEM dropTarget = nullptr;
  int dropMark = kNoMark;
  std::vector<HTREEITEM> draggedItems;
  std::vector<HTREEITEM> draggedDescendants;
  bool focusLost = false;
};
