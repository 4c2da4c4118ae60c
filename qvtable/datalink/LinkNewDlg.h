// The New / Modify Excel Link dialog: the linked workbook (chosen from
// the drawing's linked files or browsed for), how its path is kept, the
// sheet, the whole sheet or a cell range, and a preview. OK puts the
// record into the caller's list; the drawing is the caller's to write.
#pragma once
#include <map>
#include <vector>

#include "datalink/DataLinkInfo.h"
#include "datalink/LinkPreview.h"
#include "host/UiControls.h"
#include "host/UiDialog.h"
#include "mfc/Controls.h"
#include "util/ComboxEx.h"

class CQvTableDataLinkNewDlg : public CQvUiDialog {
  DECLARE_DYNAMIC(CQvTableDataLinkNewDlg)

public:
  enum : UINT {
    kTemplateId = 20400,
    kFileBox = 20410,
    kBrowse = 20406,
    kPathBox = 20411,
    kSheetBox = 20413,
    kWholeSheet = 20415,
    kNamedRange = 20417,
    kCellRange = 20419,
    kRangeEdit = 20414,
    kRangePreview = 20405,
    kPreviewCheck = 20408,
    kOk = 20404,
    kCancel = 20401,
    kHelp = 20403,
  };
  explicit CQvTableDataLinkNewDlg(CWnd* parent);

  // Set by the caller: the record (in modify mode with its full path and
  // no sheets), the link's name, the list (not owned) and the mode.
  SDataLinkInfo record;
  OdString linkName;
  CDataLinkInfoList* links = nullptr;
  bool modifyMode = false;

  const CDataLinkPreview& preview() const { return m_preview; }
  const CToolTipCtrl& toolTips() const { return m_toolTips; }
  bool fileMissingShown() const { return m_fileMissingShown; }

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  bool PreTranslateMessage(MSG* message) override;

private:
  void fillFileBox();
  void sortFileItems();
  void putFileIntoBox();
  bool browse();
  void selectFile(const OdString& path);
  void showFileMissing(bool show);
  void showLinkOptions(bool show);
  void fillSheetBox();
  void setLinkTypeRadios();
  void loadRecordIntoControls();
  bool validateRange(bool withMessage);
  bool checkRelativePath(const OdString& path);
  void showInvalidFile();
  void refreshPreview(bool force);
  bool isKnownFile(const OdString& path) const;
  OdString selectedFileText() const;

  void onFileChange();
  void onPathChange();
  void onSheetChange();
  void onWholeSheet();
  void onNamedRange();
  void onCellRange();
  void onRangeChange();
  void onRangePreview();
  void onPreviewCheck();
  void onOk();
  void OnDestroy();
  void addToolTips();
  void OnSize(UINT type, int width, int height);
  // The controls follow the dialog's size.
  void layOut();

  CQvUiCmdToolTipCtrl m_toolTips;
  CQvComboxEx m_fileBox;
  CComboBox m_pathBox;
  CQvUiComboBox m_sheetBox;
  CComboBox m_namedBox;
  CDataLinkPreview m_preview;
  std::map<OdString, std::vector<SExcelSheetInfo>> m_knownFiles;
  bool m_placeholderArmed = false;
  bool m_optionsChanged = false;
  bool m_fileMissingShown = false;

  DECLARE_MESSAGE_MAP()
};
