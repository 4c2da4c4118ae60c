/*
 * Keeps the server's account records and feeds them to a virtual list control, which stores no
 * text and asks for each cell through OnGetDispInfo. LoadUsers fills m_all, ApplyFilter derives
 * the filtered and sorted m_shown from it, and Show tells the control the new row count. Both
 * vectors only point at records. The records belong either to m_serverList, freed as a whole, or
 * to m_owned, freed one by one, so pointers must leave the vectors before their owner is freed.
 */
#include "pages/UserList.h"

#include <algorithm>
#include <cwctype>

#include "app/Settings.h"
#include "app/Texts.h"
#include "main/MainDialog.h"
#include "zor/admin.h"
#include "zor/json.h"
#include "zor/pathspec.h"

namespace {

// Indexed by column number, so the order must match the columns made in CreateColumns and the flag
// columns 3 and 4.
const wchar_t* const kPaths[] = {L"user.login", L"user.name", L"user.mail", L"user.power", L"user.lock",
                                 L"user.lastlogin"};

std::wstring textAt(const gJson* record, const wchar_t* path) {
  const wchar_t* text = gJsonPathGetString(record, path);
  return text ? text : L"";
}

bool flagAt(const gJson* record, int column) {
  return gJsonPathGetBool(record, kPaths[column]);
}

// For "  ann " first is 2 and the last kept position 4, giving a length of 4 - 2 + 1 = 3. Text of
// blanks alone returns early, so the second search always finds something.
std::wstring trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L"\t\r\n ");
  if (first == std::wstring::npos)
    return std::wstring();
  return text.substr(first, text.find_last_not_of(L"\t\r\n ") - first + 1);
}

}  // namespace

BEGIN_MESSAGE_MAP(CZorUserList, CMFCListCtrl)
  ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, OnGetDispInfo)
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

CZorUserList::CZorUserList() = default;

CZorUserList::~CZorUserList() {
  for (gJson* record : m_owned)
    gJsonFree(record);
  gJsonFree(m_serverList);
}

// Turns the two flags into words and gives the other columns as stored. A column outside 0 to 5
// yields empty text.
std::wstring CZorUserList::Cell(const gJson* record, int column) {
  switch (column) {
    case 3: return flagAt(record, 3) ? zoradmin::text(2304, L"高级用户") : zoradmin::text(2305, L"普通用户");
    case 4: return flagAt(record, 4) ? zoradmin::text(2306, L"是") : zoradmin::text(2307, L"否");
    default: return column >= 0 && column < 6 ? textAt(record, kPaths[column]) : std::wstring();
  }
}

void CZorUserList::CreateColumns() {
  struct Column {
    int id;
    const wchar_t* text;
    int width;
  };
  static const Column kColumns[] = {{2296, L"登录名", 220}, {2297, L"显示名", 80}, {2298, L"邮箱", 120},
                                    {2299, L"用户类型", 60}, {2300, L"锁定", 50},   {2301, L"上次登录", 160}};
  for (int i = 0; i < 6; ++i)
    InsertColumn(i, zoradmin::text(kColumns[i].id, kColumns[i].text).c_str(), LVCFMT_LEFT, kColumns[i].width);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_columns = true;
}

void CZorUserList::LoadUsers(gAdminSession* session, CImageList* images) {
  // LoadUsers runs many times on one control, and without this flag each run would insert the
  // columns again.
  if (!m_columns)
    CreateColumns();
  SetImageList(images, LVSIL_SMALL);
  SetSortColumn(m_sortColumn, m_ascending);
  // The borrowed pointers go first, since the records behind them are freed next.
  m_all.clear();
  m_shown.clear();
  for (gJson* record : m_owned)
    gJsonFree(record);
  m_owned.clear();
  gJsonFree(m_serverList);
  m_serverList = nullptr;
  m_session = session;
  gJson* list = nullptr;
  if (gAdminUserList(session, &list) == 100 && list) {
    m_serverList = list;
    const bool administrator =
        g_pCurrentMainDialog && zoradmin::isAdministrator(g_pCurrentMainDialog->LoginName());
    for (size_t i = 0; i < gJsonArraySize(list); ++i) {
      const gJson* record = gJsonArrayAt(list, i);
      // The built-in administrator's account is kept only if the main dialog's login is the
      // administrator too. With no main dialog it is left out.
      if (!zoradmin::isAdministrator(textAt(record, kPaths[0])) || administrator)
        m_all.push_back(record);
    }
  } else {
    gJsonFree(list);
  }
  ApplyFilter();
}

// Only stores the text; the rows change at the next ApplyFilter or LoadUsers.
void CZorUserList::SetFilter(const std::wstring& text) {
  m_filter = text;
  std::transform(m_filter.begin(), m_filter.end(), m_filter.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
}

void CZorUserList::ApplyFilter() {
  m_shown.clear();
  gPathSpec* spec = nullptr;
  if (!m_filter.empty()) {
    std::wstring pattern = trimmed(m_filter);
    // A search is meant to match anywhere in the login: "ann" becomes "*ann*". A pattern that
    // starts with a wildcard keeps its start, so "?nn" becomes "?nn*", and blanks alone become
    // "*".
    if (!pattern.empty() && pattern[0] != L'*' && pattern[0] != L'?')
      pattern = L"*" + pattern;
    spec = gPathSpecNew((pattern + L"*").c_str(), 0);
  }
  for (const gJson* record : m_all)
    if (!spec || gPathSpecMatched(spec, textAt(record, kPaths[0]).c_str()))
      m_shown.push_back(record);
  gPathSpecFree(spec);
  const int column = m_sortColumn;
  const bool ascending = m_ascending;
  // Equal records compare false in both directions, as a sort needs, and the stable sort then
  // keeps them in the order of m_all. Ascending by a flag puts the accounts without it first.
  std::stable_sort(m_shown.begin(), m_shown.end(), [column, ascending](const gJson* a, const gJson* b) {
    int order;
    if (column == 3 || column == 4)
      order = static_cast<int>(flagAt(a, column)) - static_cast<int>(flagAt(b, column));
    else
      order = textAt(a, kPaths[column]).compare(textAt(b, kPaths[column]));
    return ascending ? order < 0 : order > 0;
  });
  Show();
}

void CZorUserList::Show() {
  SetItemCount(static_cast<int>(m_shown.size()));
  Invalidate(true);
}

void CZorUserList::ClickColumn(int column) {
  if (column < 0 || column > 5)
    return;
  // m_lastClicked starts at 0, the column sorted at first, so a first click on the login column
  // already turns it to descending.
  if (column == m_lastClicked) {
    m_ascending = !m_ascending;
  } else {
    m_sortColumn = m_lastClicked = column;
    m_ascending = true;
  }
  SetSortColumn(m_sortColumn, m_ascending);
  ApplyFilter();
}

void CZorUserList::OnColumnClick(NMHDR* header, LRESULT*) {
  ClickColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
}

void CZorUserList::OnGetDispInfo(NMHDR* header, LRESULT*) {
  LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
  // The control may ask for a row that is no longer there; null leaves its request unanswered.
  const gJson* record = ShownRecord(item.iItem);
  if (!record)
    return;
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    const std::wstring text = Cell(record, item.iSubItem);
    // Leaves room for the terminator, which copy does not write: with cchTextMax 4, "admin" is cut
    // to "adm" plus the null.
    const size_t length = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    text.copy(item.pszText, length);
    item.pszText[length] = L'\0';
  }
  if (item.mask & LVIF_IMAGE)
    item.iImage = 1 + (flagAt(record, 3) ? 1 : 0) + (flagAt(record, 4) ? 2 : 0);
}

const gJson* CZorUserList::ShownRecord(int row) const {
  return row >= 0 && static_cast<size_t>(row) < m_shown.size() ? m_shown[static_cast<size_t>(row)] : nullptr;
}

std::wstring CZorUserList::ShownLogin(int row) const {
  const gJson* record = ShownRecord(row);
  return record ? textAt(record, kPaths[0]) : std::wstring();
}

// The record goes to the end whatever the sort and filter say, and takes its proper place at the
// next ApplyFilter.
void CZorUserList::AppendRecord(gJson* record) {
  m_owned.push_back(record);
  m_all.push_back(record);
  m_shown.push_back(record);
  Show();
}

// Takes ownership of the new record in every case, so it is freed even when the row does not
// exist.
void CZorUserList::ReplaceRecord(int row, gJson* record) {
  const gJson* old = ShownRecord(row);
  if (!old) {
    gJsonFree(record);
    return;
  }
  m_owned.push_back(record);
  m_shown[static_cast<size_t>(row)] = record;
  std::replace(m_all.begin(), m_all.end(), old, static_cast<const gJson*>(record));
  // Both vectors already point to the new record, so this only frees the old one if it is in
  // m_owned. One from the server list stays allocated until that list is freed.
  RemoveRecord(old);
  Show();
}

// Does not update the control's row count; the caller must follow with ApplyFilter or Show.
void CZorUserList::RemoveRecord(const gJson* record) {
  m_all.erase(std::remove(m_all.begin(), m_all.end(), record), m_all.end());
  m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), record), m_shown.end());
  auto owned = std::find(m_owned.begin(), m_owned.end(), record);
  if (owned != m_owned.end()) {
    gJsonFree(*owned);
    m_owned.erase(owned);
  }
}

// The search starts before row 0 and goes on from the last hit until -1, so the rows come out in
// ascending order.
std::vector<int> CZorUserList::SelectedRows() const {
  std::vector<int> rows;
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
    rows.push_back(row);
  return rows;
}
