/*
 * Lets the user page through and edit the attribute values of one block multileader. OnInitDialog
 * collects them into two parallel lists, m_values and m_definitions, whose shared index is called
 * an entry; the page number decides through entryOfRow which entries the rows show. Typed text is
 * taken from the boxes when the page turns or OK is pressed, and text from the in-place editor
 * when that is accepted. Until OnOK the multileader itself is not changed: attributes read from it
 * are copies.
 */
#include "content/MLeaderContentDlg.h"

#include <algorithm>
#include <memory>

#include "core/CommandTable.h"
#include "core/ResText.h"
#include "core/SharedFunctions.h"
#include "host/EntityName.h"
#include "host/Graphics.h"
#include "host/TvSystem.h"
#include "mfc/DataExchange.h"
#include "oda/DbAttribute.h"
#include "oda/DbDatabase.h"
#include "oda/DbMLeader.h"
#include "oda/DbMText.h"
#include "win/Controls.h"

IMPLEMENT_DYNAMIC(CMLeaderContentDlg, CQvUiDialog)

BEGIN_MESSAGE_MAP(CMLeaderContentDlg, CQvUiDialog)
  ON_BN_CLICKED(701, onPreviousPage)
  ON_BN_CLICKED(702, onNextPage)
  ON_BN_CLICKED(703, onEditMultilineValue)
  ON_BN_CLICKED(704, onEditMultilineValue)
  ON_BN_CLICKED(705, onEditMultilineValue)
  ON_BN_CLICKED(706, onEditMultilineValue)
  ON_BN_CLICKED(707, onEditMultilineValue)
  ON_BN_CLICKED(708, onEditMultilineValue)
  ON_BN_CLICKED(709, onEditMultilineValue)
  ON_BN_CLICKED(710, onEditMultilineValue)
END_MESSAGE_MAP()

namespace {

// Each row adds its index to the first prompt, edit and button id. The ranges are full at eight
// rows: the buttons end at 710 with the block name at 711, and the edits end at 719 with the
// prompts from 720.
const int kBlockName = 711;
const int kFirstPrompt = 720;
const int kFirstEdit = 712;
const int kFirstButton = 703;
const int kPrevious = 701;
const int kNext = 702;

// The caller owns the returned copy, and a change to it reaches the multileader only through
// setBlockAttributeValue. Null means that no value could be read for the definition.
std::unique_ptr<OdDbAttribute> attributeOf(const OdDbMLeader* leader, const OdDbObjectId& definition) {
  OdDbAttribute* attribute = nullptr;
  if (leader->getBlockAttributeValue(definition, attribute) != eOk)
    return nullptr;
  return std::unique_ptr<OdDbAttribute>(attribute);
}

// The attribute is a copy in no drawing: its layer says whether it may change.
bool onLockedLayer(const OdDbEntity& entity) {
  OdDbLayerTableRecord* layer = nullptr;
  // A layer that cannot be opened counts as unlocked, which leaves the value editable.
  if (oddbOpenObjectAs(layer, entity.layerId(), OdDb::kForRead) != eOk)
    return false;
  bool locked = layer->isLocked();
  layer->close();
  return locked;
}

// What the drawing shows of a value: a multi-line one as its plain text.
OdString shownValue(const OdDbAttribute& attribute) {
  if (!attribute.isMTextAttribute())
    return attribute.textString();
  std::unique_ptr<OdDbMText> text(attribute.getMTextAttribute());
  return text ? text->text() : attribute.textString();
}

// A value of several lines on one line of its box.
OdString flattened(const OdString& text) {
  std::wstring shown = text.str();
  for (size_t at = shown.find(L"\\P"); at != std::wstring::npos; at = shown.find(L"\\P", at))
    shown.replace(at, 2, L" ");
  // Pairs go before single line feeds, so that one break gives one space: one\r\ntwo becomes "one
  // two". The other order would leave the \r behind.
  for (size_t at = shown.find(L"\r\n"); at != std::wstring::npos; at = shown.find(L"\r\n", at))
    shown.replace(at, 2, L" ");
  std::replace(shown.begin(), shown.end(), L'\n', L' ');
  return OdString(shown);
}

OdString promptOf(const OdDbAttributeDefinition& definition) {
  OdString prompt = definition.promptConst();
  return prompt.isEmpty() ? OdString(definition.tagConst()) : prompt;
}

// Writes the value into the multileader's attribute of the definition.
void writeValue(OdDbMLeader* leader, const OdDbObjectId& definition, const OdString& value) {
  std::unique_ptr<OdDbAttribute> attribute = attributeOf(leader, definition);
  if (!attribute)
    return;
  attribute->setTextString(value);
  if (attribute->isMTextAttribute())
    attribute->setMTextContents(value);
  leader->setBlockAttributeValue(definition, attribute.get());
}

}  // namespace

CMLeaderContentDlg::CMLeaderContentDlg(OdDbMLeader* leader)
    : CQvUiDialog(kTemplateId, nullptr, pinnoteDialogResources()), m_leader(leader) {}

void CMLeaderContentDlg::DoDataExchange(CDataExchange* exchange) {
  for (int row = 0; row < kRows; ++row) {
    DDX_Control(exchange, kFirstEdit + row, m_edits[row]);
    DDX_Control(exchange, kFirstButton + row, m_buttons[row]);
  }
  DDX_Control(exchange, kPrevious, m_previous);
  DDX_Control(exchange, kNext, m_next);
}

bool CMLeaderContentDlg::OnInitDialog() {
  CQvUiDialog::OnInitDialog();
  static const DLGCTLINFO kFixed[] = {{700, QDUI_ELASTICX, 100}, {kBlockName, QDUI_ELASTICX, 100},
                                      {IDOK, QDUI_MOVEX, 100},   {IDCANCEL, QDUI_MOVEX, 100},
                                      {kPrevious, QDUI_MOVEX, 100}, {kNext, QDUI_MOVEX, 100},
                                      {9, QDUI_MOVEX, 100}};
  SetControlProperty(kFixed, sizeof kFixed / sizeof kFixed[0]);
  for (int row = 0; row < kRows; ++row) {
    // The box is listed twice because it both moves and stretches: when the dialog gets 40 wider,
    // the prompt grows by 20, the box shifts by 20 and grows by 20, and the button shifts by 40.
    const DLGCTLINFO rowAnchors[] = {{static_cast<UINT>(kFirstPrompt + row), QDUI_ELASTICX, 50},
                                     {static_cast<UINT>(kFirstButton + row), QDUI_MOVEX, 100},
                                     {static_cast<UINT>(kFirstEdit + row), QDUI_ELASTICX, 50},
                                     {static_cast<UINT>(kFirstEdit + row), QDUI_MOVEX, 50}};
    SetControlProperty(rowAnchors, 4);
    m_edits[row].EnableWindow(false);
    SetDlgItemText(kFirstPrompt + row, L"");
  }

  if (!m_toolTipMade)
    m_toolTipMade = m_toolTip.Create(this);
  const OdString tip = pinnoteText(735, L"打开多行编辑器");
  for (int row = 0; row < kRows; ++row)
    m_toolTip.AddTool(&m_buttons[row], tip.c_str());

  const OdDbObjectId block = m_leader->blockContentId();
  OdDbBlockTableRecord* record = nullptr;
  if (!block.isNull() && oddbOpenObjectAs(record, block, OdDb::kForWrite) == eOk) {
    SetDlgItemText(kBlockName, (pinnoteText(736, L"块名:   ") + record->getName()).c_str());
    int row = 0;
    for (const OdDbObjectId& id : record->entityIds()) {
      OdDbAttributeDefinition* definition = nullptr;
      if (id.isErased() || oddbOpenObjectAs(definition, id, OdDb::kForRead) != eOk)
        continue;
      if (!definition->isConstant()) {
        // The values of all pages are collected in this loop, but setRow ignores rows from 8 on,
        // so just the first page is displayed.
        setRow(0, row, promptOf(*definition));
        if (std::unique_ptr<OdDbAttribute> attribute = attributeOf(m_leader, id)) {
          // Mode 2 comes first: it enables the box with the stored text, and mode 1 then replaces
          // both with the flattened text and the state for a locked or multi-line value.
          setRow(2, row, attribute->textString());
          setRow(1, row, shownValue(*attribute), attribute->isMTextAttribute(), onLockedLayer(*attribute));
          // Both lists grow together, and only when a value was read, so they stay matched index
          // for index.
          m_values.push_back(attribute->textString());
          m_definitions.push_back(id);
        }
        ++row;
      }
      definition->close();
    }
    // Rounded up, with at least one page: 8 rows give 1, 9 give 2, and none give 1.
    m_pageCount = std::max(1, (row + kRows - 1) / kRows);
    record->close();
  }
  (&m_previous)->EnableWindow(false);
  (&m_next)->EnableWindow(m_pageCount > 1);
  m_page = 1;
  focusFirstRow();
  return false;
}

// setRowEditState enables the button only for an unlocked multi-line value; where it is disabled,
// the box gets the focus with its text selected.
void CMLeaderContentDlg::focusFirstRow() {
  CWnd* button = &m_buttons[0];
  if (button->IsWindowEnabled()) {
    ::SendMessageW(button->GetSafeHwnd(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    button->SetFocus();
    return;
  }
  CWnd* edit = &m_edits[0];
  edit->SetFocus();
  ::SendMessageW(edit->GetSafeHwnd(), EM_SETSEL, 0, -1);
}

// With 10 values, page 1 starts at min(10, 8) - 8 = 0 and page 2 at min(10, 16) - 8 = 2, showing
// entries 2 to 9. With 5 values, -3 is raised to 0 and rows 5 to 7 yield entries past the end, so
// callers have to check the range.
int CMLeaderContentDlg::entryOfRow(int row) const {
  const int count = static_cast<int>(m_values.size());
  return std::max(0, std::min(count, kRows * m_page) - kRows) + row;
}

void CMLeaderContentDlg::setRow(int mode, int row, const OdString& text, bool multiLine, bool locked) {
  if (row < 0 || row >= kRows)
    return;
  const int editId = kFirstEdit + row;
  switch (mode) {
    case 0:
      SetDlgItemText(kFirstPrompt + row, text.c_str());
      break;
    case 1: {
      OdString shown = flattened(text);
      setRowEditState(editId, kFirstButton + row, multiLine, locked);
      SetDlgItemText(editId, shown.c_str());
      break;
    }
    case 2:
      SetDlgItemText(editId, text.c_str());
      m_edits[row].EnableWindow(true);
      break;
    default:
      break;
  }
}

// Both widths derive from the button's rectangle and the box's left edge, so switching a row back
// and forth does not drift. With the box at 100 and the button from 300 to 320, a multi-line box
// is 197 wide and a single-line one 220, covering the hidden button.
void CMLeaderContentDlg::setRowEditState(int editId, int buttonId, bool multiLine, bool locked) {
  CWnd* edit = &m_edits[editId - kFirstEdit];
  CWnd* button = &m_buttons[buttonId - kFirstButton];
  RECT editRect, buttonRect;
  edit->GetWindowRect(&editRect);
  button->GetWindowRect(&buttonRect);
  ScreenToClient(&editRect);
  ScreenToClient(&buttonRect);
  // A multi-line value is shown, not typed: its box takes no input and
  // leaves room for the editor's button.
  if (multiLine) {
    edit->MoveWindow(editRect.left, editRect.top, buttonRect.left - 3 - editRect.left, editRect.bottom - editRect.top);
    edit->ModifyStyle(WS_TABSTOP, 0);
    edit->EnableWindow(false);
    button->ShowWindow(SW_SHOWNA);
    button->EnableWindow(true);
  } else {
    edit->MoveWindow(editRect.left, editRect.top, buttonRect.right - editRect.left, editRect.bottom - editRect.top);
    edit->ModifyStyle(0, WS_TABSTOP);
    button->ShowWindow(SW_HIDE);
    button->EnableWindow(false);
  }
  (multiLine ? button : edit)->EnableWindow(!locked);
}

void CMLeaderContentDlg::storeCurrentPage() {
  for (int row = 0; row < kRows; ++row) {
    const int entry = entryOfRow(row);
    if (entry < 0 || entry >= static_cast<int>(m_values.size()))
      continue;
    std::unique_ptr<OdDbAttribute> attribute = attributeOf(m_leader, m_definitions[entry]);
    // A multi-line value changes only through its editor: its box shows
    // it flattened.
    if (attribute && !attribute->isMTextAttribute())
      m_values[entry] = GetDlgItemText(kFirstEdit + row).c_str();
  }
}

void CMLeaderContentDlg::showRow(int row, const OdDbObjectId& definitionId, const OdString& value) {
  OdDbAttributeDefinition* definition = nullptr;
  if (oddbOpenObjectAs(definition, definitionId, OdDb::kForRead) != eOk)
    return;
  setRow(0, row, promptOf(*definition));
  definition->close();
  if (std::unique_ptr<OdDbAttribute> attribute = attributeOf(m_leader, definitionId)) {
    if (attribute->isMTextAttribute()) {
      // The pending value goes into the copy so that shownValue gives its plain text; the
      // multileader is not touched.
      attribute->setMTextContents(value);
      setRow(1, row, shownValue(*attribute), true, onLockedLayer(*attribute));
    } else {
      setRow(1, row, value, false, onLockedLayer(*attribute));
    }
  }
}

void CMLeaderContentDlg::turnPage(int step) {
  // Must run before m_page changes, because entryOfRow uses it to match boxes to entries. It also
  // keeps overlapping pages current: with 10 values, entry 2 typed in row 2 of page 1 reappears in
  // row 0 of page 2.
  storeCurrentPage();
  m_page = std::max(1, std::min(m_pageCount, m_page + step));
  (&m_previous)->EnableWindow(m_page > 1);
  (&m_next)->EnableWindow(m_page < m_pageCount);
  for (int row = kRows - 1; row >= 0; --row) {
    const int entry = entryOfRow(row);
    if (entry >= 0 && entry < static_cast<int>(m_values.size()))
      showRow(row, m_definitions[entry], m_values[entry]);
  }
  focusFirstRow();
}

void CMLeaderContentDlg::onPreviousPage() {
  turnPage(-1);
}

void CMLeaderContentDlg::onNextPage() {
  turnPage(1);
}

void CMLeaderContentDlg::onEditMultilineValue() {
  CWnd* focused = CWnd::GetFocus();
  // The eight buttons share this handler, so the focused control's id names the row: 705 is row 2.
  // Without focus the id 0 gives row -703, which is rejected below.
  const int buttonId = focused ? focused->GetDlgCtrlID() : 0;
  const int row = buttonId - kFirstButton;
  const int entry = entryOfRow(row);
  if (row < 0 || row >= kRows || entry < 0 || entry >= static_cast<int>(m_values.size()))
    return;
  std::unique_ptr<OdDbAttribute> attribute = attributeOf(m_leader, m_definitions[entry]);
  std::unique_ptr<OdDbMText> text(attribute ? attribute->getMTextAttribute() : nullptr);
  if (!text)
    return;
  // An earlier edit in this dialog is held in m_values alone, so it replaces the text read from
  // the multileader.
  if (!m_values[entry].isEmpty())
    text->setContents(m_values[entry]);
  // The dialog steps aside while the text is edited in the drawing.
  ShowWindow(SW_HIDE);
  CTvInPlaceTextEditor* editor = CTvSystem::instance()->inPlaceTextEditor();
  const bool accepted = editor->edit(text.get(), true, true, false, OdDbObjectId(), -1, -1, 0, false) == 0;
  ShowWindow(SW_SHOW);
  m_toolTip.Activate(true);
  if (accepted) {
    m_values[entry] = text->contentsText();
    setRow(1, row, text->text(), true, onLockedLayer(*attribute));
  }
  ::SendMessageW(m_buttons[row].GetSafeHwnd(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

void CMLeaderContentDlg::OnOK() {
  // The current page has not been stored by a page turn, so its boxes are read before the values
  // are written.
  storeCurrentPage();
  for (size_t entry = 0; entry < m_values.size(); ++entry)
    writeValue(m_leader, m_definitions[entry], m_values[entry]);
  qvedRedraw(nullptr, 1);
  CQvUiDialog::OnOK();
}

bool CMLeaderContentDlg::PreTranslateMessage(MSG* message) {
  if (message->message == WM_MOUSEMOVE) {
    // The tooltip learns of mouse moves over the buttons through this relay.
    m_toolTip.Activate(true);
    m_toolTip.RelayEvent(message);
  }
  return CQvUiDialog::PreTranslateMessage(message);
}
