// The host's selection of table cells (what its table toolbar works on):
// one table, a cell range in it and the break part it was picked in. The
// headless host keeps the selection and a log of the calls it was given.
#pragma once
#include <string>
#include <vector>

#include "host/Export.h"
#include "oda/DbObjectId.h"
#include "oda/GePoint3d.h"
#include "oda/TableTypes.h"

class QVHOST_API CTvTableCellSelection {
public:
  virtual ~CTvTableCellSelection() = default;

  // The calls in the order the table module makes them.
  virtual void selectCellRange(const OdDbObjectId& table, const OdCellRange& range, bool showToolbar);
  // The cells of the table under the world points (their smallest range);
  // 0 when a cell is there, 1 when none is.
  virtual int selectCellsAtPoints(const OdDbObjectId& table, const std::vector<OdGePoint3d>& points,
                                  bool showToolbar);
  virtual void clearSelection();
  virtual bool hasSelection() const { return !m_table.isNull(); }
  // Whether both points lie in the selected range.
  virtual bool checkSelection(const OdGePoint3d& first, const OdGePoint3d& second) const;
  virtual void setCellRange(const OdCellRange& range, bool flag);
  virtual CTvTableCellSelection* currentSelection() { return hasSelection() ? this : nullptr; }
  virtual void setTable(const OdDbObjectId& table);
  virtual OdDbObjectId table() const { return m_table; }
  virtual void endCellEditing();
  virtual OdCellRange cellRange() const { return m_range; }
  virtual void setBreakPart(int part);

  int breakPart() const { return m_breakPart; }
  bool toolbarShown() const { return m_toolbar; }
  // One line per call: its name and what it was given.
  const std::vector<std::wstring>& calls() const { return m_calls; }
  void clearCalls() { m_calls.clear(); }

private:
  void note(const std::wstring& call);

  OdDbObjectId m_table;
  OdCellRange m_range;
  int m_breakPart = -1;
  bool m_toolbar = false;
  std::vector<std::wstring> m_calls;
};
