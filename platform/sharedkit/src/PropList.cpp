/*
 * Shows properties in a list box as collapsible categories, with an edit field over the right half
 * of each property row. The list owns its categories and each category owns its rows, while the
 * property records belong to others and must outlive the rows that point to them. RefurbishItem
 * rebuilds the box and places the fields, and lines gives the same order as data, so that a list
 * index can be turned back into a category or row. An edit comes in through OnCommand when a field
 * loses the focus; commit then writes it to the record and tells the parent window.
 */
#include "sharedkit/PropList.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropListBox, CListBox)

BEGIN_MESSAGE_MAP(CPropListBox, CListBox)
  ON_CONTROL_REFLECT(LBN_DBLCLK, onDoubleClick)
END_MESSAGE_MAP()

void CPropListSubItem::setPropertyValue(_CQvDisplayProperty* record) {
  // The pointer is kept, not the record's content; a field without a window yet gets no text here.
  m_record = record;
  if (CWnd* field = valueField(); field && field->m_hWnd)
    field->SetWindowText(valueText().c_str());
}

// An index outside the values, or a value that is not a string, shows as empty text.
std::wstring CPropListSubItem::valueText() const {
  if (!m_record || m_valueIndex < 0 || static_cast<size_t>(m_valueIndex) >= m_record->currentValues.size())
    return L"";
  const OdGiVariant& value = m_record->currentValues[static_cast<size_t>(m_valueIndex)];
  return value.type() == OdGiVariant::kString ? value.getString().str() : std::wstring();
}

// The field starts hidden and without size until RefurbishItem places it. The list must have its
// window by now, or no field is made.
CQvPropertyEditPButton::CQvPropertyEditPButton(CWnd* list) {
  if (list && list->m_hWnd)
    m_edit.Attach(::CreateWindowExW(0, L"Edit", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, list->m_hWnd, nullptr,
                                    nullptr, nullptr));
}

CQvPropertyEditPButton::~CQvPropertyEditPButton() {
  // Detached first, so that the wrapper no longer holds the handle when the window is destroyed.
  if (HWND field = m_edit.Detach())
    ::DestroyWindow(field);
}

CPropListItem::~CPropListItem() {
  for (CPropListSubItem* row : m_rows)
    delete row;
}

// Takes over the new rows and deletes the old ones, so none of the old rows may be passed in
// again.
void CPropListItem::generateSubItem(const wchar_t* title, const std::vector<CPropListSubItem*>& rows) {
  m_title = title ? title : L"";
  for (CPropListSubItem* row : m_rows)
    delete row;
  m_rows = rows;
}

CPropListBox::~CPropListBox() {
  for (CPropListItem* item : m_items)
    delete item;
}

// The list takes over the item and deletes it later, so an item must be added once and not deleted
// by the caller.
void CPropListBox::addItem(CPropListItem* item) {
  if (!item)
    return;
  item->setParent(this);
  m_items.push_back(item);
  RefurbishItem();
}

void CPropListBox::deleteAllItems() {
  for (CPropListItem* item : m_items)
    delete item;
  m_items.clear();
  if (m_hWnd)
    ResetContent();
}

// A line with a null row is a category title. An open category with two rows followed by a
// collapsed one gives four lines, the second title at index 3. Any change to this order must be
// made in RefurbishItem too.
std::vector<CPropListBox::Line> CPropListBox::lines() const {
  std::vector<Line> shown;
  for (CPropListItem* item : m_items) {
    shown.push_back({item, nullptr});
    if (!item->isCollapsed())
      for (CPropListSubItem* row : item->subItems())
        shown.push_back({item, row});
  }
  return shown;
}

CPropListSubItem* CPropListBox::getSubItem(CPoint point) const {
  CRect client;
  GetClientRect(&client);
  // This also rules out a negative y, which would turn into a huge index below.
  if (!client.PtInRect(point))
    return nullptr;
  const std::vector<Line> shown = lines();
  const size_t index = static_cast<size_t>(point.y / kLineHeight);
  return index < shown.size() ? shown[index].row : nullptr;
}

void CPropListBox::setFocused(int index, int) {
  SetCurSel(index);
}

int CPropListBox::GetScrollBarWidth() const {
  return ::GetSystemMetrics(SM_CXVSCROLL);
}

void CPropListBox::RefurbishItem() {
  if (!m_hWnd)
    return;
  // ResetContent drops the selection, so it is noted here and set again at the end if that index
  // still exists.
  const int selected = GetCurSel();
  ResetContent();
  CRect client;
  GetClientRect(&client);
  // The field takes the odd pixel: a width of 201 gives 100 for the label and 101 for the field.
  const int half = client.Width() / 2;
  int line = 0;
  for (CPropListItem* item : m_items) {
    AddString(item->title().c_str());
    ++line;
    for (CPropListSubItem* row : item->subItems()) {
      CWnd* field = row->valueField();
      if (item->isCollapsed()) {
        // Fields are windows of their own, which ResetContent does not touch, so those of a
        // collapsed category have to be hidden one by one.
        if (field && field->m_hWnd)
          field->ShowWindow(SW_HIDE);
        continue;
      }
      const _CQvDisplayProperty* record = row->propertyValue();
      AddString(record ? record->label.c_str() : L"");
      if (field && field->m_hWnd) {
        // line already counts the title above, so the first row of the first category lies at one
        // line height.
        field->MoveWindow(half, line * kLineHeight, client.Width() - half, kLineHeight);
        field->ShowWindow(SW_SHOW);
      }
      ++line;
    }
  }
  if (selected >= 0 && selected < GetCount())
    SetCurSel(selected);
  updateScrollBar();
}

CPropListSubItem* CPropListBox::rowOfField(HWND field) const {
  for (CPropListItem* item : m_items)
    for (CPropListSubItem* row : item->subItems())
      if (row->valueField() && row->valueField()->m_hWnd == field)
        return row;
  return nullptr;
}

// Text that has not changed is not written or reported, so merely passing through a field tells
// the parent nothing.
void CPropListBox::commit(CPropListSubItem* row) {
  _CQvDisplayProperty* record = row->propertyValue();
  const std::wstring typed = row->valueField()->GetWindowText();
  if (!record || typed == row->valueText())
    return;
  // A record without values gets one to write to, since front on an empty vector is undefined.
  if (record->currentValues.empty())
    record->currentValues.emplace_back();
  record->currentValues.front().setString(typed.c_str());
  // The parent may take the rows down: nothing of the row is used after.
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessageW(parent, WM_QV_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(record), 0);
}

bool CPropListBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  CPropListSubItem* row = rowOfField(reinterpret_cast<HWND>(lParam));
  if (!row)
    return CListBox::OnCommand(wParam, lParam);
  if (HIWORD(wParam) == EN_SETFOCUS) {
    const std::vector<Line> shown = lines();
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i].row == row)
        SetCurSel(static_cast<int>(i));
  } else if (HIWORD(wParam) == EN_KILLFOCUS) {
    // The row may be deleted once this returns, so nothing after it may use the row.
    commit(row);
  }
  return true;
}

bool CPropListBox::PreTranslateMessage(MSG* message) {
  // Return in a field commits it, as leaving it does.
  if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && rowOfField(message->hwnd)) {
    ::SetFocus(m_hWnd);
    // Moving the focus has already run commit through EN_KILLFOCUS. The key stops here, so that
    // Return does not also press the dialog's default button.
    return true;
  }
  return CListBox::PreTranslateMessage(message);
}

void CPropListBox::onDoubleClick() {
  const int index = GetCurSel();
  const std::vector<Line> shown = lines();
  // Only a category title folds; a double click on a property row, or with nothing selected, does
  // nothing.
  if (index < 0 || static_cast<size_t>(index) >= shown.size() || shown[static_cast<size_t>(index)].row)
    return;
  CPropListItem* category = shown[static_cast<size_t>(index)].category;
  category->setCollapsed(!category->isCollapsed());
  RefurbishItem();
}
