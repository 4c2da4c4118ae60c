// The import of users and departments from a spreadsheet file: opening
// tells what the file holds; the worker creates the accounts of the users
// sheet (or, with overwrite, changes existing ones) and the departments
// with their members; the accounts it created are listed once, with their
// initial passwords, when it has ended.
#pragma once
#include <string>

#include "transfer/TransferDlg.h"

class CUserImportDlg : public CTransferDlg {
public:
  enum : UINT {
    kTemplateId = 148,
    kSource = 1130,
    kSummary = 1131,
    kOverwrite = 1132,
    kProgress = 1133,
    kTimer = 1115,
  };

  CUserImportDlg(gAdminSession* session, const std::wstring& path);
  const zoradmin::ImportReport& Report() const { return m_report; }

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void Work() override;
  void Finished() override;

private:
  std::wstring m_path;
  bool m_overwrite = false;
  zoradmin::ImportReport m_report;
};

// Asks for a workbook and runs the import dialog on it; false without a
// session or when no file was chosen.
bool ImportUsers(gAdminSession* session);
