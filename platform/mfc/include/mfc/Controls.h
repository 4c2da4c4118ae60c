// The standard controls (win/Controls.h) as objects: their windows come
// from a dialog template or from Create.
#pragma once
#include <string>
#include <vector>

#include "mfc/Wnd.h"
#include "win/Controls.h"

class QVMFC_API CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

public:
  bool Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

class QVMFC_API CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

public:
  bool Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const;
  void SetCheck(int check);
  UINT GetState() const;
  void SetState(bool pushed);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT style, bool redraw = true);
  // Paints an owner-drawn button; the parent's WM_DRAWITEM comes here.
  virtual void DrawItem(DRAWITEMSTRUCT*) {}
  bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class QVMFC_API CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

public:
  bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetSel(int start, int end, bool noScroll = false);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(const wchar_t* text);
  void LimitText(int limit = 0);
  UINT GetLimitText() const;
  void SetPasswordChar(wchar_t character);
  wchar_t GetPasswordChar() const;
  void Paste();
  // A balloon tip over the edit (TTI_NONE: no icon): headless it goes to
  // the balloon driver (mfc/DialogDriver.h).
  bool ShowBalloonTip(const wchar_t* title, const wchar_t* text, int icon = 0);
};

#define TTI_NONE 0
#define TTI_INFO 1
#define TTI_WARNING 2
#define TTI_ERROR 3

class QVMFC_API CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

public:
  bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(const wchar_t* text);
  int InsertString(int index, const wchar_t* text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetText(int index, std::wstring& text) const;
  int SetCurSel(int index);
  int GetCurSel() const;
  int SetSel(int index, bool select = true);
  int GetSel(int index) const;
  int GetSelCount() const;
  std::vector<int> GetSelItems() const;
  bool SetTabStops(int count, const int* stops);
  int GetCaretIndex() const;
};

class QVMFC_API CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

public:
  bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(const wchar_t* text);
  int InsertString(int index, const wchar_t* text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int SetCurSel(int index);
  int GetCurSel() const;
  int GetLBText(int index, std::wstring& text) const;
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  // The item whose text equals the text ignoring case, searching after
  // `after` (-1: from the start); CB_ERR when none.
  int FindStringExact(int after, const wchar_t* text) const;
  void ShowDropDown(bool show = true);
  bool GetDroppedState() const;
  void LimitText(int limit);
};

class QVMFC_API CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)

public:
  bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetScrollRange(int minimum, int maximum, bool redraw = true);
  void GetScrollRange(int* minimum, int* maximum) const;
  int SetScrollPos(int position, bool redraw = true);
  int GetScrollPos() const;
};

// A tree of items (the "SysTreeView32" control); a selection change
// reaches the parent as TVN_SELCHANGEDW (ON_NOTIFY).
class QVMFC_API CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)

public:
  bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  HTREEITEM InsertItem(const wchar_t* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  bool DeleteAllItems();
  bool SelectItem(HTREEITEM item);
  HTREEITEM GetSelectedItem() const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  std::wstring GetItemText(HTREEITEM item) const;
  DWORD_PTR GetItemData(HTREEITEM item) const;
  bool SetItemData(HTREEITEM item, DWORD_PTR data);
  bool SetItemText(HTREEITEM item, const wchar_t* text);
  // The item's image and selected image; false for no such item.
  bool GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  // Removes the item with the items under it.
  bool DeleteItem(HTREEITEM item);
  bool Expand(HTREEITEM item, UINT code);
  // The image list items draw from (kept for the record: nothing is drawn).
  void SetImageList(void* images) { m_images = images; }
  void* GetImageList() const { return m_images; }
  unsigned GetCount() const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  // TVGN_* relations (next visible, drop highlight, ...).
  HTREEITEM GetNextItem(HTREEITEM item, UINT relation) const;
  HTREEITEM GetDropHilightItem() const;
  bool SelectDropTarget(HTREEITEM item);
  UINT GetItemState(HTREEITEM item, UINT mask) const;
  bool SetItemState(HTREEITEM item, UINT state, UINT mask);
  bool SetItemImage(HTREEITEM item, int image, int selectedImage);
  bool ItemHasChildren(HTREEITEM item) const;
  HTREEITEM HitTest(POINT point, UINT* flags = nullptr) const;
  bool GetItemRect(HTREEITEM item, RECT* rect, bool labelOnly) const;
  UINT GetVisibleCount() const;
  bool EnsureVisible(HTREEITEM item);
  // Starts editing the item's label (the parent may refuse): the edit box,
  // or null. The edit ends as win/Controls.h says.
  HWND EditLabel(HTREEITEM item);
  HWND GetEditControl() const;
  bool EndEditLabelNow(bool cancel);
  // The items in display order (each item, then the items under it).
  std::vector<HTREEITEM> GetItemsInOrder() const;

private:
  void* m_images = nullptr;
};
