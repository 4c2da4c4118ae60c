// The collaboration tab of the host's options dialog: refresh and sync
// intervals, the six colours of the coloured display of changes and three
// switches for reference drawings. OK and Apply of the options dialog save
// them to the client settings and tell the option observers what changed.
#pragma once
#include "host/TabDialog.h"
#include "mfc/Controls.h"
#include "oda/CmColor.h"

// A button that shows one entity colour over its whole face.
class CColorButton : public CButton {
public:
  OdCmEntityColor color;

  void DrawItem(DRAWITEMSTRUCT* item) override;
};

class COptionDlg : public CQvUiTabChildDialog {
public:
  enum : UINT { kTemplateId = 5330 };

  COptionDlg();

  // Takes the values (refusing them, with the range message, when they are
  // out of range: then nothing is saved), writes them and notifies the
  // observers with the bits collected since initialisation.
  void save();
  void OnMainDialogOK() override { save(); }
  void OnMainDialogApply() override { save(); }

  int refreshInterval = 60;
  int syncInterval = 1;
  CColorButton colourButtons[6];
  int changed = 0;

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;

  void pickColour(int button);
  void markChanged(int bits);
  void onColour0() { pickColour(0); }
  void onColour1();
  void onColour2() { pickColour(2); }
  void onColour3() { pickColour(3); }
  void onColour4() { pickColour(4); }
  void onColour5() { pickColour(5); }
  void onGreyClicked() { markChanged(0x8); }
  void onRefreshChanged() { markChanged(0x1); }
  void onSyncChanged() { markChanged(0x2); }

private:
  bool m_initialising = false;

  DECLARE_MESSAGE_MAP()
};
