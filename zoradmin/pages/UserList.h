// The server's accounts as a list (owner data: row i is shown record i),
// filtered by a login pattern and sorted by one column. Records are the
// server's JSON values ({"user": {login, name, mail, power, lock,
// lastlogin}}); the built-in administrator is listed only for himself.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "mfc/CommonControls.h"

struct gAdminSession;
struct gJson;

class CZorUserList : public CMFCListCtrl {
public:
  CZorUserList();
  ~CZorUserList() override;

  void LoadUsers(gAdminSession* session, CImageList* images);
  void ApplyFilter();
  // The filter as typed (it is kept in lower case).
  void SetFilter(const std::wstring& text);
  // Sorts by the column: the column last clicked turns the direction.
  void ClickColumn(int column);

  int ShownCount() const { return static_cast<int>(m_shown.size()); }
  const gJson* ShownRecord(int row) const;
  std::wstring ShownLogin(int row) const;
  // Appends a record fetched after the load (the list owns it).
  void AppendRecord(gJson* record);
  // Replaces the shown record of the row (and in all users) with a fetched one.
  void ReplaceRecord(int row, gJson* record);
  // Forgets the record (freed when the list owns it).
  void RemoveRecord(const gJson* record);
  // The selected rows, in row order.
  std::vector<int> SelectedRows() const;
  gAdminSession* Session() const { return m_session; }

  static std::wstring Cell(const gJson* record, int column);

protected:
  void OnGetDispInfo(NMHDR* header, LRESULT* result);
  void OnColumnClick(NMHDR* header, LRESULT* result);
  void CreateColumns();
  void Show();

  gAdminSession* m_session = nullptr;
  gJson* m_serverList = nullptr;
  std::vector<const gJson*> m_all;
  std::vector<const gJson*> m_shown;
  std::vector<gJson*> m_owned;
  std::wstring m_filter;
  int m_sortColumn = 0;
  bool m_ascending = true;
  int m_lastClicked = 0;
  bool m_columns = false;

  DECLARE_MESSAGE_MAP()
};
