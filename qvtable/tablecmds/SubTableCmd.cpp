/*
 * Runs the command-line insertion of a table. The prompts for columns and rows fill the shared
 * size record and its auto flags; confirmSize then asks about large tables and picks the
 * placement, which drags a table in a jig and posts it to the drawing. The Style and Link answers
 * leave this path early, for a copy of a style's starting table or for a table made from a data
 * link. tableStyleId is shared by the prompts and placements, and input status codes travel back
 * up as the command's result.
 */
#include "tablecmds/SubTableCmd.h"

#include <cwchar>

#include "cells/TableSettings.h"
#include "core/OpenTable.h"
#include "core/ResText.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "oda/DbDatabase.h"
#include "oda/DbTableTemplate.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "tablecmds/TableditCmd.h"
#include "util/TextTools.h"

RXCOMMAND_DEFINE_DESC(CQvsubTableCmd)

namespace {

// The limit for rows, for columns and for their product. Exactly 2000 passes without a question:
// 40 by 50 does, 41 by 50 (2050) asks.
constexpr int kLargeTable = 2000;

// The large-table question and its two answers, read once.
struct LargeTableTexts {
  OdString question = tableText(10228, L"Table exceeds %d cells. Large tables consume system resources quickly. "
                                        L"Create the table anyway? [Yes/No] %s:");
  OdString yes = tableText(10229, L"Y");
  OdString no = tableText(10230, L"N");
};

// The texts are read at the first call, which comes when a table is first found to be large, and
// kept from then on.
const LargeTableTexts& largeTableTexts() {
  static const LargeTableTexts texts;
  return texts;
}

OdString number(int value) {
  return std::to_wstring(value);
}

OdString distanceText(double value) {
  wchar_t text[128] = L"";
  qvdbRToS(value, -1, -1, text, 128);
  return text;
}

OdString styleName(const OdDbObjectId& id) {
  OdDbTableStyle* style = nullptr;
  if (openTableStyleById(style, id, OdDb::kForRead) != eOk)
    return OdString();
  OdString name = style->getName();
  style->close();
  return name;
}

// Null both when the style does not open and when it keeps no table, so callers treat the two
// cases alike.
OdDbObjectId templateOf(const OdDbObjectId& styleId) {
  OdDbTableStyle* style = nullptr;
  if (openTableStyleById(style, styleId, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId kept = style->getTemplate();
  style->close();
  return kept;
}

// The fallback goes in as the starting value of the load. The stored number is a double and is
// cut, not rounded: 3.7 gives 3.
int registryInt(const wchar_t* name, int fallback) {
  double value = fallback;
  TableCellUtil::loadColumnWidth(name, value);
  return static_cast<int>(value);
}

// Appends the table to the current space and closes it; deletes it when it
// cannot be appended. The new id, or null.
OdDbObjectId post(OdDbTable*& table) {
  OdDbEntity* entity = table;
  // The caller's pointer is cleared first, because after the call the table is either closed in
  // the drawing or deleted and must not be used through it.
  table = nullptr;
  return tvutads::postToDb(entity, nullptr, nullptr, true);
}

}  // namespace

RxCommand* createSubTableCmd() {
  return new (std::nothrow) CQvsubTableCmd;
}

CQvsubTableCmd::CQvsubTableCmd() : tableStyleId(TableCellUtil::getCurTableStyleId()) {}

// The table is not in the drawing yet: the caller owns it until it is posted or deleted.
OdDbTable* CQvsubTableCmd::newTable() const {
  auto* table = new OdDbTable;
  table->setDatabaseDefaults(oddbHostApplicationServices()->workingDatabase());
  table->setTableStyle(tableStyleId);
  return table;
}

int CQvsubTableCmd::execute() {
  double width = 63.5, height = 2;
  TableCellUtil::loadColumnWidth(L"ColumnWidth", width);
  TableCellUtil::loadColumnWidth(L"RowHeight", height);
  qvutPrintf(L"\n%ls", TableCmdUtil::filled(tableText(10201, L"当前表格样式: %s 单元宽度: %s 单元高度: %s 行"),
                            {TableCellUtil::getCurTableStyleName(), distanceText(width), number(static_cast<int>(height))})
                         .c_str());
  // The jigs and the later width and height prompts take their values from size, so the loaded
  // ones are stored before any prompt.
  size.columnWidth = width;
  size.rowHeightLines = static_cast<int>(height);
  return promptColumns();
}

int CQvsubTableCmd::promptColumns() {
  int columns = registryInt(L"Columns", 2);
  // 6 is 2 (no zero) plus 4 (no negative). Empty input stays allowed and comes back as RTNONE,
  // which takes the default shown.
  qvedInitGet(6, keywordText(35114, L"Auto Style Link _Auto Style Link"));
  int value = 0;
  int status = qvedGetInt(
      TableCmdUtil::filled(tableText(10203, L"\n输入列数或 [自动(A)/自样式(S)/数据链接(L)] <%d>: "), {number(columns)}), &value);
  if (status == RTNORM || status == RTNONE) {
    size.columns = status == RTNORM ? value : columns;
    return promptRows();
  }
  if (status != RTKWORD)
    return status;
  wchar_t keyword[64] = L"";
  qvedGetInput(keyword, 64);
  // The keyword list's part after the underscore holds the language-neutral names, and those are
  // what is compared here, whatever the user typed.
  if (std::wcscmp(keyword, L"Auto") == 0) {
    // The column count keeps its earlier value here; bit 1 tells the placement to take the count
    // from the window instead.
    size.autoFlags |= 1;
    return promptRows();
  }
  if (std::wcscmp(keyword, L"Style") == 0)
    return insertFromStyle();
  if (std::wcscmp(keyword, L"Link") == 0)
    return insertFromDataLink();
  return RTKWORD;
}

int CQvsubTableCmd::promptRows() {
  int rows = registryInt(L"Rows", 2);
  qvedInitGet(6, keywordText(35115, L"Auto _Auto"));
  int value = 0;
  int status = qvedGetInt(TableCmdUtil::filled(tableText(10204, L"\n输入行数或[自动(A)]<%d>:"), {number(rows)}), &value);
  if (status == RTNORM)
    size.dataRows = value;
  else if (status == RTNONE)
    size.dataRows = rows;
  else if (status == RTKWORD)
    size.autoFlags |= 2;
  else
    return status;
  return confirmSize();
}

int CQvsubTableCmd::confirmSize() {
  int result = RTNORM;
  // Multiplied in 64 bits, since an int could overflow: 100000 rows by 50000 columns are
  // 5,000,000,000 cells.
  unsigned long long cells = static_cast<unsigned long long>(static_cast<unsigned>(size.dataRows)) *
                             static_cast<unsigned>(size.columns);
  if (size.dataRows > kLargeTable || size.columns > kLargeTable || cells > kLargeTable) {
    const LargeTableTexts& texts = largeTableTexts();
    // A reference into the document's record: assigning to it below makes the new answer the
    // default of the next question in the same drawing.
    OdString& answer = tableCmdData().docData().largeTableAnswer;
    OdString shown = answer.isEmpty() ? OdString() : L"<" + answer + L">";
    qvedInitGet(0, keywordText(10001, L"Yes No _Yes No"));
    wchar_t keyword[64] = L"";
    int status = qvedGetKword(TableCmdUtil::filled(texts.question, {number(kLargeTable), shown}), keyword, 64);
    // Enter repeats the remembered answer: with yes the command goes on to place the table, with
    // anything else it ends here.
    if (status == RTNONE) {
      if (answer.iCompare(texts.yes) != 0)
        return RTNONE;
    } else if (status == RTNORM && std::wcscmp(keyword, L"Yes") == 0) {
      answer = texts.yes;
    } else if (status == RTNORM && std::wcscmp(keyword, L"No") == 0) {
      answer = texts.no;
      // A refusal is a normal end of the command. It returns before the counts are saved, so the
      // refused size does not become the next default.
      return RTNORM;
    } else if (status == RTCAN) {
      return RTCAN;
    } else {
      result = status;
    }
  }
  TableCellUtil::saveColumnWidth(L"Columns", size.columns);
  TableCellUtil::saveColumnWidth(L"Rows", size.dataRows);
  int placed = RTNORM;
  // Bit 1 is automatic columns, bit 2 automatic rows. Automatic columns with 5 rows typed give
  // case 1; both automatic fall to the default.
  switch (size.autoFlags & 3) {
    case 0: placed = placeAtPoint(); break;
    case 1: placed = placeColumnsByWindow(); break;
    case 2: placed = placeRowsByWindow(); break;
    default: placed = placeByWindow(); break;
  }
  // A window asking for more cells than a table holds ends the command as
  // an error; otherwise the answer to the size question stands.
  return placed == RTERROR ? RTERROR : result;
}

// Repeats the drag until a point is picked or the command ends. A new jig is made from the current
// size on each pass, so a style, width or height changed at a keyword shows in the next drag.
int CQvsubTableCmd::placeAtPoint() {
  OdDbTable* table = newTable();
  for (;;) {
    CsubTableJig jig(table, 0, size);
    jig.setDispPrompt(tableText(10221, L"\n指定插入点或 [样式(S)/宽度(W)/高度(H)]: "));
    QvEdJig::DragStatus status = jig.drag();
    if (status == QvEdJig::kNormal) {
      // The title cell goes to TABLEDIT through the table service, which
      // comes with the TABLE command.
      post(table);
      return RTNORM;
    }
    int answer = RTNORM;
    // Keywords come back as their place in the prompt: 1 is style, 2 width, 3 height.
    if (status == 1) {
      answer = promptStyleName();
      if (answer == RTNORM)
        table->setTableStyle(tableStyleId);
    } else if (status == 2) {
      answer = promptColumnWidth();
    } else if (status == 3) {
      answer = promptRowHeight();
    } else {
      // The table was never posted, so it is deleted here. Only a cancelled drag reports RTCAN;
      // other endings count as normal.
      delete table;
      return status == QvEdJig::kCancel ? RTCAN : RTNORM;
    }
    // Just a cancel inside a keyword's prompt ends the command. An unknown style name or an empty
    // answer leads back to the insertion point.
    if (answer == RTCAN) {
      delete table;
      return RTCAN;
    }
  }
}

// Takes the table over from the caller. On every return the reference is null, either set here or
// cleared by post, so the caller has nothing left to delete.
int CQvsubTableCmd::secondCorner(CsubTableJig& jig, OdDbTable*& table) {
  jig.setDispPrompt(tableText(10225, L"\n指定第二角点: "));
  jig.phase = 1;
  jig.layoutTable();
  if (jig.drag() != QvEdJig::kNormal) {
    delete table;
    table = nullptr;
    return RTCAN;
  }
  // The absolute differences let the window be drawn in any direction: corners (10, 10) and (4, 2)
  // give 6 by 8.
  double dx = std::fabs(jig.secondCorner.x - jig.firstCorner.x), dy = std::fabs(jig.secondCorner.y - jig.firstCorner.y);
  if (!fillTableWindow(table, dx, dy)) {
    delete table;
    table = nullptr;
    return RTERROR;
  }
  // post closes the table, so it is opened again by its id before the cell editor can work on it.
  OdDbObjectId id = post(table);
  if (id.isNull())
    return RTERROR;
  OdDbTable* placed = nullptr;
  if (openTableById(placed, id, OdDb::kForWrite) != eOk)
    return RTERROR;
  // True for automatic columns, with or without automatic rows. With automatic rows alone the
  // table is placed without opening the cell editor.
  if (size.autoFlags & 1) {
    // Command echo is off while the cell editor runs. Its old value is put back on both ways out,
    // and on an exception the table is closed too before it is thrown on; otherwise the user's
    // setting would stay changed and the table open.
    short echo = 1;
    tvutads::getVar(L"CMDECHO", echo);
    tvutads::setVar(L"CMDECHO", static_cast<short>(0));
    CQvTableditCmd editor;
    try {
      editor.editCellAtPoint(placed, placed->attachmentPoint(0, 0));
    } catch (...) {
      tvutads::setVar(L"CMDECHO", echo);
      placed->close();
      throw;
    }
    tvutads::setVar(L"CMDECHO", echo);
  }
  placed->close();
  return RTNORM;
}

int CQvsubTableCmd::placeColumnsByWindow() {
  OdDbTable* table = newTable();
  // Also reached through placeRowsByWindow, so the flags decide which keyword is offered second:
  // the cell width when the window sets the columns, the row height when it sets the rows.
  bool columnsFollow = (size.autoFlags & 3) == 1;
  for (;;) {
    CsubTableJig jig(table, 1, size);
    jig.setDispPrompt(columnsFollow ? tableText(10222, L"\n指定第一角点或 [样式(S)/宽度(W)]: ")
                                    : tableText(10223, L"\n指定第一角点或 [样式(S)/高度(H)]: "));
    QvEdJig::DragStatus status = jig.drag();
    if (status == QvEdJig::kNormal)
      return secondCorner(jig, table);
    if (status == 1) {
      int answer = promptStyleName();
      if (answer == RTNORM)
        table->setTableStyle(tableStyleId);
      else if (answer == RTCAN)
        break;
    } else if (status == 2) {
      if (columnsFollow)
        promptColumnWidth();
      else
        promptRowHeight();
    } else if (status == QvEdJig::kCancel) {
      break;
    }
  }
  // Reached only by a cancel, at the corner or in the style prompt, while the table still belongs
  // to this method.
  delete table;
  return RTCAN;
}

int CQvsubTableCmd::placeRowsByWindow() {
  return placeColumnsByWindow();
}

int CQvsubTableCmd::placeByWindow() {
  OdDbTable* table = newTable();
  CsubTableJig jig(table, 1, size);
  // With both counts taken from the window the prompt offers no keywords, so one drag without a
  // loop is enough.
  jig.noKeywords = true;
  jig.setDispPrompt(tableText(10224, L"\n指定第一个角点: "));
  if (jig.drag() != QvEdJig::kNormal) {
    delete table;
    return RTNORM;
  }
  // Unlike the one-sided placements, a cancelled second corner ends normally here; only RTERROR is
  // passed on to confirmSize.
  return secondCorner(jig, table) == RTERROR ? RTERROR : RTNORM;
}

int CQvsubTableCmd::promptStyleName() {
  wchar_t typed[261] = L"";
  int status = qvedGetString(0, TableCmdUtil::filled(tableText(10205, L"\n输入表格样式名称 <%s>: "), {styleName(tableStyleId)}),
                             typed, 261);
  if (status != RTNORM)
    return status;
  // An empty answer keeps the style in use; RTNONE tells the caller that there is nothing to set
  // on the table.
  if (!typed[0])
    return RTNONE;
  OdDbObjectId found = styleNames.findByName(typed);
  if (found.isNull()) {
    // An unknown name also undoes a style chosen earlier in this command and goes back to the
    // current one.
    tableStyleId = TableCellUtil::getCurTableStyleId();
    qvutPrintf(L"%ls", tableText(10206, L"\n表格样式名无效。").c_str());
    return RTERROR;
  }
  tableStyleId = found;
  return RTNORM;
}

int CQvsubTableCmd::promptColumnWidth() {
  qvedInitGet(6, nullptr);
  double width = 0;
  int status = qvedGetDist(nullptr, TableCmdUtil::filled(tableText(10207, L"\n输入单元宽度 <%s>: "), {distanceText(size.columnWidth)}),
                           &width);
  // A width that is entered serves this table and is saved as the default of the next command;
  // with Enter or a cancel both stay as they were.
  if (status == RTNORM) {
    size.columnWidth = width;
    TableCellUtil::saveColumnWidth(L"ColumnWidth", width);
  }
  return status;
}

int CQvsubTableCmd::promptRowHeight() {
  qvedInitGet(6, nullptr);
  int lines = 0;
  int status = qvedGetInt(TableCmdUtil::filled(tableText(10208, L"\n输入最小单元高度 <%d 行>: "), {number(size.rowHeightLines)}),
                          &lines);
  if (status == RTNORM) {
    size.rowHeightLines = lines;
    TableCellUtil::saveColumnWidth(L"RowHeight", lines);
  }
  return status;
}

// Checks first that some style has a starting table, then tries the current style, and asks for
// another only when the current one has none.
int CQvsubTableCmd::insertFromStyle() {
  OdStringArray withTemplates;
  styleNames.getStylesWithTemplate(withTemplates);
  if (withTemplates.isEmpty()) {
    qvutPrintf(L"%ls", tableText(10202, L"\n没有包含表格的表格样式。  通过使用 TABLESTYLE 命令将表格添加到表格样式。").c_str());
    return RTNORM;
  }
  tableStyleId = TableCellUtil::getCurTableStyleId();
  OdDbObjectId kept = templateOf(tableStyleId);
  // The prompt returns RTNORM only for a style that has a starting table, so the second lookup is
  // made on the newly chosen tableStyleId.
  if (kept.isNull() && promptStartingTableStyle() == RTNORM)
    kept = templateOf(tableStyleId);
  if (kept.isValid())
    return placeFromStartingTable(kept);
  return RTNORM;
}

int CQvsubTableCmd::promptStartingTableStyle() {
  for (;;) {
    wchar_t typed[261] = L"";
    // The 1 lets spaces into the answer, so style names of several words can be typed.
    int status = qvedGetString(
        1, TableCmdUtil::filled(tableText(10210, L"\n输入表格样式的名称或 [?] <%s>: "), {TableCellUtil::getCurTableStyleName()}),
        typed, 261);
    if (status != RTNORM)
      return status;
    OdString answer = TableCmdUtil::trimmed(typed);
    if (answer.iCompare(L"?") == 0) {
      qvutPrintf(L"%ls", tableText(10211, L"\n表格样式名称\n-----------------").c_str());
      OdStringArray names;
      styleNames.getStylesWithTemplate(names);
      for (const OdString& name : names)
        qvutPrintf(L"\n%ls", name.c_str());
      continue;
    }
    // Enter means the current style, which is held to the same test: without a starting table it
    // is turned down and the question comes again.
    OdDbObjectId style = answer.isEmpty() ? TableCellUtil::getCurTableStyleId() : styleNames.findByName(answer);
    if (style.isNull() || templateOf(style).isNull()) {
      qvutPrintf(L"%ls", tableText(10212, L"\n表格样式不包含表格.").c_str());
      continue;
    }
    tableStyleId = style;
    return RTNORM;
  }
}

// Returns a table that is not in the drawing and belongs to the caller, or null when the copy
// fails. The flow direction is taken from the style in use, provided that style opens.
OdDbTable* CQvsubTableCmd::tableFromTemplate(const OdDbTableTemplate* kept, int options) const {
  OdDbTable* table = nullptr;
  if (kept->createTable(table, options) != eOk || !table)
    return nullptr;
  table->setDatabaseDefaults(oddbHostApplicationServices()->workingDatabase());
  table->setTableStyle(tableStyleId);
  OdDbTableStyle* style = nullptr;
  if (openTableStyleById(style, tableStyleId, OdDb::kForRead) == eOk) {
    table->setFlowDirection(style->flowDirection());
    style->close();
  }
  return table;
}

int CQvsubTableCmd::placeFromStartingTable(const OdDbObjectId& templateId) {
  OdDbTableTemplate* kept = nullptr;
  if (openObjectById(kept, templateId, OdDb::kForRead) != eOk)
    return RTNORM;
  // The template has to stay open through the whole loop, because the options branch copies from
  // it again. This closes it on whichever return is taken.
  ClosedOnExit<OdDbTableTemplate> closing(kept);
  OdDbTable* table = tableFromTemplate(kept, OdDb::kTableCopyConvertFormatToOverrides);
  if (!table)
    return RTNORM;
  CsubTableJigInsertTemplate jig;
  jig.table = table;
  int result = RTNORM;
  for (;;) {
    jig.setDispPrompt(tableText(10209, L"\n指定插入点或 [样式(S)/行(R)/列(C)/选项(O)]: "));
    QvEdJig::DragStatus status = jig.drag();
    if (status == QvEdJig::kNormal) {
      post(jig.table);
      return result;
    }
    int value = 0;
    // The keywords come back as their positions in the keyword list.
    switch (static_cast<int>(status)) {
      case 1:
        result = promptStartingTableStyle();
        if (result == RTNORM)
          jig.table->setTableStyle(tableStyleId);
        break;
      case 2:
        // 4 bars negative numbers only, so 0 is a valid answer here, unlike in the prompts for a
        // new table's size.
        qvedInitGet(4, nullptr);
        if (qvedGetInt(tableText(10226, L"输入其他行的数量 <0>:"), &value) == RTNORM) {
          jig.extraRows = value;
          // Bit 1 marks rows to be added and bit 2 columns, so one request does not wipe out the
          // other before the next drag.
          jig.pendingInserts |= 1;
        }
        break;
      case 3:
        qvedInitGet(4, nullptr);
        if (qvedGetInt(tableText(10227, L"输入其他列的数量 <0>:"), &value) == RTNORM) {
          jig.extraColumns = value;
          jig.pendingInserts |= 2;
        }
        break;
      case 4: {
        promptInsertOptions();
        // What is copied is settled when the table is created, so changed options need a new copy.
        // The old table is deleted only once the new one exists, and a failed copy leaves the jig
        // with the table it had.
        OdDbTable* remade = tableFromTemplate(kept, copyOptions);
        if (remade) {
          delete jig.table;
          jig.table = remade;
        }
        break;
      }
      default:
        delete jig.table;
        return result;
    }
  }
}

int CQvsubTableCmd::promptInsertOptions() {
  QvGlobalVarManager* globals = QvGlobalVarManager::instance();
  short kept = 0;
  // The variable holds a signed 16-bit number. Going through uint16_t keeps the bits as they are:
  // a stored -32768 becomes 0x8000 and not a value with the upper bits filled.
  if (globals->get(L"keyTableOptions", kept) == QvGlobalVarManager::kOk)
    copyOptions = static_cast<uint16_t>(kept);
  struct Option {
    const wchar_t* keyword;
    int bit;
    unsigned id;
    const wchar_t* question;
  };
  static const Option kOptions[] = {
      {L"Label", OdDb::kTableCopySkipLabelCell, 10214, L"在插入的表格中包含 标签文字？[是(Y)/否(N)] <%s>:"},
      {L"Data", OdDb::kTableCopySkipDataCell, 10215, L"在插入的表格中包含 数据文字？[是(Y)/否(N)] <%s>:"},
      {L"Formulas", OdDb::kTableCopySkipFormula, 10216, L"在插入的表格中包含 公式？[是(Y)/否(N)] <%s>:"},
      {L"fIelds", OdDb::kTableCopySkipField, 10217, L"在插入的表格中包含 字段？[是(Y)/否(N)] <%s>:"},
      {L"liNks", OdDb::kTableCopySkipDataLink, 10218, L"在插入的表格中包含 数据链接？[是(Y)/否(N)] <%s>:"},
      {L"Blocks", OdDb::kTableCopySkipBlock, 10219, L"在插入的表格中包含 块？[是(Y)/否(N)] <%s>:"},
      {L"Overrides", OdDb::kTableCopySkipCellStyle, 10220, L"在插入的表格中包含 单元样式替代？[是(Y)/否(N)] <%s>:"},
  };
  int status = RTNORM;
  for (;;) {
    qvedInitGet(0, keywordText(35116, L"Label Data Formulas fIelds liNks Blocks Overrides _Label Data Formulas fIelds "
                                       L"liNks Blocks Overrides"));
    wchar_t keyword[64] = L"";
    status = qvedGetKword(
        tableText(10213, L"输入插入选项 [标签文字(L)/数据文字(D)/公式(F)/字段(I)/数据链接(N)/块(B)/单元样式替代(O)] <退出>:"),
        keyword, 64);
    // Enter and cancel both end the loop, and either way the options changed so far are stored
    // below.
    if (status != RTNORM)
      break;
    for (const Option& option : kOptions)
      if (wcscasecmp(keyword, option.keyword) == 0)
        promptIncludeOption(option.bit, option.id, option.question);
  }
  globals->reg(2, L"keyTableOptions");
  globals->set(L"keyTableOptions", static_cast<short>(copyOptions));
  return status;
}

void CQvsubTableCmd::promptIncludeOption(int bit, unsigned questionId, const wchar_t* question) {
  // A set bit leaves the part out, so it is shown as No and a clear bit as Yes. Answering No to
  // the data text, for example, sets the kTableCopySkipDataCell bit.
  OdString shown = (copyOptions & bit) ? tableText(10606, L"否") : tableText(10607, L"是");
  if (!askYesNo(TableCmdUtil::filled(tableText(questionId, question), {shown})))
    copyOptions |= bit;
  else
    copyOptions &= ~bit;
}

bool CQvsubTableCmd::askYesNo(const OdString& question) {
  qvedInitGet(0, keywordText(10001, L"Yes No _Yes No"));
  wchar_t keyword[64] = L"";
  int status = qvedGetKword(question, keyword, 64);
  return !(status == RTNORM && std::wcscmp(keyword, L"No") == 0);
}

int CQvsubTableCmd::insertFromDataLink() {
  dataLinks.loadFromDrawing(false);
  if (dataLinks.isEmpty()) {
    qvutPrintf(L"%ls", tableText(10451, L"\nNo data links exist in the current drawing.\nTo create a data link, use "
                                        L"the DATALINK command.")
                           .c_str());
    return RTNORM;
  }
  const OdString prompt = tableText(10456, L"\nEnter data link name or [?]:");
  wchar_t answer[512] = L"";
  while (qvedGetString(1, prompt, answer, 512) == RTNORM) {
    const OdString name(answer);
    // Lists the links and asks again, as an unknown name does further down. A cancel ends the loop
    // through its condition.
    if (name.isEmpty() || name.iCompare(L"?") == 0) {
      OdString names = tableText(10457, L"\nData links in Drawing:\n----------------------\n");
      for (const SDataLinkInfo& info : dataLinks.records())
        names += info.name + L"\n";
      qvutPrintf(L"%ls", names.c_str());
      continue;
    }
    SDataLinkInfo link;
    if (!dataLinks.findByName(name, link)) {
      qvutPrintf(L"%ls", TableCmdUtil::filled(tableText(10460, L"\nData link %s does not exist.\n"), {name}).c_str());
      continue;
    }
    // The sheet information is loaded before the table is created from the link, unless the link
    // already has it.
    if (!link.isReady())
      link.loadSheetInfo();
    OdDbEntity* made = nullptr;
    link.createTable(made, true);
    // The link hands back a general entity. When it is not a table the cast gives null and the
    // entity is deleted, which does nothing if none was made.
    if (auto* table = odrxCast<OdDbTable>(made)) {
      CTableJigInsertExcelData jig;
      jig.table = table;
      OdDbObjectId id;
      dragDataLinkTable(jig, id);
    } else {
      delete made;
    }
    return RTNORM;
  }
  return RTNORM;
}
