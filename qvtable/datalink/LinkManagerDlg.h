// The Data Link Manager: the drawing's spreadsheet links as a tree, where
// links are made, edited, renamed, deleted, opened and previewed; OK
// writes the list into the drawing. In choice mode it picks a link.
#pragma once
#include <string>

#include "datalink/DataLinkInfo.h"
#include "datalink/LinkPreview.h"
#include "host/UiControls.h"
#include "host/UiDialog.h"
#include "mfc/Controls.h"
#include "util/TipWnd.h"

class CQvTableDataLinkManagerDlg : public CQvUiDialog {
  DECLARE_DYNAMIC(CQvTableDataLinkManagerDlg)

public:
  enum : UINT { kTemplateId = 20300, kTree = 20318, kOk = 20303, kCancel = 20301, kHelp = 20302, kPreviewCheck = 20304 };
  enum : UINT { kCreateCmd = 1126, kEditCmd = 1127, kRenameCmd = 1128, kOpenCmd = 1129, kDeleteCmd = 1130 };

  explicit CQvTableDataLinkManagerDlg(CWnd* parent);

  // Set by the caller before the run: the list (not owned), a link to
  // start on, the mode and the caption. Read after it: the chosen link
  // and whether a link was opened for editing.
  CDataLinkInfoList* links = nullptr;
  SDataLinkInfo current;
  bool commandMode = false;
  std::wstring caption;
  bool linkEdited = false;

  const CDataLinkPreview& preview() const { return m_preview; }
  const CTipWnd& tip() const { return m_tip; }
  const CToolTipCtrl& toolTips() const { return m_toolTips; }

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  bool PreTranslateMessage(MSG* message) override;

private:
  enum ItemKind { kRootItem = 0, kLinkItem = 1, kCreateItem = 2 };

  void fillTree(bool first);
  void showDetails(bool show);
  void selectByName(const OdString& name);
  // The click's item (hit under the cursor) selected; Create only for
  // the left button.
  void selectAtCursor(bool mayCreate);
  void takeSelectedRecord();
  HTREEITEM itemAtCursor() const;
  int kindOf(HTREEITEM item) const;
  bool isLinkSelected() const;

  void runCreate();
  void runEdit();
  void runDelete();
  void openFile();

  void onClick(NMHDR*, LRESULT* result);
  void onRightClick(NMHDR*, LRESULT* result);
  void onDoubleClick(NMHDR*, LRESULT* result);
  void onBeginLabelEdit(NMHDR* header, LRESULT* result);
  void onEndLabelEdit(NMHDR* header, LRESULT* result);
  void onCreateCmd();
  void onRenameCmd();
  void onPreviewCheck();
  void onOk();
  void OnDestroy();
  void OnMouseMove(UINT flags, CPoint point);
  void OnSize(UINT type, int width, int height);
  // The controls follow the dialog's size.
  void layOut();
  // The whole text of the detail value under the pointer, when it is cut.
  void showHoverTip();

  CTreeCtrl m_tree;
  CDataLinkPreview m_preview;
  CTipWnd m_tip;
  CQvUiCmdToolTipCtrl m_toolTips;
  int m_menuTarget = -1;

  DECLARE_MESSAGE_MAP()
};

// Asks the name of a new link: trimmed, not empty, of allowed characters
// and not taken by another live link of the list.
class CQvTableDataLinkInputDlg : public CQvUiDialog {
  DECLARE_DYNAMIC(CQvTableDataLinkInputDlg)

public:
  enum : UINT { kTemplateId = 20350, kNameEdit = 20353, kOk = 20352, kCancel = 20351 };

  explicit CQvTableDataLinkInputDlg(CWnd* parent);

  const CDataLinkInfoList* links = nullptr;
  OdString name;

private:
  void onOk();

  DECLARE_MESSAGE_MAP()
};
