/*
 * Edits the division counts of seven mesh primitives beside a sample mesh. The counts travel from
 * the variables into m_counts, from there into the rows and the sample, and back to the variables
 * on OK; a tree selection or an accepted edit rebuilds the rows from m_counts. A row is known only
 * by its place among the table entries of the current kind, so kMeshDivisionRows, m_counts and
 * m_records must keep the same order. The preview borrows the meshes that m_samples owns, so they
 * leave the view before they are freed.
 */
#include "meshes/mesh/MeshOptionsDialog.h"

#include <cmath>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/Format.h"
#include "mfc/DataExchange.h"
#include "oda/DbDatabase.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbViewportTableRecord.h"
#include "sharedkit/QvMessageDlg.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

// The torus rows pair the tube's profile with DIVMESHTORUSPATH and the
// sweep path with DIVMESHTORUSSECTION, as every torus mesh does.
const MeshDivisionRow kMeshDivisionRows[kMeshDivisionCount] = {
    {0, L"DIVMESHBOXLENGTH", 3535, L"长度", 3552, L"沿 X 轴为网格长方体的长度设置细分", 1, 256},
    {0, L"DIVMESHBOXWIDTH", 3536, L"宽度", 3553, L"沿 Y 轴为网格长方体的宽度设置细分", 1, 256},
    {0, L"DIVMESHBOXHEIGHT", 3537, L"高度", 3554, L"沿 Z 轴为网格长方体的高度设置细分", 1, 256},
    {1, L"DIVMESHCONEAXIS", 3538, L"轴", 3555, L"沿网格圆锥体底面的周长设置细分数", 3, 256},
    {1, L"DIVMESHCONEHEIGHT", 3537, L"高度", 3556, L"在网格圆锥体底面和顶点之间设置细分数", 1, 256},
    {1, L"DIVMESHCONEBASE", 3539, L"基点", 3557, L"在网格圆锥体底面的圆周和圆心点之间设置细分数", 1, 256},
    {2, L"DIVMESHCYLAXIS", 3538, L"轴", 3558, L"沿网格圆柱体底面的周长设置细分数", 3, 256},
    {2, L"DIVMESHCYLHEIGHT", 3537, L"高度", 3559, L"在网格圆柱体的底面和顶面之间设置细分数", 1, 256},
    {2, L"DIVMESHCYLBASE", 3539, L"基点", 3560, L"在网格圆柱体底面的圆周和圆心点之间设置细分数", 1, 256},
    {3, L"DIVMESHPYRLENGTH", 3535, L"长度", 3561, L"为网格棱锥体底面的边设置细分数", 1, 256},
    {3, L"DIVMESHPYRHEIGHT", 3537, L"高度", 3562, L"在网格棱锥体的底面和顶之间设置细分数", 1, 256},
    {3, L"DIVMESHPYRBASE", 3539, L"基点", 3563, L"在网格棱锥体底面周长和中心点之间设置细分数", 1, 256},
    {4, L"DIVMESHSPHEREAXIS", 3538, L"轴", 3564, L"沿网格球体的轴端点设置半径细分数", 3, 512},
    {4, L"DIVMESHSPHEREHEIGHT", 3537, L"高度", 3565, L"在网格球体的两个轴端点之间设置细分数", 2, 1024},
    {5, L"DIVMESHWEDGELENGTH", 3535, L"长度", 3566, L"沿 X 轴为网格楔体的长度设置细分数", 1, 64},
    {5, L"DIVMESHWEDGEWIDTH", 3536, L"宽度", 3567, L"沿 Y 轴为网格楔体的宽度设置细分数", 1, 64},
    {5, L"DIVMESHWEDGEHEIGHT", 3537, L"高度", 3568, L"沿 Z 轴为网格楔体的高度设置细分数目", 1, 64},
    {5, L"DIVMESHWEDGESLOPE", 3540, L"斜度", 3569, L"沿楔体顶端延伸到底面边的坡度设置细分数", 1, 64},
    {5, L"DIVMESHWEDGEBASE", 3539, L"基点", 3570, L"在网格楔体三角形边的周长中点之间设置细分数", 1, 64},
    {6, L"DIVMESHTORUSPATH", 3541, L"半径", 3571, L"沿形成圆环管轮廓的圆周设置细分数", 3, 512},
    {6, L"DIVMESHTORUSSECTION", 3542, L"扫掠路径", 3572, L"沿圆环管轮廓扫掠路径形成的圆周设置细分数", 3, 512},
};

IMPLEMENT_DYNAMIC(CQvMeshSetDilog, CQvUiDialog)

BEGIN_MESSAGE_MAP(CQvMeshSetDilog, CQvUiDialog)
  ON_NOTIFY(TVN_SELCHANGEDW, 3602, onTreeSelChanged)
  ON_CONTROL(CBN_SELCHANGE, 3604, onSmoothnessChanged)
  ON_BN_CLICKED(3630, resetPreviewView)
  ON_BN_CLICKED(3631, setZoomWindowMode)
  ON_BN_CLICKED(3632, setPanMode)
  ON_BN_CLICKED(3633, setOrbitMode)
  ON_BN_CLICKED(3606, onAutoUpdateClicked)
  ON_BN_CLICKED(3607, onUpdatePreview)
  ON_BN_CLICKED(9, onHelp)
  ON_BN_CLICKED(IDOK, onOkClicked)
  ON_MESSAGE(WM_QV_PROPERTY_CHANGED, onPropertyChanged)
END_MESSAGE_MAP()

namespace {

struct TreeText {
  unsigned id;
  const wchar_t* text;
};
// The root, then the primitives in kind order.
const TreeText kTreeTexts[kMeshPrimitiveKinds + 1] = {
    {3522, L"网格图元"}, {3523, L"长方体"}, {3524, L"圆锥体"}, {3525, L"圆柱体"},
    {3526, L"棱锥体"},   {3527, L"球体"},   {3528, L"楔体"},   {3529, L"圆环体"},
};

std::wstring treeText(int index) {
  return loadResString(kTreeTexts[index].id, kTreeTexts[index].text).text();
}

double degreesOf(const wchar_t* text) {
  double angle = 0;
  qvdbAngToF(text, 0, &angle);
  return angle;
}

// The standard view's last turns: a roll of -45 and an orbit of 54.75
// degrees about the eye's X axis.
void turnToStandardView(OdGsView& view) {
  // The roll comes first because the orbit turns about the eye's X axis as the roll left it;
  // swapped, the two turns give a different view.
  view.roll(degreesOf(L"-45"));
  view.orbit(degreesOf(L"54.75"), 0);
}

bool isChecked(const CButton& button) {
  return button.GetCheck() == BST_CHECKED;
}

}  // namespace

CQvMeshSetDilog::CQvMeshSetDilog(CWnd* parent, HINSTANCE resources)
    : CQvUiDialog(kTemplateId, parent, resources), m_resources(resources) {}

// The property rows only point at these records. clearPropertyList frees a set at each refill, and
// this frees the last one.
CQvMeshSetDilog::~CQvMeshSetDilog() {
  for (_CQvDisplayProperty* record : m_records)
    delete record;
}

// Binds the template's controls except the preview, the property list and the information panel,
// which OnInitDialog attaches or creates itself.
void CQvMeshSetDilog::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, 3602, m_tree);
  DDX_Control(exchange, 3630, m_viewButton);
  DDX_Control(exchange, 3631, m_zoomButton);
  DDX_Control(exchange, 3632, m_panButton);
  DDX_Control(exchange, 3633, m_orbitButton);
  DDX_Control(exchange, 3604, m_smoothness);
  DDX_Control(exchange, 3606, m_autoUpdate);
  DDX_Control(exchange, 3607, m_update);
}

// Counts the table rows of the shown kind in step with m_records, then looks for the list field
// that holds that record. With the cone on show, DIVMESHCONEHEIGHT is its second row and so leads
// to m_records[1]. A variable of another kind falls through to the base class.
CWnd* CQvMeshSetDilog::GetDriverControl(const std::wstring& name) {
  size_t record = 0;
  for (const MeshDivisionRow& row : kMeshDivisionRows) {
    if (row.kind != m_kind)
      continue;
    if (name == row.variable && record < m_records.size()) {
      std::vector<CPropListItem*> items;
      m_list.GetAllItemDatas(items);
      for (CPropListItem* item : items)
        for (CPropListSubItem* sub : item->subItems())
          if (sub->propertyValue() == m_records[record])
            return sub->valueField();
    }
    // Reached only for rows of the shown kind, which keeps the index equal to the record's place
    // in m_records.
    ++record;
  }
  return CQvUiDialog::GetDriverControl(name);
}

bool CQvMeshSetDilog::OnInitDialog() {
  // Must come first: the base call runs the data exchange that binds the controls used below.
  CQvUiDialog::OnInitDialog();
  readDivisionVariables();
  DWORD checkUpdate = 1;
  GetDialogData(L"CheckUpdate", checkUpdate);
  m_autoUpdate.SetCheck(checkUpdate != 0 ? BST_CHECKED : BST_UNCHECKED);
  // The graphics device sits on the control's window, so the control is attached before any
  // graphics are made. If that fails there is no view, and previewPrimitive returns early.
  if (m_preview.SubclassDlgItem(3621, this)) {
    // A drawing of its own, for as long as the view is set up with it.
    auto scratch = std::make_unique<OdDbDatabase>();
    setupPreviewGraphics(scratch.get());
    // The view has been given the scratch drawing's model space, so the drawing has to live
    // through this redraw. previewPrimitive erases it from the view before it shows a sample.
    if (OdGsView* view = m_preview.view()) {
      view->setMode(OdGsView::k2DOptimized);
      redrawPreview();
    }
    // A new preview reports the pan command, so the dialog opens with the pan button checked and
    // pan mode on.
    applyNavigationCommand(m_preview.navigationCommand());
  }
  fillPrimitiveTree();
  // Entry n is smoothness n.
  for (int level = 0; level <= 4; ++level)
    m_smoothness.AddString(fillText(loadResString(3532, L"平滑度 %d").text(), {std::to_wstring(level)}).c_str());
  // previewPrimitive takes its level from this selection, so it has to be set before the first
  // sample is built.
  m_smoothness.SetCurSel(0);
  m_update.EnableWindow(!isChecked(m_autoUpdate));
  CRect placeholder;
  ::GetWindowRect(::GetDlgItem(m_hWnd, 3603), &placeholder);
  // GetWindowRect gives screen coordinates, while a child window is created in its parent's client
  // coordinates.
  ScreenToClient(&placeholder);
  m_list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                placeholder, this, kPropertyListId);
  createInfoPanel();
  m_list.setBackGrdColor(RGB(225, 225, 225));
  // The selection change reaches onTreeSelChanged, which fills the box's rows and shows the list,
  // so the list and the information panel must exist by now.
  m_tree.SelectItem(m_boxItem);
  previewPrimitive(0);
  // createInfoPanel left 3603 and 3635 showing; neither belongs on screen while a primitive is
  // selected.
  for (int hidden : {3603, 3635, 3636})
    ::ShowWindow(::GetDlgItem(m_hWnd, hidden), SW_HIDE);
  return true;
}

// m_counts[i] belongs to kMeshDivisionRows[i]; writeDivisionVariables relies on the same pairing.
void CQvMeshSetDilog::readDivisionVariables() {
  for (int i = 0; i < kMeshDivisionCount; ++i)
    tvutads::getVar(kMeshDivisionRows[i].variable, m_counts[i]);
}

// Writes the whole table, edited or not, so an untouched count goes back as it was read.
void CQvMeshSetDilog::writeDivisionVariables() {
  for (int i = 0; i < kMeshDivisionCount; ++i)
    tvutads::setVar(kMeshDivisionRows[i].variable, m_counts[i]);
}

void CQvMeshSetDilog::fillPrimitiveTree() {
  m_tree.DeleteAllItems();
  HTREEITEM root = m_tree.InsertItem(treeText(0).c_str(), 0, 0);
  for (int kind = 0; kind < kMeshPrimitiveKinds; ++kind) {
    // The root takes caption 0, so kind n uses caption n + 1: the torus, kind 6, takes caption 7.
    // The kind itself serves as the image index.
    HTREEITEM item = m_tree.InsertItem(treeText(kind + 1).c_str(), kind, kind, root);
    if (kind == 0)
      m_boxItem = item;
  }
  m_tree.Expand(root, TVE_EXPAND);
}

// The panel takes the same placeholder rectangle as the property list, which lets
// showPrimitivePanel swap the two in place.
void CQvMeshSetDilog::createInfoPanel() {
  CRect placeholder;
  ::GetWindowRect(::GetDlgItem(m_hWnd, 3603), &placeholder);
  ScreenToClient(&placeholder);
  m_info.SetTitle(loadResString(3544, L"信息").text());
  m_info.SetTexts(L"", L"");
  m_info.Create(placeholder, this, kInfoPanelId);
  for (int shown : {3603, 3635})
    ::ShowWindow(::GetDlgItem(m_hWnd, shown), SW_SHOW);
  ::ShowWindow(::GetDlgItem(m_hWnd, 3636), SW_HIDE);
  for (int id : {3630, 3631, 3632, 3633, 3606, 3604})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), TRUE);
  m_update.EnableWindow(false);
}

// Compares with the captions fillPrimitiveTree inserted, so these must differ from one another; of
// two equal ones the first would win. Caption 0 gives -1 for the root, caption 1 gives 0 for the
// box and caption 7 gives 6 for the torus.
int CQvMeshSetDilog::kindOfText(const std::wstring& text) const {
  for (int index = 0; index <= kMeshPrimitiveKinds; ++index)
    if (text == treeText(index))
      return index - 1;
  return -2;
}

void CQvMeshSetDilog::clearPropertyList() {
  m_list.SetRedraw(false);
  // The rows go before the records they point to, and drawing is off meanwhile so that the list
  // isn't painted half emptied.
  m_list.deleteAllItems();
  m_list.SetRedraw(true);
  for (_CQvDisplayProperty* record : m_records)
    delete record;
  m_records.clear();
  // The list is left visible; for the root, showPrimitivePanel hides it again afterwards.
  m_list.ShowWindow(SW_SHOW);
}

// Adds one category with a row for each count of the kind and sets m_kind, on which the row
// lookups depend. It appends to m_records, so callers run clearPropertyList first; leftover
// records would shift every row's index.
void CQvMeshSetDilog::fillProperties(int kind) {
  m_kind = kind;
  auto* category = new CPropListItem(1);
  category->setParent(&m_list);
  std::vector<CPropListSubItem*> rows;
  for (int i = 0; i < kMeshDivisionCount; ++i) {
    const MeshDivisionRow& division = kMeshDivisionRows[i];
    if (division.kind != kind)
      continue;
    auto* row = new CQvPropertyEditPButton(&m_list);
    auto* record = new _CQvDisplayProperty;
    record->label = loadResString(division.labelId, division.label).text();
    record->names.push_back(record->label);
    wchar_t count[128] = {};
    // Decimal format with no places, so a count of 8 becomes "8". The value is held as text
    // because onPropertyChanged accepts only a string.
    qvdbRToS(m_counts[i], 2, 0, count, 128);
    record->initialValues.emplace_back(OdString(count));
    record->currentValues.emplace_back(OdString(count));
    row->setPropertyValueIndex(0);
    row->setPropertyValue(record);
    row->setItemDesc(loadResString(division.descriptionId, division.description).text());
    m_records.push_back(record);
    rows.push_back(row);
  }
  category->generateSubItem(loadResString(3543, L"镶嵌细分").text(), rows);
  // The state onTreeSelChanged saved for this kind, so a category the user folded stays folded on
  // return.
  category->setCollapsed(m_collapsed[kind]);
  m_list.addItem(category);
}

// Replaces the shown sample with a new mesh built from m_counts and the selected smoothness. The
// sizes are fixed, so only the divisions and the smoothing change. A level that fails the check
// leaves the preview empty.
void CQvMeshSetDilog::previewPrimitive(int kind) {
  OdGsView* view = m_preview.view();
  if (!view)
    return;
  // The view still refers to the meshes in m_samples, so it lets go of them before they are
  // destroyed.
  view->eraseAll();
  m_samples.clear();
  const int level = m_smoothness.GetCurSel();
  if (CTvThrDimenComnFun::isRightMeshSmoothLevel(static_cast<short>(level), true)) {
    auto mesh = std::make_unique<OdDbSubDMesh>();
    // Gives the count in the given row of this kind, or 0 if there is no such row. For the
    // pyramid, kind 3, row 1 is table entry 10, DIVMESHPYRHEIGHT.
    auto count = [this, kind](int row) {
      int index = 0;
      for (int i = 0; i < kMeshDivisionCount; ++i)
        if (kMeshDivisionRows[i].kind == kind && index++ == row)
          return static_cast<int32_t>(m_counts[i]);
      return 0;
    };
    // The counts are passed by row number, so each argument's meaning rests on the order of that
    // primitive's rows in kMeshDivisionRows. Reordering the table would swap divisions here
    // without an error.
    switch (kind) {
      case 0:
        mesh->setBox(100, 100, 200, count(0), count(1), count(2), level);
        break;
      case 1:
        mesh->setCone(70, 70, 150, count(0), count(1), count(2), 0.0, level);
        break;
      case 2:
        mesh->setCylinder(70, 70, 150, count(0), count(1), count(2), level);
        break;
      case 3:
        mesh->setPyramid(70, 150, count(0), count(1), count(2), 6, 0.0, level);
        break;
      case 4:
        mesh->setSphere(70, count(0), count(1), level);
        break;
      case 5:
        mesh->setWedge(100, 100, 200, count(0), count(1), count(2), count(3), count(4), level);
        break;
      default:
        // The 0.5 is the tube's radius over the torus's, as in CTvMeshTorusJig::buildMesh, so a
        // radius of 50 gets a tube of 25.
        mesh->setTorus(50, count(0), count(1), 0.5, 0.0, level);
        break;
    }
    view->add(mesh.get(), m_preview.model());
    // The view was given a plain pointer. Moving the owner leaves the mesh at the same address, so
    // that pointer stays good until m_samples is cleared.
    m_samples.push_back(std::move(mesh));
  }
  redrawPreview();
}

// Swaps the property list, for a primitive, with the information panel, for the root. With the
// root selected there is nothing to preview, so the preview's controls are disabled too.
void CQvMeshSetDilog::showPrimitivePanel(bool primitive) {
  m_info.ShowWindow(primitive ? SW_HIDE : SW_SHOW);
  ::ShowWindow(::GetDlgItem(m_hWnd, 3635), primitive ? SW_HIDE : SW_SHOW);
  ::ShowWindow(::GetDlgItem(m_hWnd, 3636), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, 3603), SW_HIDE);
  m_list.ShowWindow(primitive ? SW_SHOW : SW_HIDE);
  for (int id : {3630, 3631, 3632, 3633, 3606, 3604})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), primitive);
  // The update button is of use only while automatic update is off.
  m_update.EnableWindow(primitive && !isChecked(m_autoUpdate));
}

void CQvMeshSetDilog::onTreeSelChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  m_selectedItem = m_tree.GetSelectedItem();
  m_selectedText = m_tree.GetItemText(m_selectedItem);
  std::vector<CPropListItem*> items;
  m_list.GetAllItemDatas(items);
  // m_kind still names the primitive being left, so its folded state is saved before the rows go
  // and fillProperties changes the kind. After the root the list is empty and nothing is saved.
  if (!items.empty())
    m_collapsed[m_kind] = items.front()->isCollapsed();
  clearPropertyList();
  const int kind = kindOfText(m_selectedText);
  // The root has no sample: the old one leaves the view first, then is freed, and the empty view
  // is redrawn.
  if (kind == -1) {
    showPrimitivePanel(false);
    if (OdGsView* view = m_preview.view()) {
      view->eraseAll();
      m_samples.clear();
      redrawPreview();
    }
  } else if (kind >= 0) {
    fillProperties(kind);
    previewPrimitive(kind);
    showPrimitivePanel(true);
  }
}

// Takes an edited row's text, checks it against the row's limits and rebuilds all rows from
// m_counts. A rejected or unreadable entry never reaches m_counts, so the rebuild puts the former
// count back.
LRESULT CQvMeshSetDilog::onPropertyChanged(WPARAM wParam, LPARAM) {
  auto* edited = reinterpret_cast<_CQvDisplayProperty*>(wParam);
  int row = -1;
  // The pointer is compared with the known records before it is followed, so a message about
  // something else ends below without being read.
  for (size_t i = 0; i < m_records.size(); ++i)
    if (m_records[i] == edited)
      row = static_cast<int>(i);
  if (row < 0 || edited->currentValues.empty() || edited->currentValues.front().type() != OdGiVariant::kString) {
    m_list.RefurbishItem();
    return 0;
  }
  // The typed number is judged whole, before it is taken as a count: a
  // number beyond the 16 bits of a count is out of range, never wrapped.
  double typed = 0;
  bool inRange = false;
  long long count = 0;
  if (qvdbDisToF(edited->currentValues.front().getString().c_str(), 2, &typed) == RTNORM && std::isfinite(typed)) {
    // The fraction is dropped before the limits are tested: 8.9 counts as 8, while 0.5 becomes 0
    // and fails a lowest count of 1.
    const double whole = std::trunc(typed);
    // Converting a double beyond the range of long long is undefined, so huge values are capped
    // first. An entry of 1e30 becomes 10 to the 15th, still far above the highest limit, 1024.
    count = whole > 1e15 ? 1000000000000000LL : whole < -1e15 ? -1000000000000000LL : static_cast<long long>(whole);
    // Called for every readable number; it returns at once when the count is within the limits.
    showInvalidValueMessage(row, count);
    int index = 0;
    for (const MeshDivisionRow& division : kMeshDivisionRows)
      if (division.kind == m_kind && index++ == row)
        inRange = count >= division.lowest && count <= division.highest;
  }
  // Emptying the list loses the focused row, so its index is taken now and set again after the
  // refill.
  const int focused = m_list.getFocusednIndex();
  // This frees the record that edited points to, so edited must not be used below. The row index
  // and the count are already copied.
  clearPropertyList();
  if (inRange) {
    int index = 0;
    for (int i = 0; i < kMeshDivisionCount; ++i)
      if (kMeshDivisionRows[i].kind == m_kind && index++ == row)
        m_counts[i] = static_cast<short>(count);
  }
  fillProperties(m_kind);
  if (isChecked(m_autoUpdate))
    previewPrimitive(m_kind);
  if (focused >= 0)
    m_list.setFocused(focused, 1);
  return 0;
}

// Tells the user the accepted range of a row, for example 3 to 256 for the cone's axis. It stays
// silent for a count in range and once the user has asked not to see the message again.
void CQvMeshSetDilog::showInvalidValueMessage(int row, long long count) {
  const MeshDivisionRow* division = nullptr;
  int index = 0;
  for (const MeshDivisionRow& candidate : kMeshDivisionRows)
    if (candidate.kind == m_kind && index++ == row)
      division = &candidate;
  if (!division || (count >= division->lowest && count <= division->highest))
    return;
  DWORD prompt = 1;
  GetDialogData(L"PromptIfInvalidMeshValue", prompt);
  if (prompt != 1)
    return;
  CQvMessageDlg message(nullptr, nullptr);
  message.SetWindowSize(500, 500);
  message.SetTitle(loadResString(3578, L"'网格图元' 对话框 - 无效输入").text());
  message.SetOKEnable(0);
  message.SetDrawIcon(0, 1);
  message.SetCheckEnable(1);
  message.SetCheckText(loadResString(3576, L"不再显示此消息").text());
  message.AddText(fillText(loadResString(3579, L"此设置的可接受范围为%d和%d之间。").text(),
                           {std::to_wstring(division->lowest), std::to_wstring(division->highest)})
                      .c_str(),
                  1, 0);
  message.SetCancelText(loadResString(3577, L"关闭(&C)").text());
  message.DoModal();
  // The ticked box stores 0, and the test above shows the message only for 1, so later invalid
  // entries are put back without a word.
  if (message.GetCheckState())
    SetDialogData(L"PromptIfInvalidMeshValue", 0);
}

void CQvMeshSetDilog::onSmoothnessChanged() {
  if (isChecked(m_autoUpdate))
    onUpdatePreview();
}

void CQvMeshSetDilog::onAutoUpdateClicked() {
  m_update.EnableWindow(!isChecked(m_autoUpdate));
}

// Reads the kind from the tree again rather than from m_kind, which keeps the last primitive while
// the root is selected. With the root selected nothing is built.
void CQvMeshSetDilog::onUpdatePreview() {
  m_selectedItem = m_tree.GetSelectedItem();
  m_selectedText = m_tree.GetItemText(m_selectedItem);
  const int kind = kindOfText(m_selectedText);
  if (kind >= 0)
    previewPrimitive(kind);
}

void CQvMeshSetDilog::onHelp() {
  const std::wstring topic = std::wstring(L"MESH ") + loadResString(3637, L"命令").text();
  qvedHelp(nullptr, topic.c_str(), 0);
}

void CQvMeshSetDilog::onOkClicked() {
  UpdateData(true);
  SetDialogData(L"CheckUpdate", isChecked(m_autoUpdate) ? 1 : 0);
  // The counts and the update setting are saved before the base OnOK closes the dialog. Cancelling
  // passes through neither.
  writeDivisionVariables();
  CQvUiDialog::OnOK();
}

void CQvMeshSetDilog::setupPreviewGraphics(OdDbDatabase* database) {
  if (!database)
    return;
  OdDbBlockTableRecord* modelSpace = nullptr;
  if (openObjectAs(modelSpace, database->getModelSpaceId(), OdDb::kForRead) != eOk)
    return;
  m_preview.loadCursors();
  // The view and model exist only after this call, so orienting the view and adding the model
  // space have to follow it.
  m_preview.createGraphics();
  orientPreviewView(m_preview.view(), database);
  m_preview.view()->add(modelSpace, m_preview.model());
  modelSpace->close();
}

// Aims the view along the drawing's active viewport and sizes it to hold a box 150 by 250 by 250
// about the origin. If the viewport can't be read, it looks down the Z axis without twist.
void CQvMeshSetDilog::orientPreviewView(OdGsView* view, OdDbDatabase* database) {
  OdGeVector3d direction = OdGeVector3d::kZAxis;
  double twist = 0;
  OdDbViewportTable* viewports = nullptr;
  if (database->getSymbolTable(viewports, OdDb::kForRead) == eOk) {
    OdDbViewportTableRecord* active = nullptr;
    if (openObjectAs(active, viewports->getAt(L"*Active"), OdDb::kForRead) == eOk) {
      direction = active->viewDirection();
      twist = active->viewTwist();
      active->close();
    }
    viewports->close();
  }
  const OdGeVector3d z = direction.normal();
  OdGeVector3d x = z.perpVector().normal();
  x.rotateBy(twist, -z);
  const OdGeVector3d y = z.crossProduct(x);
  // The coordinate system maps view axes to world axes; its inverse takes world points into the
  // view, where their X and Y extents give the field's size.
  const OdGeMatrix3d toView = OdGeMatrix3d().setCoordSystem(OdGePoint3d::kOrigin, x, y, z).inverse();
  OdGeExtents3d extents;
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of corner choose the sign of each coordinate: 0 gives (-75, -125, -125), 5
    // gives (75, -125, 125) and 7 gives (75, 125, 125).
    OdGePoint3d p((corner & 1) ? 75 : -75, (corner & 2) ? 125 : -125, (corner & 4) ? 125 : -125);
    extents.addPoint(p.transformBy(toView));
  }
  const OdGePoint3d origin = OdGePoint3d::kOrigin;
  // The projection is parallel, so the eye's distance of one unit sets only the direction; the
  // scale comes from the field's width and height.
  view->setView(origin + z, origin, y, std::fabs(extents.maxPoint().x - extents.minPoint().x),
                std::fabs(extents.maxPoint().y - extents.minPoint().y), OdGsView::kParallel);
  turnToStandardView(*view);
  view->invalidate();
  view->update();
}

void CQvMeshSetDilog::resetPreviewView() {
  if (OdGsView* view = m_preview.view()) {
    // Starts from a plain look down the world Z axis, not from the drawing's viewport. The field
    // of 150 by 250 is the X and Y size of the box orientPreviewView measures. The turns add to
    // the current view, so it is set afresh before them.
    view->setView(OdGePoint3d(0, 0, 1), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 150, 250, OdGsView::kParallel);
    turnToStandardView(*view);
    redrawPreview();
  }
  m_preview.panMode = false;
  m_preview.orbitMode = false;
  m_viewButton.SetCheck(BST_UNCHECKED);
}

void CQvMeshSetDilog::setZoomWindowMode() {
  // The mode follows the button's check, so calling this with the button unchecked turns the mode
  // off. The pan and orbit handlers work the same way.
  chooseModes(isChecked(m_zoomButton), false, false, m_zoomButton);
}

void CQvMeshSetDilog::setPanMode() {
  chooseModes(false, isChecked(m_panButton), false, m_panButton);
}

void CQvMeshSetDilog::setOrbitMode() {
  chooseModes(false, false, isChecked(m_orbitButton), m_orbitButton);
}

void CQvMeshSetDilog::chooseModes(bool zoomWindow, bool pan, bool orbit, const CButton& clicked) {
  m_preview.zoomWindowMode = zoomWindow;
  m_preview.panMode = pan;
  m_preview.orbitMode = orbit;
  // The wheel's messages go to the window with the focus, so the preview takes it from the clicked
  // button.
  m_preview.SetFocus();
  for (CButton* other : {&m_viewButton, &m_zoomButton, &m_panButton, &m_orbitButton})
    if (other != &clicked)
      other->SetCheck(BST_UNCHECKED);
}

// Serves the preview's menu and the opening of the dialog. A mode button is checked before its
// handler runs because the handler reads the mode from that check.
void CQvMeshSetDilog::applyNavigationCommand(int command) {
  switch (command) {
    case CGsPreviewCtrl::kStandardView:
      resetPreviewView();
      break;
    case CGsPreviewCtrl::kPanCommand:
      m_panButton.SetCheck(BST_CHECKED);
      setPanMode();
      break;
    case CGsPreviewCtrl::kZoomCommand:
      m_zoomButton.SetCheck(BST_CHECKED);
      setZoomWindowMode();
      break;
    case CGsPreviewCtrl::kOrbitCommand:
      m_orbitButton.SetCheck(BST_CHECKED);
      setOrbitMode();
      break;
    default:
      // The visual styles are kept by the preview; the view only redraws.
      redrawPreview();
      break;
  }
}

void CQvMeshSetDilog::redrawPreview() {
  m_preview.redraw();
}

bool CQvMeshSetDilog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT command = LOWORD(wParam);
  // A zero lParam marks a menu or accelerator command; a control's notification carries its window
  // handle and goes to the base class.
  if (lParam == 0 && command >= CGsPreviewCtrl::kStandardView && command <= CGsPreviewCtrl::kRealisticStyle) {
    applyNavigationCommand(static_cast<int>(command));
    return true;
  }
  return CQvUiDialog::OnCommand(wParam, lParam);
}

bool CQvMeshSetDilog::PreTranslateMessage(MSG* message) {
  // Escape while a navigation mode is on ends the mode, not the dialog.
  if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE &&
      (isChecked(m_zoomButton) || isChecked(m_panButton) || isChecked(m_orbitButton))) {
    m_preview.zoomWindowMode = m_preview.panMode = m_preview.orbitMode = false;
    for (CButton* mode : {&m_zoomButton, &m_panButton, &m_orbitButton})
      mode->SetCheck(BST_UNCHECKED);
    SetFocus();
    // The key is used up here, so the base class doesn't see it. With the modes now off, a second
    // Escape reaches it.
    return true;
  }
  return CQvUiDialog::PreTranslateMessage(message);
}
