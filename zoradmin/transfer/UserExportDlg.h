// The export of the server's users and departments to a spreadsheet file
// (xlsx, xls or csv): the file and format are chosen, the worker writes
// the two sheets through the spreadsheet program and saves them.
#pragma once
#include <string>
#include <vector>

#include "mfc/Controls.h"
#include "transfer/TransferDlg.h"

class CUserExportDlg : public CTransferDlg {
public:
  enum : UINT {
    kTemplateId = 147,
    kTarget = 1125,
    kBrowse = 1126,
    kFormat = 1127,
    kOpenAfter = 1128,
    kProgress = 1129,
    kTimer = 1105,
  };
  enum Outcome { kSaved, kNoSpreadsheet, kSaveFailed };

  explicit CUserExportDlg(gAdminSession* session);
  ~CUserExportDlg() override;

  const std::vector<zoradmin::Department>& Departments() const { return m_departments; }
  Outcome LastOutcome() const { return m_outcome; }

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnBrowse();
  void OnFormatClosed();
  void Work() override;
  void Finished() override;

private:
  void Save(const QvDispatch& workbook, const QvDispatch& worksheets) const;

  CComboBox m_formats;
  gJson* m_users = nullptr;
  std::vector<zoradmin::Department> m_departments;
  std::wstring m_target;
  int m_format = 0;
  bool m_openAfter = false;
  Outcome m_outcome = kSaved;

  DECLARE_MESSAGE_MAP()
};

// Runs the export dialog; false without a session.
bool ExportUsers(gAdminSession* session);
