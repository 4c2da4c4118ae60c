// INTERFERE's dialogs: the settings (visual styles of the interference
// objects and of the viewport during the check, the colour of the objects,
// the highlight mode) and the check (stepping through the interferences,
// zooming to each, keeping or erasing the objects).
#pragma once
#include <cstdint>

#include "host/UiColorControls.h"
#include "host/UiControls.h"
#include "host/UiDialog.h"
#include "mfc/Controls.h"
#include "oda/DbObjectId.h"

class CInterfereSet;

class CInterfereSettingDlg : public CQvUiDialog {
  DECLARE_DYNAMIC(CInterfereSettingDlg)

public:
  enum : UINT {
    kTemplateId = 7220,
    kObjectStyles = 7221,
    kColors = 7222,
    kPairs = 7223,
    kObjects = 7224,
    kViewportStyles = 7225
  };

  CInterfereSettingDlg(CWnd* parent, HINSTANCE resources);

  OdDbObjectId m_viewportStyle;
  OdDbObjectId m_objectStyle;
  bool m_highlightPairs = true;

  const CQvUiCmdToolTipCtrl& toolTips() const { return m_toolTips; }
  bool PreTranslateMessage(MSG* message) override;

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override;

private:
  void fillLists();
  void onPairs();
  void onObjects();
  // The style of the list's selected text; false when nothing is selected.
  bool chosenStyle(CComboBox& list, OdDbObjectId& style);

  CComboBox m_objectStyles;
  CComboBox m_viewportStyles;
  CQvUiTrueColorComboBox m_colors;
  CQvUiCmdToolTipCtrl m_toolTips;

  DECLARE_MESSAGE_MAP()
};

class CInterfereCheckDlg : public CQvUiDialog {
  DECLARE_DYNAMIC(CInterfereCheckDlg)

public:
  enum : UINT {
    kTemplateId = 7200,
    kDeleteOnClose = 7201,
    kPrevious = 7202,
    kNext = 7203,
    kZoomToPair = 7204,
    kZoom = 7205,
    kPan = 7206,
    kOrbit = 7207,
    kCompared = 7211,
    kFirstCount = 7212,
    kSecondCount = 7213,
    kPairCount = 7214,
    kPosition = 7215
  };

  CInterfereCheckDlg(CWnd* parent, HINSTANCE resources);

  CInterfereSet* m_set = nullptr;
  bool m_highlightPairs = true;
  bool m_zoomToPair = true;

  const CQvUiCmdToolTipCtrl& toolTips() const { return m_toolTips; }
  bool PreTranslateMessage(MSG* message) override;

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

private:
  void onPrevious();
  void onNext();
  void onZoomToPair();
  void onDeleteOnClose();
  void onViewButton() {}
  void step(int direction);
  void showPosition();

  int64_t m_firstSetCount = 0, m_secondSetCount = 0;
  int64_t m_firstInterfering = 0, m_secondInterfering = 0;
  int m_deleteOnClose = 1;
  CQvUiCmdToolTipCtrl m_toolTips;

  DECLARE_MESSAGE_MAP()
};
