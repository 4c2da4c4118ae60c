// The property list: categories of rows, each row a label and a value the
// user edits in place. The list is a list box whose lines are the category
// titles and, under an expanded category, its rows' labels; each row's
// value is an edit field on the list. A double click on a category's line
// collapses or expands it. A row whose text changed is committed when its
// field loses the focus or on Return: the row's record takes the text as
// its current value and the list sends its parent kPropertyChanged with
// the record as wParam.
#pragma once
#include <string>
#include <vector>

#include "mfc/Controls.h"
#include "oda/GiVariant.h"
#include "sharedkit/Export.h"
#include "win/Gdi.h"

#define WM_QV_PROPERTY_CHANGED 0x7301

// What a row shows: a type code, the label (also the first of its names)
// and its values, as first set and as now.
struct QVSHAREDKIT_API _CQvDisplayProperty {
  int type = 0;
  std::wstring label;
  std::vector<std::wstring> names;
  std::vector<OdGiVariant> initialValues;
  std::vector<OdGiVariant> currentValues;
};

class CPropListBox;

class QVSHAREDKIT_API CPropListSubItem {
public:
  virtual ~CPropListSubItem() = default;
  void setPropertyValueIndex(int index) { m_valueIndex = index; }
  void setPropertyValue(_CQvDisplayProperty* record);
  _CQvDisplayProperty* propertyValue() const { return m_record; }
  void setItemDesc(const wchar_t* text) { m_description = text ? text : L""; }
  const std::wstring& getItemTipText() const { return m_description; }
  // The field the value is edited in (null for a row without one).
  virtual CWnd* valueField() { return nullptr; }
  // The text the row shows now.
  std::wstring valueText() const;

protected:
  _CQvDisplayProperty* m_record = nullptr;
  int m_valueIndex = 0;
  std::wstring m_description;
};

// A row edited in an edit field made on the list.
class QVSHAREDKIT_API CQvPropertyEditPButton : public CPropListSubItem {
public:
  explicit CQvPropertyEditPButton(CWnd* list);
  ~CQvPropertyEditPButton() override;
  CQvPropertyEditPButton(const CQvPropertyEditPButton&) = delete;
  CQvPropertyEditPButton& operator=(const CQvPropertyEditPButton&) = delete;
  CWnd* valueField() override { return &m_edit; }

private:
  CEdit m_edit;
};

// A category and its rows, which it owns.
class QVSHAREDKIT_API CPropListItem {
public:
  explicit CPropListItem(int kind) : m_kind(kind) {}
  ~CPropListItem();
  CPropListItem(const CPropListItem&) = delete;
  CPropListItem& operator=(const CPropListItem&) = delete;

  void setParent(CPropListBox* list) { m_list = list; }
  void generateSubItem(const wchar_t* title, const std::vector<CPropListSubItem*>& rows);
  void setCollapsed(int collapsed) { m_collapsed = collapsed != 0; }
  int isCollapsed() const { return m_collapsed ? 1 : 0; }
  const std::wstring& title() const { return m_title; }
  const std::vector<CPropListSubItem*>& subItems() const { return m_rows; }

private:
  int m_kind;
  CPropListBox* m_list = nullptr;
  std::wstring m_title;
  std::vector<CPropListSubItem*> m_rows;
  bool m_collapsed = false;
};

class QVSHAREDKIT_API CPropListBox : public CListBox {
  DECLARE_DYNAMIC(CPropListBox)

public:
  ~CPropListBox() override;

  // Takes the category over and shows it.
  void addItem(CPropListItem* item);
  void deleteAllItems();
  void GetAllItemDatas(std::vector<CPropListItem*>& items) const { items = m_items; }
  // The row on the line under a client point, or null.
  CPropListSubItem* getSubItem(CPoint point) const;
  // The line with the list's selection (-1: none), and moving it there.
  int getFocusednIndex() const { return GetCurSel(); }
  void setFocused(int index, int redraw);
  // Lays the lines and fields out again after a change of the items.
  void RefurbishItem();
  void setBackGrdColor(COLORREF colour) { m_background = colour; }
  COLORREF backGroundColor() const { return m_background; }
  int GetScrollBarWidth() const;
  static constexpr int kLineHeight = 20;

  bool PreTranslateMessage(MSG* message) override;

protected:
  // Places the list's own scroll bar, when it has one; whether it shows.
  virtual bool updateScrollBar() { return false; }
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  void onDoubleClick();

private:
  // What each line shows: a category's title, or a row.
  struct Line {
    CPropListItem* category;
    CPropListSubItem* row;
  };
  std::vector<Line> lines() const;
  void commit(CPropListSubItem* row);
  CPropListSubItem* rowOfField(HWND field) const;

  std::vector<CPropListItem*> m_items;
  COLORREF m_background = RGB(255, 255, 255);

  DECLARE_MESSAGE_MAP()
};
