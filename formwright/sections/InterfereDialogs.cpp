/*
 * Runs the two modal dialogs of the interference check. The settings dialog fills its lists from
 * the drawing's visual style dictionary, turns the chosen texts back into style ids on OK and
 * stores the colour in the drawing. The check dialog works on a CInterfereSet owned by its caller:
 * it shows the counts, steps through the results and erases the solids on closing when asked to.
 * Callers set the public members before DoModal, since OnInitDialog reads them, and read them back
 * afterwards.
 */
#include "sections/InterfereDialogs.h"

#include <memory>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/ViewZoom.h"
#include "mfc/DataExchange.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbInterfereVars.h"
#include "oda/DbVisualStyle.h"
#include "sections/InterfereSet.h"
#include "sections/InterfereStyles.h"
#include "win/Message.h"

IMPLEMENT_DYNAMIC(CInterfereSettingDlg, CQvUiDialog)
IMPLEMENT_DYNAMIC(CInterfereCheckDlg, CQvUiDialog)

BEGIN_MESSAGE_MAP(CInterfereSettingDlg, CQvUiDialog)
  ON_BN_CLICKED(CInterfereSettingDlg::kPairs, onPairs)
  ON_BN_CLICKED(CInterfereSettingDlg::kObjects, onObjects)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CInterfereCheckDlg, CQvUiDialog)
  ON_BN_CLICKED(CInterfereCheckDlg::kPrevious, onPrevious)
  ON_BN_CLICKED(CInterfereCheckDlg::kNext, onNext)
  ON_BN_CLICKED(CInterfereCheckDlg::kZoomToPair, onZoomToPair)
  ON_BN_CLICKED(CInterfereCheckDlg::kDeleteOnClose, onDeleteOnClose)
  ON_BN_CLICKED(CInterfereCheckDlg::kZoom, onViewButton)
  ON_BN_CLICKED(CInterfereCheckDlg::kPan, onViewButton)
  ON_BN_CLICKED(CInterfereCheckDlg::kOrbit, onViewButton)
END_MESSAGE_MAP()

namespace {

// The dialog message that makes a button the default one.
const UINT kSetDefaultButton = WM_USER + 1;

std::wstring res(unsigned id, const wchar_t* text) {
  return loadResString(id, text).text();
}

OdDbDatabase* drawing() {
  return oddbHostApplicationServices()->workingDatabase();
}

// Without a working drawing this is the null id, and the callers then skip whatever depends on the
// dictionary.
OdDbObjectId styleDictionary() {
  OdDbDatabase* database = drawing();
  return database ? database->getVisualStyleDictionaryId() : OdDbObjectId();
}

std::wstring styleName(const OdDbObjectId& style) {
  OdDbVisualStyle* record = nullptr;
  if (openObjectAs(record, style, OdDb::kForRead) != eOk)
    return std::wstring();
  // The name is copied into a string of its own before the record is closed.
  const std::wstring name = record->name().c_str();
  record->close();
  return name;
}

// The first entry that begins with the text (any case), as a drop-down
// list finds one; CB_ERR when none does.
int findPrefix(const CComboBox& list, const std::wstring& text) {
  for (int i = 0; i < list.GetCount(); ++i) {
    std::wstring entry;
    list.GetLBText(i, entry);
    // The length test keeps shorter entries out: "real" finds "Realistic" but not "Rea". An empty
    // text matches the first entry.
    if (entry.size() >= text.size() && OdString(entry.substr(0, text.size()).c_str()).iCompare(text.c_str()) == 0)
      return i;
  }
  return CB_ERR;
}

void addTool(CToolTipCtrl& tips, CWnd& dialog, UINT control, unsigned id, const wchar_t* text) {
  // A control the template does not have is passed over and gets no tip.
  if (CWnd* tool = dialog.GetDlgItem(control))
    tips.AddTool(tool, res(id, text).c_str());
}

}  // namespace

CInterfereSettingDlg::CInterfereSettingDlg(CWnd* parent, HINSTANCE resources)
    : CQvUiDialog(kTemplateId, parent, resources) {}

void CInterfereSettingDlg::DoDataExchange(CDataExchange* exchange) {
  CQvUiDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kObjectStyles, m_objectStyles);
  DDX_Control(exchange, kColors, m_colors);
  DDX_Control(exchange, kViewportStyles, m_viewportStyles);
}

bool CInterfereSettingDlg::OnInitDialog() {
  CQvUiDialog::OnInitDialog();
  // The lists can be filled only now, because the base call above runs the data exchange that
  // attaches them to their controls.
  fillLists();
  // The tip window has to exist before tools are added to it.
  m_toolTips.Create(this, 2);
  addTool(m_toolTips, *this, kObjectStyles, 7249, L"为干涉对象指定视觉样式 (INTERFEREOBJVS)。");
  addTool(m_toolTips, *this, kColors, 7250, L"为干涉对象指定颜色 (INTERFERECOLOR)。");
  addTool(m_toolTips, *this, kViewportStyles, 7253, L"为视口指定检查干涉时的视觉样式 (INTERFEREVPVS)。");
  addTool(m_toolTips, *this, kPairs, 7251, L"亮显实体的干涉点对。");
  addTool(m_toolTips, *this, kObjects, 7252, L"亮显从干涉点对中创建的干涉对象。");
  // Makes Enter act as OK.
  SendMessage(kSetDefaultButton, IDOK, 0);
  return true;
}

// Gives both style lists the same entries, leaving out 2D wireframe and styles without a display
// text, then selects the current styles, colour and highlight mode. If the dictionary cannot be
// opened, the style lists stay empty and OK will end as a cancel.
void CInterfereSettingDlg::fillLists() {
  OdDbDictionary* styles = nullptr;
  if (openObjectAs(styles, styleDictionary(), OdDb::kForRead) == eOk) {
    const std::wstring twoD = res(7254, L"二维线框");
    std::unique_ptr<OdDbDictionaryIterator> entries(styles->newIterator());
    for (; !entries->done(); entries->next()) {
      OdDbObject* object = nullptr;
      if (entries->getObject(object) != eOk)
        continue;
      // Entries of another class are skipped but still closed below, since getObject opened them.
      if (auto* style = odrxCast<OdDbVisualStyle>(object)) {
        const std::wstring text = interfereStyleTextByType(style->type(), style->name().c_str());
        if (!text.empty() && OdString(text.c_str()).iCompare(twoD.c_str()) != 0) {
          // Index -1 adds at the end without sorting, so both lists keep the dictionary's order.
          m_objectStyles.InsertString(-1, text.c_str());
          m_viewportStyles.InsertString(-1, text.c_str());
        }
      }
      object->close();
    }
    styles->close();
    // The stored id goes to a record name, then to its display text, then to a list index. If no
    // entry matches, the index is CB_ERR (-1), which leaves the list with nothing selected.
    m_objectStyles.SetCurSel(findPrefix(m_objectStyles, interfereStyleTextByName(styleName(m_objectStyle))));
    m_viewportStyles.SetCurSel(findPrefix(m_viewportStyles, interfereStyleTextByName(styleName(m_viewportStyle))));
  }
  // AddColorToMRU returns the index to select, so the drawing's colour is shown even if the list
  // did not offer it before.
  if (OdDbDatabase* database = drawing())
    m_colors.SetCurSel(m_colors.AddColorToMRU(oddbInterfereColor(database)));
  CheckDlgButton(kPairs, m_highlightPairs ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kObjects, m_highlightPairs ? BST_UNCHECKED : BST_CHECKED);
}

// Sets both buttons itself because the P key calls it too, without a click that would change them.
void CInterfereSettingDlg::onPairs() {
  CheckDlgButton(kPairs, BST_CHECKED);
  CheckDlgButton(kObjects, BST_UNCHECKED);
  m_highlightPairs = true;
}

void CInterfereSettingDlg::onObjects() {
  CheckDlgButton(kObjects, BST_CHECKED);
  CheckDlgButton(kPairs, BST_UNCHECKED);
  m_highlightPairs = false;
}

// Handles tips and single-key shortcuts before the focused control sees the message. Each message
// still goes on to the base class, so a shortcut does not swallow its key.
bool CInterfereSettingDlg::PreTranslateMessage(MSG* message) {
  if (message->message == WM_MOUSEMOVE) {
    m_toolTips.Activate(true);
    m_toolTips.RelayEvent(message);
  } else if (message->message == WM_KEYDOWN) {
    if (message->wParam == ' ') {
      CWnd* focus = CWnd::GetFocus();
      // Space opens whichever of the three lists has the focus. The cast gives the colour list the
      // same pointer type as the others, which the braced list needs.
      for (CComboBox* list : {&m_objectStyles, &m_viewportStyles, static_cast<CComboBox*>(&m_colors)})
        if (focus && focus->GetSafeHwnd() == list->GetSafeHwnd())
          list->ShowDropDown(true);
    } else if (message->wParam == 'H') {
      onObjects();
    } else if (message->wParam == 'P') {
      onPairs();
    }
  }
  return CQvUiDialog::PreTranslateMessage(message);
}

// The result tells only whether something was selected. When the text leads to no style in the
// dictionary, the id keeps the value the caller put in, so callers pass the current style.
bool CInterfereSettingDlg::chosenStyle(CComboBox& list, OdDbObjectId& style) {
  const int selected = list.GetCurSel();
  if (selected < 0)
    return false;
  std::wstring text;
  list.GetLBText(selected, text);
  OdDbDictionary* styles = nullptr;
  if (openObjectAs(styles, styleDictionary(), OdDb::kForRead) == eOk) {
    const OdDbObjectId found = styles->getAt(interfereStyleNameOfText(text).c_str());
    styles->close();
    if (found.isValid())
      style = found;
  }
  return true;
}

// Commits all or nothing: both styles and the colour are gathered in locals first. If any of them
// has no selection the dialog ends with IDCANCEL, and the caller keeps its old settings.
void CInterfereSettingDlg::OnOK() {
  OdDbObjectId viewport = m_viewportStyle, object = m_objectStyle;
  OdCmColor color;
  if (!chosenStyle(m_viewportStyles, viewport) || !chosenStyle(m_objectStyles, object) ||
      !m_colors.GetCurrentItemColor(color)) {
    EndDialog(IDCANCEL);
    return;
  }
  m_viewportStyle = viewport;
  m_objectStyle = object;
  if (OdDbDatabase* database = drawing())
    oddbSetInterfereColor(database, color);
  EndDialog(IDOK);
}

CInterfereCheckDlg::CInterfereCheckDlg(CWnd* parent, HINSTANCE resources)
    : CQvUiDialog(kTemplateId, parent, resources) {}

bool CInterfereCheckDlg::OnInitDialog() {
  CQvUiDialog::OnInitDialog();
  SetDlgItemText(kPosition, L"");
  // The highlight mode is passed on before any stepping, so the first interference shown already
  // follows it.
  if (m_set)
    m_set->setHighlightPairs(m_highlightPairs);
  CheckDlgButton(kZoomToPair, m_zoomToPair ? BST_CHECKED : BST_UNCHECKED);
  // Erasing on close is switched on each time the dialog opens, whatever was chosen last time.
  CheckDlgButton(kDeleteOnClose, BST_CHECKED);
  m_deleteOnClose = 1;
  size_t results = 0;
  if (m_set) {
    m_firstSetCount = m_set->firstSetCount();
    m_secondSetCount = m_set->secondSetCount();
    // Fills both interfering counts shown below, which differ from the set sizes: those go only
    // into the comparison sentence.
    m_set->countInterferingObjects(m_firstInterfering, m_secondInterfering);
    results = m_set->results().length();
  }
  SetDlgItemText(kFirstCount, std::to_wstring(m_firstInterfering).c_str());
  SetDlgItemText(kSecondCount, std::to_wstring(m_secondInterfering).c_str());
  SetDlgItemText(kPairCount, std::to_wstring(results).c_str());
  // A second set of zero objects means the first was checked against itself. Sizes 3 and 2 give
  // the sentence with both numbers; 3 and 0 give the one with only 3.
  const std::wstring compared =
      m_secondSetCount != 0
          ? fillText(res(7271, L"正在比较 %d 个对象和 %d 个对象。").c_str(),
                     {std::to_wstring(m_firstSetCount), std::to_wstring(m_secondSetCount)})
          : fillText(res(7270, L"互相比较 %d 个对象。").c_str(), {std::to_wstring(m_firstSetCount)});
  SetDlgItemText(kCompared, compared.c_str());
  m_toolTips.Create(this, 2);
  addTool(m_toolTips, *this, kFirstCount, 7259, L"显示第一组中选定的对象数目。");
  addTool(m_toolTips, *this, kSecondCount, 7260, L"显示第二组中选定的对象数目。");
  addTool(m_toolTips, *this, kPairCount, 7261, L"显示选定对象中找到的干涉数目。");
  addTool(m_toolTips, *this, kPrevious, 7262, L"亮显上一个干涉对象。");
  addTool(m_toolTips, *this, kNext, 7263, L"亮显下一个干涉对象。");
  addTool(m_toolTips, *this, kZoomToPair, 7264, L"使用“上一个”和“下一个”时缩放干涉对象。");
  addTool(m_toolTips, *this, kZoom, 7265, L"实时缩放\n关闭对话框并启动 ZOOM 命令。");
  addTool(m_toolTips, *this, kPan, 7266, L"实时平移\n关闭对话框并启动 PAN 命令。");
  addTool(m_toolTips, *this, kOrbit, 7267, L"三维动态观察\n关闭对话框并启动 3DORBIT 命令。");
  addTool(m_toolTips, *this, kDeleteOnClose, 7268, L"关闭对话框时删除干涉对象。");
  addTool(m_toolTips, *this, IDOK, 7269, L"如果选定该选项，将关闭对话框并删除干涉对象。");
  return true;
}

// Moves through the results in the given direction, -1 back or 1 forward; the set keeps the
// current index. The zoom choice is passed on every step, so a change of the check box takes
// effect with the next one.
void CInterfereCheckDlg::step(int direction) {
  if (!m_set)
    return;
  m_set->step(direction, m_zoomToPair);
  showPosition();
  qvedUpdateDisplay();
}

void CInterfereCheckDlg::onPrevious() {
  step(-1);
}

void CInterfereCheckDlg::onNext() {
  step(1);
}

void CInterfereCheckDlg::showPosition() {
  // While zooming is on, an index of -1 leaves the text blank.
  if (!m_set || (m_zoomToPair && m_set->currentIndex() == -1)) {
    SetDlgItemText(kPosition, L"");
    return;
  }
  // The index counts from 0 and the text from 1: index 0 of 4 results reads 第 1 个，共 4 个.
  const std::wstring text = fillText(res(7272, L"第 %d 个，共 %d 个").c_str(),
                                     {std::to_wstring(m_set->currentIndex() + 1),
                                      std::to_wstring(m_set->results().length())});
  SetDlgItemText(kPosition, text.c_str());
}

void CInterfereCheckDlg::onZoomToPair() {
  // Kept in a public member because the command reads it after OK to remember it for the next
  // showing.
  m_zoomToPair = IsDlgButtonChecked(kZoomToPair) == BST_CHECKED;
}

void CInterfereCheckDlg::onDeleteOnClose() {
  m_deleteOnClose = IsDlgButtonChecked(kDeleteOnClose) == BST_CHECKED ? 1 : 0;
}

// With the check box cleared the solids stay in the drawing; the dialog itself ends the same way.
void CInterfereCheckDlg::OnOK() {
  if (m_deleteOnClose && m_set)
    m_set->eraseSolids();
  EndDialog(IDOK);
}

// Cancelling erases the solids whatever the check box says, so OK is the only way here to keep
// them.
void CInterfereCheckDlg::OnCancel() {
  if (m_set)
    m_set->eraseSolids();
  CQvUiDialog::OnCancel();
}

bool CInterfereCheckDlg::PreTranslateMessage(MSG* message) {
  if (message->message == WM_MOUSEMOVE) {
    // The tips see mouse moves only through this relay; the message then takes its usual way.
    m_toolTips.Activate(true);
    m_toolTips.RelayEvent(message);
  }
  return CQvUiDialog::PreTranslateMessage(message);
}
