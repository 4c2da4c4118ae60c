// FLATSHOT's dialog: where the flattened view goes (a new block, a block
// to replace or a drawing file) and which lines it holds. The settings
// change only on OK, which also stores them and sets FSSMOOTH.
#pragma once
#include <string>

#include "mfc/Controls.h"
#include "sections/FlatShot.h"
#include "sharedkit/QvUiCmdDialog.h"

class CFlatShotDlg : public CQvUiCmdDialog {
  DECLARE_DYNAMIC(CFlatShotDlg)

public:
  enum : UINT {
    kTemplateId = 2800,
    kInsert = 2801,
    kReplace = 2802,
    kExport = 2803,
    kPickBlock = 2804,
    kNoBlockSign = 2805,
    kBlockLabel = 2806,
    kBlockStatus = 2807,
    kFileList = 2809,
    kBrowse = 2810,
    kShowObscured = 2811,
    kSecondOption = 2812,
    kSmooth = 2817
  };

  CFlatShotDlg(CWnd* parent, HINSTANCE resources, FlatShotSettings& settings);

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override;

private:
  void onDestination();
  void onPickBlock();
  void updateControls();
  // The output path check: the path to use, or false after its message.
  bool checkOutputPath(std::wstring& path);

  CComboBox m_fileList;
  FlatShotSettings& m_settings;
  int16_t m_destination;
  OdDbObjectId m_replaceBlockId;

  DECLARE_MESSAGE_MAP()
};
