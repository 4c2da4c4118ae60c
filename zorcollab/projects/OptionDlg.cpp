/*
 * Shows the client's options on a tab, tracks what the user alters and stores it on save. Opening
 * the tab loads the colours, intervals and radio choices from the client settings; edits then
 * collect as bits in `changed` and enable the Apply button. Saving validates the intervals first,
 * writes every setting and finally hands the collected bits to the config reactors.
 */
#include "projects/OptionDlg.h"

#include "host/ColorDialog.h"
#include "mfc/DataExchange.h"
#include "mfc/Dc.h"
#include "projects/ClientSettings.h"

using namespace zorcollab;

namespace {

enum : UINT {
  kRefreshEdit = 5349,
  kSyncEdit = 5350,
  // The six colour buttons take consecutive ids, 5351 to 5356, so kFirstColour plus an index
  // reaches each; the next control starts right after them.
  kFirstColour = 5351,
  kExpandFirst = 5357,
  kExpandSecond = 5358,
  kShowFirst = 5359,
  kShowSecond = 5360,
  kGreyFirst = 5361,
  kGreySecond = 5362,
};

struct ColourSetting {
  const wchar_t* name;
  int16_t defaultIndex;
};
// The order is that of the buttons: a position here is also the button's offset from kFirstColour
// and its index in colourButtons. Moving REFCOLOR means changing kReferenceColour too.
const ColourSetting kColours[6] = {{L"DWXCOLOR", 7}, {L"REFCOLOR", 9},     {L"NEWCOLOR", 3},
                                   {L"MODIFY1COLOR", 8}, {L"MODIFY2COLOR", 2}, {L"DELETECOLOR", 1}};

const int kReferenceColour = 1;

}  // namespace

void CColorButton::DrawItem(DRAWITEMSTRUCT* item) {
  // The colour is packed as 0xRRGGBB while a COLORREF keeps red in the low byte, so the parts are
  // taken out one by one: 0xFF8000 becomes RGB(255, 128, 0).
  uint32_t rgb = color.trueColor();
  CDC(item->hDC).FillSolidRect(&item->rcItem, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

BEGIN_MESSAGE_MAP(COptionDlg, CQvUiTabChildDialog)
  ON_BN_CLICKED(kFirstColour, onColour0)
  ON_BN_CLICKED(kFirstColour + 1, onColour1)
  ON_BN_CLICKED(kFirstColour + 2, onColour2)
  ON_BN_CLICKED(kFirstColour + 3, onColour3)
  ON_BN_CLICKED(kFirstColour + 4, onColour4)
  ON_BN_CLICKED(kFirstColour + 5, onColour5)
  ON_BN_CLICKED(kGreyFirst, onGreyClicked)
  ON_BN_CLICKED(kGreySecond, onGreyClicked)
  ON_EN_CHANGE(kRefreshEdit, onRefreshChanged)
  ON_EN_CHANGE(kSyncEdit, onSyncChanged)
END_MESSAGE_MAP()

COptionDlg::COptionDlg() : CQvUiTabChildDialog(kTemplateId) {}

// Each range check directly follows its field's transfer, so a failure points at the right box.
// Refresh takes 1 to 1440 minutes, sync 1 to 600 seconds; a value outside makes UpdateData fail,
// which stops save.
void COptionDlg::DoDataExchange(CDataExchange* exchange) {
  for (int i = 0; i < 6; ++i)
    DDX_Control(exchange, static_cast<int>(kFirstColour) + i, colourButtons[i]);
  DDX_Text(exchange, kRefreshEdit, refreshInterval);
  DDV_MinMaxInt(exchange, refreshInterval, 1, 1440);
  DDX_Text(exchange, kSyncEdit, syncInterval);
  DDV_MinMaxInt(exchange, syncInterval, 1, 600);
}

bool COptionDlg::OnInitDialog() {
  // The values shown now are no change of the user's.
  m_initialising = true;
  for (int i = 0; i < 6; ++i) {
    // The registry holds the whole packed colour, not the index, so the default index is turned
    // into that form before it serves as the fallback.
    OdCmEntityColor fallback(kColours[i].defaultIndex);
    colourButtons[i].color.setColor(
        static_cast<uint32_t>(getClientDWord(kColours[i].name, static_cast<int>(fallback.color()))));
  }
  changed = 0;
  // Must be set before the base OnInitDialog, whose data exchange copies them into the edit boxes.
  refreshInterval = zorcollab::refreshInterval();
  syncInterval = zorcollab::syncInterval();
  CheckRadioButton(kExpandFirst, kExpandSecond, getClientDWord(L"REFEXPAND", 0) == 0 ? kExpandFirst : kExpandSecond);
  // SHOWREF runs opposite to its neighbours: nonzero picks the first button, while for REFEXPAND
  // and REFGREY zero does. save mirrors this.
  CheckRadioButton(kShowFirst, kShowSecond, getClientDWord(L"SHOWREF", 1) != 0 ? kShowFirst : kShowSecond);
  CheckRadioButton(kGreyFirst, kGreySecond, getClientDWord(L"REFGREY", 0) == 0 ? kGreyFirst : kGreySecond);
  CQvUiTabChildDialog::OnInitDialog();
  m_initialising = false;
  return true;
}

void COptionDlg::markChanged(int bits) {
  if (m_initialising)
    return;
  SetDirty(true);
  if (CWnd* main = GetMainDialog())
    ::EnableWindow(::GetDlgItem(main->m_hWnd, QVUI_OPTIONS_APPLY), TRUE);
  changed |= bits;
}

// A newly picked reference colour leaves both 0x4 and 0x8 set, 0xC together, so reactors hear of
// the reference look as well as the colours.
void COptionDlg::onColour1() {
  pickColour(kReferenceColour);
  changed |= 0x8;
}

void COptionDlg::pickColour(int button) {
  CColorButton& target = colourButtons[button];
  int index = target.color.colorIndex();
  const int before = index;
  // The dialog changes index in place, so the old value is kept to tell a real change from a
  // cancel or the same pick.
  if (!qvedSetColorDialog(index, false, 256) || index == before)
    return;
  target.color.setColorIndex(static_cast<int16_t>(index));
  target.Invalidate();
  target.UpdateWindow();
  markChanged(0x4);
}

void COptionDlg::save() {
  // A tab that was never opened has no window and nothing to store; an interval out of range stops
  // the save before anything is written.
  if (!m_hWnd || !UpdateData(true))
    return;
  // Written to the cache as well as the registry, because a filled cache is not read again.
  setIntervals(refreshInterval, syncInterval);
  setClientDWord(L"REFRESHINTEVAL", refreshInterval);
  setClientDWord(L"SYNCINTEVAL", syncInterval);
  for (int i = 0; i < 6; ++i)
    setClientDWord(kColours[i].name, static_cast<int>(colourButtons[i].color.color()));
  setClientDWord(L"REFEXPAND", IsDlgButtonChecked(kExpandSecond) == BST_CHECKED ? 1 : 0);
  setClientDWord(L"SHOWREF", IsDlgButtonChecked(kShowFirst) == BST_CHECKED ? 1 : 0);
  setClientDWord(L"REFGREY", IsDlgButtonChecked(kGreySecond) == BST_CHECKED ? 1 : 0);
  // Comes last, so reactors that read the settings back find the new values.
  notifyConfigReactors(changed);
}
