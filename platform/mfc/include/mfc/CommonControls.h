// The common controls (win/CommonControls.h) as objects: image lists, list
// views with their headers, and progress bars. CMFCListCtrl is the
// feature pack's list: a list control that also marks its sort column in
// the header.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mfc/GdiObjects.h"
#include "mfc/Wnd.h"
#include "win/CommonControls.h"

typedef void* POSITION;

class QVMFC_API CImageList {
public:
  CImageList() = default;
  ~CImageList() { DeleteImageList(); }
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  bool Create(int width, int height, UINT flags, int initial, int grow);
  bool DeleteImageList();
  // The new image's index, or -1.
  int Add(HICON icon);
  int Add(CBitmap* bitmap, COLORREF mask);
  int GetImageCount() const;
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  operator HIMAGELIST() const { return m_hImageList; }

  HIMAGELIST m_hImageList = nullptr;
};

class QVMFC_API CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)

public:
  int GetItemCount() const;
  bool GetItem(int index, HDITEMW* item) const;
  bool SetItem(int index, HDITEMW* item);
};

class QVMFC_API CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

public:
  bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Columns.
  int InsertColumn(int index, const wchar_t* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  bool DeleteColumn(int index);
  bool SetColumnWidth(int index, int width);
  int GetColumnWidth(int index) const;
  bool SetColumn(int index, const LVCOLUMNW* column);
  // The header's object (one per list; it lives with the list).
  CHeaderCtrl* GetHeaderCtrl();

  // Rows.
  int InsertItem(int index, const wchar_t* text, int image = 0);
  int InsertItem(const LVITEMW* item);
  bool SetItem(const LVITEMW* item);
  bool GetItem(LVITEMW* item) const;
  bool SetItemText(int index, int subItem, const wchar_t* text);
  std::wstring GetItemText(int index, int subItem) const;
  bool SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  bool SetItemState(int index, UINT state, UINT mask);
  UINT GetItemState(int index, UINT mask) const;
  bool GetCheck(int index) const;
  bool SetCheck(int index, bool checked = true);
  int GetItemCount() const;
  bool SetItemCount(int count);
  bool DeleteItem(int index);
  bool DeleteAllItems();

  // Selection.
  UINT GetSelectedCount() const;
  int GetNextItem(int start, UINT flags) const;
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& position) const;
  bool EnsureVisible(int index, bool partialOk);

  // Looks and geometry.
  DWORD SetExtendedStyle(DWORD style);
  DWORD GetExtendedStyle() const;
  HIMAGELIST SetImageList(CImageList* list, int kind);
  bool GetItemRect(int index, RECT* rect, UINT code) const;
  bool GetSubItemRect(int index, int subItem, int code, RECT& rect) const;
  int SubItemHitTest(LVHITTESTINFO* info) const;
  int HitTest(POINT point, UINT* flags = nullptr) const;

  // Groups.
  int EnableGroupView(bool enable);
  int InsertGroup(int index, LVGROUP* group);
  bool HasGroup(int id) const;

  // Paints a row of an owner-drawn list (LVS_OWNERDRAWFIXED); the
  // parent's WM_DRAWITEM comes here.
  virtual void DrawItem(DRAWITEMSTRUCT*) {}
  bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  CHeaderCtrl m_header;
};

class QVMFC_API CMFCListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CMFCListCtrl)

public:
  // Marks the column in the header as sorted up or down and clears the
  // mark of the others.
  void SetSortColumn(int column, bool ascending = true);
  int GetSortColumn() const { return m_sortColumn; }
  bool IsAscending() const { return m_ascending; }

private:
  int m_sortColumn = -1;
  bool m_ascending = true;
};

// A tab control (win/CommonControls.h); a subclass that handles
// TCN_SELCHANGING and TCN_SELCHANGE reflected (ON_NOTIFY_REFLECT_EX) sees
// the user's tab changes before its parent.
class QVMFC_API CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

public:
  // The index of the new tab, or -1.
  int InsertItem(int index, const wchar_t* text);
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  bool GetItemRect(int index, RECT* rect) const;
  bool DeleteAllItems();
};

class QVMFC_API CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)

public:
  bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(short lower, short upper);
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  int SetPos(int position);
  int GetPos() const;
};

// A tool-tip control: the text of each tool (a window) is kept; relayed
// mouse moves over a tool make its text the one shown.
#define TTS_ALWAYSTIP 0x01
#define TTDT_AUTOPOP 2
class QVMFC_API CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)

public:
  bool Create(CWnd* owner, DWORD style = 0);
  bool AddTool(CWnd* tool, const wchar_t* text);
  std::wstring toolText(const CWnd* tool) const;
  void RelayEvent(const MSG* message);
  // The text of the tool the mouse is over, empty when none.
  const std::wstring& shownText() const { return m_shown; }
  void SetDelayTime(DWORD which, int milliseconds);
  int delayTime(DWORD which) const;
  void Activate(bool active) { m_active = active; }

private:
  std::vector<std::pair<HWND, std::wstring>> m_tools;
  std::map<DWORD, int> m_delays;
  std::wstring m_shown;
  bool m_active = true;
};
