// The project list (every checked-out project, grouped by server; check
// out, remove, move the work root), the checkout dialog (a server, its
// repositories, a scheme or milestone) and the question how projects move
// with the work root.
#pragma once
#include <map>
#include <string>

#include "core/AcUiDialogEx.h"
#include "mfc/CommonControls.h"
#include "mfc/Controls.h"
#include "mfc/DialogEx.h"
#include "zor/oid.h"

class CProjectMgr;

class CProjectsDlg : public CAcUiDialogEx {
public:
  enum : UINT {
    kTemplateId = 5270,
    kWorkRootEdit = 5297,
    kBrowse = 5298,
    kList = 5299,
    kCheckout = 5341,
    kRemove = 5343,
    kClose = 5348,
    kCheckoutCommand = 1065,
    kRemoveCommand = 1066
  };

  explicit CProjectsDlg(CProjectMgr* manager);

  void fillList();
  // Moves the work root to the folder (asking how the projects go); false
  // when it does not change.
  bool changeWorkRoot(const std::wstring& folder);
  void onBrowse();
  void checkoutNew();
  void removeSelected();

  CProjectMgr* manager;
  CListCtrl list;

protected:
  bool OnInitDialog() override;
  void onItemChanged(NMHDR* header, LRESULT* result);
  void onRightClick(NMHDR* header, LRESULT* result);

private:
  int groupOf(const std::wstring& server);

  std::map<std::wstring, int> groups;
  CImageList images;

  DECLARE_MESSAGE_MAP()
};

class CAddProjectDlg : public CAcUiDialogEx {
public:
  enum : UINT {
    kTemplateId = 5271,
    kServerCombo = 5300,
    kAddServer = 5339,
    kTree = 5301,
    kAccountText = 5344,
    kBranchRadio = 2178,
    kBranchCombo = 2179,
    kTagRadio = 2180,
    kTagCombo = 2181,
    kCheckoutButton = 5337
  };

  CAddProjectDlg();
  ~CAddProjectDlg() override;

  void listRepos(const std::wstring& server);
  void loadRefs();
  void updateControls();
  void onCheckout();

  std::wstring serverUrl, owner, repo, branch;
  gOid revision;
  int method = 0;
  CComboBox servers, branches, tags;
  CTreeCtrl tree;

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override { onCheckout(); }
  void OnDestroy();
  void onServerChanged();
  void onAddServer();
  void onMethodClicked();
  void onTreeSelection(NMHDR* header, LRESULT* result);
  void onTreeDoubleClick(NMHDR* header, LRESULT* result);
  void onTreeCustomDraw(NMHDR* header, LRESULT* result);

private:
  void freeTagIds();
  bool isRepository(HTREEITEM item) const;

  DECLARE_MESSAGE_MAP()
};

class CMethodDlg : public CDialogEx {
public:
  enum : UINT { kTemplateId = 5274, kFirstRadio = 5308 };

  CMethodDlg() : CDialogEx(kTemplateId) {}

  int method = 0;

protected:
  void DoDataExchange(CDataExchange* exchange) override;
};
