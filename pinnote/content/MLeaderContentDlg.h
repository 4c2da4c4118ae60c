// The attribute values of a block multileader, eight rows a page: a prompt,
// a value box and, for a multi-line value, a button that opens the in-place
// editor. The values are written into the multileader at OK.
#pragma once
#include <vector>

#include "host/UiDialog.h"
#include "mfc/CommonControls.h"
#include "mfc/Controls.h"
#include "oda/DbObjectId.h"
#include "oda/OdString.h"

class OdDbMLeader;

class CMLeaderContentDlg : public CQvUiDialog {
  DECLARE_DYNAMIC(CMLeaderContentDlg)

public:
  enum : UINT { kTemplateId = 700 };
  static const int kRows = 8;

  // The multileader is open for write and stays so.
  explicit CMLeaderContentDlg(OdDbMLeader* leader);

  // Mode 0: the row's prompt; 1: the value shown as the drawing shows it,
  // with the box made multi-line or not and locked or not; 2: the value
  // as it is stored. Rows outside the page are ignored.
  void setRow(int mode, int row, const OdString& text, bool multiLine = false, bool locked = false);
  void setRowEditState(int editId, int buttonId, bool multiLine, bool locked);

  int currentPage() const { return m_page; }
  int pageCount() const { return m_pageCount; }
  const std::vector<OdString>& values() const { return m_values; }

  bool PreTranslateMessage(MSG* message) override;

protected:
  void DoDataExchange(CDataExchange* exchange) override;
  bool OnInitDialog() override;
  void OnOK() override;

private:
  void onPreviousPage();
  void onNextPage();
  void onEditMultilineValue();
  void turnPage(int step);
  // The entry row k of the current page shows: the last page overlaps the
  // one before so that it has no empty rows; a single page of fewer than
  // eight values starts at the first.
  int entryOfRow(int row) const;
  void storeCurrentPage();
  void focusFirstRow();
  void showRow(int row, const OdDbObjectId& definition, const OdString& value);

  std::vector<OdString> m_values;
  std::vector<OdDbObjectId> m_definitions;
  int m_page = 1;
  int m_pageCount = 1;
  OdDbMLeader* m_leader;
  CEdit m_edits[kRows];
  CButton m_buttons[kRows];
  CButton m_previous, m_next;
  CToolTipCtrl m_toolTip;
  bool m_toolTipMade = false;

  DECLARE_MESSAGE_MAP()
};
