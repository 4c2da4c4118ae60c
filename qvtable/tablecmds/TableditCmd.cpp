/*
 * Edits the text, formula or field of one table cell, either at a picked point or for a request
 * left in pendingTabledit. Both ways reach editCellText, which loads the cell's content into a
 * temporary MText and passes it to runTextEditor; that runs the editor or a command line prompt
 * and writes the result back. The table is open for write throughout except while the user types,
 * when it is downgraded to read. breakIndex must be set before an MText is made, because it
 * decides where the text is placed.
 */
#include "tablecmds/TableditCmd.h"

#include <cmath>
#include <memory>
#include <vector>

#include "cells/CellContents.h"
#include "cells/CellGeometry.h"
#include "cells/HostCells.h"
#include "core/OpenTable.h"
#include "core/ResText.h"
#include "datalink/LinkedRanges.h"
#include "host/DrawingView.h"
#include "host/EdInput.h"
#include "host/Tables.h"
#include "host/TvSystem.h"
#include "host/Ucs.h"
#include "oda/DbDatabase.h"
#include "sharedkit/tvutads.h"
#include "util/CellRanges.h"
#include "util/CellValues.h"

RXCOMMAND_DEFINE_DESC(CQvTableditCmd)

namespace {

// A view before an automatic pan to a cell and after it.
struct RememberedView {
  OdGePoint3d before, after;
  double width, height;
};

// Lives as long as the program, so a view remembered by one command can be restored by a later
// one.
std::vector<RememberedView>& viewMemory() {
  static std::vector<RememberedView> memory;
  return memory;
}

OdDbDatabase* workingDatabase() {
  return oddbHostApplicationServices()->workingDatabase();
}

void printLocked() {
  qvutPrintf(L"%ls", tableText(11001, L"无法编辑数据已锁定的单元。").c_str());
}

// Deletes a content left as an empty value.
void dropEmptyValue(OdDbTable* table, int row, int column, int content) {
  // The index is tested first because the other calls use it. Only value contents are deleted; a
  // field that shows no text stays.
  if (content < table->numContents(row, column) &&
      table->contentType(row, column, content) == OdDb::kCellContentTypeValue &&
      table->textString(row, column, content).isEmpty())
    table->deleteContent(row, column, content);
}

}  // namespace

// Returns the slot by reference, so the requester and execute share it; null means no request.
// execute deletes the request, so it has to be allocated with new.
STableditPending*& pendingTabledit() {
  static STableditPending* pending = nullptr;
  return pending;
}

RxCommand* createTableditCmd() {
  return new (std::nothrow) CQvTableditCmd;
}

int CQvTableditCmd::execute() {
  // A waiting request replaces the prompt. It is freed and the slot cleared even when its cell
  // could not be edited, so the next run prompts again.
  if (STableditPending* pending = pendingTabledit()) {
    editRequestedCell();
    delete pending;
    pendingTabledit() = nullptr;
    return RTNORM;
  }
  commandLineEntry = tvutads::isCalledLispOrArx();
  qv_point picked = {0, 0, 0};
  int status = qvedGetPoint(nullptr, tableText(10609, L"\n拾取表格单元:"), picked);
  if (status != RTNORM)
    return status;
  qv_point wcs;
  // The point is picked in UCS coordinates, while the table and cell tests below take the world
  // point.
  qvdbUcs2Wcs(picked, wcs, false);
  OdGePoint3d point(wcs[0], wcs[1], wcs[2]);
  OdDbObjectIdArray ids;
  if (qvadQuickSelectTables(0, {point}, ids, 1e-10, 0) != RTNORM || ids.isEmpty() ||
      !TableCellUtil::pickTableAtPoint(point, ids))
    return RTCAN;
  OdDbObjectId tableId = ids.last();
  OdDbTable* table = nullptr;
  if (openTableById(table, tableId, OdDb::kForWrite) == eOk) {
    ClosedOnExit<OdDbTable> closing(table);
    editCellAtPoint(table, point);
    // The table is closed before the host selects the cell, which is given only the table's id.
    closing.release()->close();
    TableCellUtil::selectCellsInHost(tableId, {point}, true);
  }
  return RTNORM;
}

void CQvTableditCmd::editCellAtPoint(OdDbTable* table, const OdGePoint3d& point) {
  OdCellRange range;
  int part = -1;
  if (!TableCellUtil::hitTestCell(table, {point}, range, part))
    return;
  // Set before editCellText, since makeEditor reads it to place the text in the right part of a
  // broken table.
  breakIndex = part;
  editCellText(table, range.topRow, range.leftColumn, 0, false, false, false);
}

// The caller owns the returned MText, which is never added to the database here. It takes the
// content's colour, style and height, so runTextEditor can later tell what the user changed.
OdDbMText* CQvTableditCmd::makeEditor(OdDbTable* table, int row, int column, int content, bool cellSized) {
  auto* mtext = new OdDbMText;
  mtext->setDirection(OdGeVector3d::kXAxis);
  mtext->setNormal(OdGeVector3d::kZAxis);
  mtext->setColor(table->contentColor(row, column, content));
  mtext->setTextStyle(table->textStyle(row, column, content));
  mtext->setTextHeight(table->textHeight(row, column, content));
  // The width is the distance between the first two corners of the cell, so text wraps as in the
  // cell. A content that shares its cell with others gets no width here.
  if (cellSized) {
    OdGePoint3dArray corners;
    table->getCellExtents(row, column, true, corners);
    mtext->setWidth(corners[0].distanceTo(corners[1]));
  }
  // Cell alignments and MText attachments use the same numbers from top left to bottom right, so a
  // cast converts them; runTextEditor casts back.
  OdDbMText::AttachmentPoint attachment = static_cast<OdDbMText::AttachmentPoint>(table->alignment(row, column));
  mtext->setAttachment(attachment);
  OdGePoint3d at = table->attachmentPoint(row, column, m_servingRequest ? 0 : content);
  mtext->setLocation(TableCellUtil::getCellCorner(table, row, column, breakIndex, at));
  return mtext;
}

void CQvTableditCmd::editCellText(OdDbTable* table, int row, int column, int content, bool clearText, bool editorFlag,
                                  bool startWithFormula) {
  if (row == -1 || column == -1)
    return;
  if (!table->isContentEditable(row, column)) {
    printLocked();
    return;
  }
  bool created = false;
  // An index outside the cell's contents, such as -1, or a content beyond the field type, such as
  // a block, makes a new content instead of changing an existing one. created remembers this so
  // that a cancel can remove it again.
  if (content < 0 || content >= table->numContents(row, column) ||
      table->contentType(row, column, content) > OdDb::kCellContentTypeField) {
    try {
      content = table->createContent(row, column, -1);
    } catch (const OdError&) {
      return;
    }
    created = true;
  }
  bool cellSized = created || table->numContents(row, column) == 1 || m_servingRequest;
  std::unique_ptr<OdDbMText> mtext(makeEditor(table, row, column, content, cellSized));
  if (startWithFormula) {
    mtext->setContents(L"=");
  } else if (table->contentType(row, column, content) == OdDb::kCellContentTypeField) {
    mtext->setDatabaseDefaults(workingDatabase());
    OdDbObjectId fieldId = table->fieldId(row, column, content);
    TableCellUtil::SFieldCodeInfo info;
    // A formula field is shown as an equals sign and its expression, which can be edited as text,
    // rather than as its result.
    if (TableCellUtil::fieldToMText(fieldId, info) && info.evaluatorId.iCompare(L"AcExpr") == 0 &&
        !info.expression.isEmpty()) {
      OdString shown;
      TableCellUtil::formulaToFieldText(table->objectId(), info.expression, shown);
      OdString prefix, suffix;
      OdDbField* field = nullptr;
      if (openObjectById(field, fieldId, OdDb::kForRead) == eOk) {
        const std::wstring code = field->getFieldCode(OdDbField::kFieldCode).str();
        OdDbField* child = nullptr;
        if (field->getChild(0, child, OdDb::kForRead) == eOk) {
          // When the child's code differs from the field's, the field wraps it in formatting. For
          // {\C1;%<\_FldIdx 0>% followed by a brace, the placeholder is at 5, so the prefix is
          // {\C1; and the editor shows {\C1;=A1+B1}.
          if (child->getFieldCode(OdDbField::kFieldCode).iCompare(code.c_str()) != 0) {
            size_t at = code.find(L"%<\\_FldIdx 0>%");
            if (at != std::wstring::npos && at > 0) {
              prefix = code.substr(0, at);
              suffix = L"}";
            }
          }
          child->close();
        }
        field->close();
      }
      mtext->setContents(prefix + L"=" + shown + suffix);
      TableCellUtil::indexFieldsInMText(fieldId, mtext.get());
    } else {
      // Any other field is edited through a copy posted to the working database, and the MText
      // takes both the copy and its code as contents.
      OdDbField* field = nullptr;
      if (openObjectById(field, fieldId, OdDb::kForRead) != eOk)
        return;
      auto* copy = new OdDbField;
      copy->setEvaluationOption(OdDbField::kAutomatic);
      copy->postInDatabase(workingDatabase());
      // The copy's children are made from the codes, so that the cell keeps
      // its own when the edit is cancelled.
      copy->setFieldCode(field->getFieldCode(0), OdDbField::kFieldCode | OdDbField::kTextField);
      field->close();
      mtext->setField(L"TEXT", copy);
      mtext->setContents(copy->getFieldCode(0));
      copy->close();
    }
  } else if (table->contentType(row, column, content) == OdDb::kCellContentTypeValue) {
    mtext->setContents(oddbGetOdValueExpression(table->value(row, column, content)));
  }
  // Comes after all the branches, so clearText also wins over the equals sign of startWithFormula.
  if (clearText)
    mtext->setContents(OdString());
  TableCellUtil::setHostCellRange(table, OdCellRange(row, column, row, column), breakIndex, false);
  int result = runTextEditor(mtext.get(), table, content, row, column, editorFlag, false);
  // A cancel takes back just the content made above; an existing one is left in place. After an
  // accepted edit, a value that ended up empty is deleted.
  if (result == RTCAN) {
    if (created && content < table->numContents(row, column))
      table->deleteContent(row, column, content);
  } else {
    dropEmptyValue(table, row, column, content);
  }
  TableCellUtil::getHostCellSelection();
}

void CQvTableditCmd::editCellFormula(OdDbTable* table, int row, int column, int part, const OdString& formula,
                                     int content) {
  breakIndex = part;
  if (row == -1 || column == -1)
    return;
  if (!table->isContentEditable(row, column)) {
    printLocked();
    return;
  }
  // No content is created here, unlike in editCellText, so a cancel has nothing to undo and
  // content must be an index the cell can use.
  std::unique_ptr<OdDbMText> mtext(makeEditor(table, row, column, content, true));
  OdString shown;
  TableCellUtil::formulaToFieldText(table->objectId(), formula, shown);
  mtext->setContents(L"=" + shown);
  if (runTextEditor(mtext.get(), table, content, row, column, false, true) != RTCAN)
    dropEmptyValue(table, row, column, content);
}

// Returns RTCAN when nothing is to be stored and RTNORM once the cell is written. The type,
// format, height and style are read before the edit, to be compared or restored afterwards.
int CQvTableditCmd::runTextEditor(OdDbMText* mtext, OdDbTable* table, int content, int row, int column,
                                  bool editorFlag, bool formulaMode) {
  OdValue::DataType dataType = OdValue::kGeneral;
  OdValue::UnitType unitType = OdValue::kUnitless;
  table->getDataType(row, column, content, dataType, unitType);
  OdString cellFormat = table->dataFormat(row, column);
  OdCmColor background = table->backgroundColor(row, column);
  double height = mtext->textHeight();
  OdDbObjectId style = mtext->textStyle();
  bool wasField = content < table->numContents(row, column) &&
                  table->contentType(row, column, content) == OdDb::kCellContentTypeField;
  CTvInPlaceTextEditor* editor = CTvSystem::instance()->inPlaceTextEditor();
  // Repeats only when the typed text does not fit the cell's type and the user chooses to change
  // it; the same MText then opens again with that text.
  for (;;) {
    // Each pass gives up write access while the user types and takes it back before anything is
    // stored.
    table->downgradeOpen();
    bool accepted = false, endedOnEsc = false, acceptedByEsc = false;
    if (commandLineEntry) {
      wchar_t typed[1024] = L"";
      // An empty answer is not accepted, so outside formula mode it counts as a cancel.
      if (qvedGetString(0, tableText(11002, L"\n输入文字: "), typed, 1024) == RTNORM && typed[0]) {
        mtext->setContents(typed);
        accepted = true;
      }
    } else {
      if (!background.isNone())
        editor->setBackgroundColor(background.rgb());
      accepted = editor->edit(mtext, true, false, true, table->objectId(), row, column, breakIndex, editorFlag) == 0;
      endedOnEsc = editor->lastKey() == 27;
      // Noted before the text comparison below, so that only the editor's own acceptance counts.
      // Closing without acceptance but with changed text is otherwise treated as accepted.
      acceptedByEsc = accepted && endedOnEsc;
      if (!accepted)
        accepted = table->textString(row, column, content).iCompare(mtext->contentsText()) != 0;
      // A linked range edited here is written back even when its texts
      // match the spreadsheet's.
      TableCmdUtil::markEditedCell(table, row, column);
    }
    table->upgradeOpen();
    bool cancelled = !accepted;
    // In formula mode the edit is dropped only if it was not accepted and ended with Esc. In text
    // mode Esc cancels even changed text, unless the editor itself accepted it.
    if (formulaMode)
      cancelled = cancelled && endedOnEsc;
    else if (endedOnEsc && !acceptedByEsc)
      cancelled = true;
    if (cancelled)
      return RTCAN;

    // Tried in order: setCellFromMText, then a field, then plain text. When the first succeeds,
    // only the alignment is left to set.
    if (TableCellUtil::setCellFromMText(table, row, column, mtext)) {
      table->setAlignment(row, column, static_cast<OdDb::CellAlignment>(mtext->attachment()));
    } else if (mtext->hasFields()) {
      OdDbObjectId field = mtext->getField(L"TEXT");
      if (field.isValid()) {
        table->setFieldId(row, column, content, field, 0);
        // The old format is put back only if the new field's value has the type the content had
        // before, since a format for another type would not suit it.
        if (table->value(row, column, content).dataType() == dataType && !cellFormat.isEmpty())
          table->setDataFormat(row, column, cellFormat);
        table->recomputeTableBlock(true);
      }
    } else if (!mtext->contentsText().isEmpty()) {
      OdString text = TableCmdUtil::mtextPlainText(mtext);
      // Text typed over a field is not checked against the old type; the cell becomes general
      // instead.
      if (wasField) {
        table->setDataType(row, column, OdValue::kGeneral, OdValue::kUnitless);
      } else {
        bool choiceMade = false, changeValue = false;
        OdString normalized;
        // Refused input has three outcomes: no choice made cancels the edit, a wish to change the
        // value reopens the editor, and otherwise the text is kept and the cell becomes general.
        // Accepted input is stored in its normalized form.
        if (!TableCmdUtil::parseCellInput(text, dataType, unitType, choiceMade, changeValue, normalized)) {
          if (!choiceMade)
            return RTCAN;
          if (changeValue)
            continue;
          table->setDataType(row, column, OdValue::kGeneral, OdValue::kUnitless);
        } else {
          text = normalized;
        }
      }
      TableCmdUtil::setCellValueFromText(table, row, column, content, text, mtext->contentsText());
      OdValue::DataType nowType = OdValue::kGeneral;
      OdValue::UnitType nowUnit = OdValue::kUnitless;
      table->getDataType(row, column, nowType, nowUnit);
      int kind = -1;
      // The type is read again because storing the value may have changed it. If parseDistance
      // accepts the text in a general cell and its alignment still equals that of
      // getCellAlignment, it goes to the top right; otherwise the editor's attachment is used.
      if (nowType == OdValue::kGeneral && nowUnit == OdValue::kUnitless && TableCmdUtil::parseDistance(text, kind) &&
          table->alignment(row, column) == TableCmdUtil::getCellAlignment(table, row, column))
        table->setAlignment(row, column, OdDb::kTopRight);
      else
        table->setAlignment(row, column, static_cast<OdDb::CellAlignment>(mtext->attachment()));
    }
    // Height and style are written only when the editor changed them, so an edit of the text alone
    // adds no such settings. The index is tested again because storing may have changed the
    // contents.
    if (content < table->numContents(row, column)) {
      if (std::fabs(mtext->textHeight() - height) > 1e-10)
        table->setTextHeight(row, column, content, mtext->textHeight());
      if (mtext->textStyle() != style)
        table->setTextStyle(row, column, content, mtext->textStyle());
    }
    table->recomputeTableBlock(true);
    return RTNORM;
  }
}

void CQvTableditCmd::editRequestedCell() {
  const STableditPending& request = *pendingTabledit();
  OdDbTable* table = nullptr;
  if (openTableById(table, request.tableId, OdDb::kForWrite) != eOk)
    return;
  ClosedOnExit<OdDbTable> closing(table);
  // The request holds plain indexes, so they are checked against the table as it is now. This
  // return and later ones leave the closing to ClosedOnExit.
  if (request.row < 0 || request.row >= table->numRows() || request.column < 0 ||
      request.column >= table->numColumns())
    return;
  breakIndex = request.breakIndex;
  // From here makeEditor uses the cell's width and the attachment point of content 0, whichever
  // content is edited.
  m_servingRequest = true;
  CTvInPlaceTextEditor* editor = CTvSystem::instance()->inPlaceTextEditor();
  OdGsView* view = qvhostCurrentView();
  // Its destructor runs on every later return. It acts only if a view is remembered and the editor
  // is active; otherwise the entries stay for a later call.
  struct PanBack {
    CTvInPlaceTextEditor* editor;
    ~PanBack() {
      OdGsView* view = qvhostCurrentView();
      if (viewMemory().empty() || !editor->isActive() || !view)
        return;
      // front() is the first view remembered, so after several pans the view returns to where it
      // was before them all. Position and target move by the same vector, which keeps the viewing
      // direction: from target x 10 back to 4, both shift by -6.
      OdGeVector3d back = viewMemory().front().before - view->target();
      view->setView(view->position() + back, viewMemory().front().before, view->upVector(), view->fieldWidth(),
                    view->fieldHeight());
      viewMemory().clear();
    }
  } panBack{editor};
  if (view && !editor->isActive()) {
    RememberedView remembered{view->target(), view->target(), view->fieldWidth(), view->fieldHeight()};
    TableCellUtil::panViewToCell(table, request.row, request.column, breakIndex);
    remembered.after = view->target();
    viewMemory().push_back(remembered);
  }
  OdGePoint3d centre;
  // The centre is found while the table is still open; it is needed after the close to select the
  // cell again.
  bool hasCentre = TableCellUtil::isPointInCell(request.row, request.column, breakIndex, table, centre);
  int contents = table->numContents(request.row, request.column);
  int k = request.contentIndex;
  if (k >= 0 && k < contents && table->contentType(request.row, request.column, k) == OdDb::kCellContentTypeBlock) {
    // Blocks are put into cells by the table service's block command, which
    // comes with the service.
    return;
  }
  editCellText(table, request.row, request.column, k, request.clearText, request.editorFlag, request.startWithFormula);
  OdDbObjectId tableId = table->objectId();
  closing.release()->close();
  if (hasCentre)
    TableCellUtil::selectCellsInHost(tableId, {centre}, true);
}
