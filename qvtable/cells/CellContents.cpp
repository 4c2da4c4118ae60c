/*
 * Turns text typed into a cell into field objects, and a cell's field back into something the
 * editor can show. On the way in, setCellFromMText recognises a formula, builds and evaluates its
 * field, wraps it in a text field with the typed format codes, and hands the wrapper to
 * setCellField, which reconciles the cell's type and format with the value. On the way out,
 * indexFieldsInMText and fieldToMText read the same two levels: a text field and the formula below
 * it. A table open for write is lowered to read around evaluation, so that a formula can read the
 * very table it sits in.
 */
#include "cells/CellContents.h"

#include <algorithm>
#include <cwctype>

#include "cells/CellGeometry.h"
#include "cells/HostCells.h"
#include "core/OpenTable.h"
#include "datalink/DataLinkInfo.h"
#include "host/DocManager.h"
#include "oda/DbDatabase.h"
#include "oda/RxClass.h"
#include "tablecmds/TableditCmd.h"
#include "util/CellValues.h"
#include "util/TextTools.h"

namespace TableCellUtil {

namespace {

// Stands for child 0 of a text field. makeTextFieldWrapper writes it and oldFieldFormat looks for
// it to recognise such a wrapper.
const wchar_t kChildPlaceholder[] = L"%<\\_FldIdx 0>%";

// Falls back to the working database when there is no document manager or no current document.
OdDbDatabase* currentDatabase() {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  return document ? document->database() : oddbHostApplicationServices()->workingDatabase();
}

// The plain text of a field code as a temporary MText shows it.
OdString plainTextOf(const OdString& code) {
  OdDbMText mtext;
  mtext.setDirection(OdGeVector3d::kYAxis);
  mtext.setNormal(OdGeVector3d::kZAxis);
  if (OdDbDatabase* database = currentDatabase())
    mtext.setTextStyle(database->textstyle());
  mtext.setTextHeight(2.5);
  mtext.setContents(code);
  return mtext.text();
}

bool sameTypes(const OdValue& a, const OdValue& b) {
  return a.dataType() == b.dataType() && a.unitType() == b.unitType();
}

std::wstring upper(std::wstring text) {
  for (wchar_t& c : text)
    c = static_cast<wchar_t>(towupper(static_cast<wint_t>(c)));
  return text;
}

// The tables a formula names: "Table(n)" of this drawing, and this table
// for functions over ranges and a formula that is one cell reference.
OdDbObjectIdArray referencedTables(const OdDbTable* table, const OdString& formula) {
  // Collects ids without duplicates, in the order the terms name them. An empty result matters to
  // setCellFromMText: it then builds the formula from the MText's own fields if there are some.
  OdDbObjectIdArray ids;
  auto add = [&](const OdDbObjectId& id) {
    if (id.isValid() && !ids.contains(id))
      ids.append(id);
  };
  int row = -1, column = -1;
  bool oneCell = TableCmdUtil::parseCellRef(TableCmdUtil::trimmed(formula), row, column) && row >= 0 && column >= 0;
  std::vector<OdString> terms;
  splitFormulaTerms(formula, terms);
  for (const OdString& term : terms) {
    std::vector<OdString> tokens;
    splitReferenceTokens(term, tokens);
    bool named = (tokens.size() == 3 || tokens.size() == 5) && tokens[0].iCompare(L"Table") == 0;
    if (named) {
      OdDbObjectId id = idFromNumber(tokens[1], table->database());
      // The number comes from typed text and may belong to some other object, so the class is
      // checked before the id is taken.
      if (id.isValid() && id.objectClass() && id.objectClass()->isDerivedFrom(OdDbTable::desc()))
        add(id);
    } else if (tokens.size() == 2) {
      if (tokens[0].iCompare(L"Sum") == 0 || tokens[0].iCompare(L"Average") == 0 || tokens[0].iCompare(L"Count") == 0)
        add(table->objectId());
    } else if (oneCell) {
      add(table->objectId());
    }
  }
  return ids;
}

// The format the cell's old field showed (its own, or its one child's).
OdString oldFieldFormat(const OdDbObjectId& oldId, const OdDbObjectId& newId) {
  // An old id equal to the new one means there is no earlier field whose format could be kept.
  OdDbField* old = nullptr;
  if (oldId.isNull() || oldId == newId || openObjectById(old, oldId, OdDb::kForRead) != eOk)
    return OdString();
  OdString format = old->getFormat();
  // A wrapper merely shows its child, so the child's format is the one the user saw. If the child
  // does not open, the field's own format stands.
  if (old->getFieldCode(OdDbField::kFieldCode).str().find(kChildPlaceholder) != std::wstring::npos &&
      old->childCount() == 1) {
    OdDbField* child = nullptr;
    if (old->getChild(0, child, OdDb::kForRead) == eOk) {
      format = child->getFormat();
      child->close();
    }
  }
  old->close();
  return format;
}

}  // namespace

bool fieldFromMTextFields(OdDbMText* mtext, OdDbField*& field) {
  // Cleared first, so that the caller finds null after each return of false.
  field = nullptr;
  if (!mtext || !mtext->hasFields())
    return false;
  OdDbField* textField = nullptr;
  if (openObjectById(textField, mtext->getField(L"TEXT"), OdDb::kForRead) != eOk)
    return false;
  OdString plain = plainTextOf(textField->getFieldCode(0));
  // Text that does not begin with "=" leaves this field empty and outside the database, and the
  // result is still true. The caller owns the field either way.
  auto* made = new OdDbField;
  if (!plain.isEmpty() && plain.getAt(0) == L'=') {
    OdString rest = plain.str().substr(1);
    // A lone "=" is no formula. The new field has not been posted to a database yet, so it can
    // simply be deleted.
    if (rest.isEmpty()) {
      textField->close();
      delete made;
      return false;
    }
    // The children stay open until setFieldCode has taken them; their order in this array is what
    // the index placeholders in the code refer to.
    OdDbFieldArray children;
    for (int i = 0; i < textField->childCount(); ++i) {
      OdDbField* child = nullptr;
      if (textField->getChild(i, child, OdDb::kForWrite) == eOk)
        children.append(child);
    }
    made->setEvaluationOption(OdDbField::kAutomatic);
    made->postInDatabase(currentDatabase());
    made->setEvaluatorId(L"AcExpr");
    made->setFieldCode(L"\\AcExpr (" + rest + L") \\f \"%lu2", OdDbField::kForExpression, &children);
    for (OdDbField* child : children)
      child->close();
    made->evaluate(0);
  }
  textField->close();
  field = made;
  return true;
}

// Takes over the field: it is closed on success and deleted when it cannot be posted, so the
// caller must not touch the pointer afterwards and has to read the field's value before the call.
OdDbObjectId makeTextFieldWrapper(OdDbField* field, const OdString& formatCodes) {
  if (!field)
    return OdDbObjectId();
  // A field that already lives in a database must not be posted a second time.
  if (!field->isDBRO()) {
    OdDbDatabase* database = currentDatabase();
    if (!database || field->postInDatabase(database) != eOk) {
      delete field;
      return OdDbObjectId();
    }
  }
  auto* wrapper = new OdDbField;
  wrapper->setEvaluationOption(OdDbField::kAutomatic);
  wrapper->postInDatabase(field->database());
  // The braces limit the format codes to the placeholder: "\fArial|b1;" gives
  // "{\fArial|b1;%<\_FldIdx 0>%}", and no codes give the bare placeholder.
  OdString code = formatCodes.isEmpty() ? OdString(kChildPlaceholder) : L"{" + formatCodes + kChildPlaceholder + L"}";
  OdDbFieldArray children;
  children.append(field);
  wrapper->setFieldCode(code, OdDbField::kFieldCode | OdDbField::kTextField, &children);
  // The id is read while the wrapper is still open, as the pointer is not to be used after close.
  OdDbObjectId id = wrapper->objectId();
  wrapper->close();
  field->close();
  return id;
}

void setCellField(const OdDbObjectId& fieldId, OdDbTable* table, int row, int column) {
  if (fieldId.isNull() || !table)
    return;
  // A result equal to the content count means that the cell is empty or holds just blocks, so a
  // new content is made to take the field.
  int content = getFirstNonBlockContent(table, row, column);
  if (content >= table->numContents(row, column))
    content = table->createContent(row, column, -1);
  // Type and format are read before setFieldId replaces the content. The cell's own settings are
  // the starting point, but a content that shows some text overrides them with its own.
  OdValue::DataType dataType = OdValue::kGeneral;
  OdValue::UnitType unitType = OdValue::kUnitless;
  table->getDataType(row, column, dataType, unitType);
  OdString format = table->dataFormat(row, column);
  OdValue current = table->value(row, column, content);
  if (!current.format(table->dataFormat(row, column, content)).isEmpty()) {
    dataType = current.dataType();
    unitType = current.unitType();
    format = table->dataFormat(row, column, content);
  }
  table->setFieldId(row, column, content, fieldId, 0);
  bool writing = table->isWriteEnabled();
  if (writing)
    table->downgradeOpen();
  bool settled = false;
  OdDbField* field = nullptr;
  if (openObjectById(field, fieldId, OdDb::kForWrite) == eOk) {
    OdDbField* child = nullptr;
    // When the child's value has the type the cell had before, the old format is passed on to the
    // child. Otherwise the cell follows the child: a date cell given a formula that yields a
    // number takes the number's type, unit and format.
    if (field->childCount() == 1 && field->getChild(0, child, OdDb::kForWrite) == eOk) {
      child->evaluate(OdDbField::kDemand, currentDatabase());
      OdValue value = child->getValue();
      if (value.dataType() == dataType) {
        child->setFormat(format);
      } else {
        dataType = value.dataType();
        unitType = value.unitType();
        format = child->getFormat();
      }
      settled = true;
      child->close();
    }
    field->close();
  }
  // Without a child to ask, the earlier type is kept but its format is dropped.
  if (!settled)
    format = OdString();
  if (writing)
    table->upgradeOpen();
  table->setDataType(row, column, dataType, unitType);
  table->setDataFormat(row, column, format);
  // The table may have come in open for read, or the upgrade may have failed; recomputing its
  // block needs write access.
  if (table->isWriteEnabled())
    table->recomputeTableBlock(true);
}

bool setCellFromMText(OdDbTable* table, int row, int column, OdDbMText* mtext) {
  if (!table || !mtext || row < 0 || column < 0)
    return false;
  // Works on the plain text, so format codes before the "=" do not hide it. Text with no "=" as
  // its first visible character returns false and leaves the cell untouched, even if it holds
  // fields.
  std::wstring text = mtext->text().str();
  if (text.empty())
    return false;
  // A doubled sign at the very start counts as one: "==A1" is read as "=A1".
  if (text.size() > 1 && text.compare(0, 2, L"==") == 0)
    text.erase(0, 1);
  size_t start = text.find_first_not_of(L" \t\r\n");
  if (start == std::wstring::npos || text[start] != L'=')
    return false;
  OdString formula = TableCmdUtil::trimmed(text.substr(start + 1));
  if (formula.isEmpty())
    return false;
  OdDbObjectIdArray tables = referencedTables(table, formula);
  OdDbField* field = nullptr;
  // A formula that names no table can be made from the fields inside the text, which become its
  // children. As soon as a table is named, the code is built from the plain formula and the table
  // ids instead.
  if (tables.isEmpty() && mtext->hasFields()) {
    if (!fieldFromMTextFields(mtext, field) || !field)
      return false;
  } else {
    OdString code;
    OdDbObjectIdArray objects;
    buildFormulaFieldCode(formula, tables, code, objects);
    field = new OdDbField;
    // A date variable further inside the code makes the field evaluate on demand; a code that
    // starts with it, or has none, is evaluated automatically.
    size_t date = code.str().find(L"\\AcVar Date ");
    field->setEvaluationOption(date != std::wstring::npos && date > 0 ? OdDbField::kOnDemand
                                                                       : OdDbField::kAutomatic);
    if (!objects.isEmpty())
      oddbSetFieldObjectIds(field, objects);
    field->setFieldCode(code, OdDbField::kFieldCode);
  }
  // Evaluation may have to open this table for read, which would fail while it is held for write.
  bool writing = table->isWriteEnabled();
  if (writing)
    table->downgradeOpen();
  field->evaluate(OdDbField::kDemand, currentDatabase());
  if (writing)
    table->upgradeOpen();
  OdValue value = field->getValue();
  int content = getFirstNonBlockContent(table, row, column);
  // Retyping a formula should not lose the number format chosen for the cell, so the old format is
  // carried over. This holds just when a field is replaced and both data type and unit type are
  // unchanged, since a format for another type would not fit.
  if (content < table->numContents(row, column) &&
      table->contentType(row, column, content) == OdDb::kCellContentTypeField &&
      sameTypes(table->value(row, column, content), value)) {
    OdString kept = oldFieldFormat(table->fieldId(row, column, content), field->objectId());
    if (!kept.isEmpty())
      field->setFormat(kept);
  }
  // From here the field belongs to the wrapper and is closed, which is why its value was read and
  // its format set above.
  OdDbObjectId wrapper = makeTextFieldWrapper(field, getLeadingFormatCodes(mtext->contentsText()));
  setCellField(wrapper, table, row, column);
  return true;
}

OdString getLeadingFormatCodes(const OdString& contents) {
  const std::wstring& all = contents.str();
  // Codes in effect at the start need a group that opens at the first or second character; other
  // contents have none.
  if (all.empty() || (all[0] != L'{' && (all.size() < 2 || all[1] != L'{')))
    return OdString();
  // The search covers the first 259 characters, so a group that closes beyond them is not found.
  std::wstring buffer = all.substr(0, 259);
  std::vector<std::wstring> pieces;
  size_t from = 0;
  // Cuts the text at each opening brace: "{\fArial|b1;=A1+B1}" gives an empty piece and
  // "\fArial|b1;=A1+B1}".
  for (;;) {
    size_t brace = buffer.find(L'{', from);
    pieces.push_back(buffer.substr(from, brace == std::wstring::npos ? std::wstring::npos : brace - from));
    if (brace == std::wstring::npos)
      break;
    from = brace + 1;
  }
  std::vector<std::wstring> codes;
  bool found = false;
  for (const std::wstring& piece : pieces) {
    size_t close = piece.find(L'}');
    std::wstring part = close == std::wstring::npos ? std::wstring() : piece.substr(0, close);
    std::vector<std::wstring> collected;
    bool afterEquals = false;
    // Counts the plain characters from the chunk with the "=" on. Two are needed, the sign and one
    // typed character, before the piece counts as the formula. In "\fArial|b1;=A1+B1" the first
    // chunk is collected as a code, then "=" and "A" bring the count to 2 and the scan stops.
    int plain = 0;
    size_t pos = 0;
    while (pos < part.size() && plain <= 1) {
      size_t end = part.find(L';', pos);
      std::wstring chunk = part.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos + 1);
      pos = end == std::wstring::npos ? part.size() : end + 1;
      if (!afterEquals && chunk.find(L'=') == std::wstring::npos) {
        collected.push_back(chunk);
        continue;
      }
      afterEquals = true;
      for (size_t i = 0; i < chunk.size() && plain <= 1;) {
        if (chunk[i] != L'\\') {
          ++plain;
          ++i;
          continue;
        }
        // These codes are two characters long and typed text may follow at once. Other codes take
        // the rest of the chunk, up to and including its semicolon.
        std::wstring two = upper(chunk.substr(i, 2));
        if (two == L"\\O" || two == L"\\L" || two == L"\\K" || two == L"\\S") {
          collected.push_back(chunk.substr(i, 2));
          i += 2;
          continue;
        }
        collected.push_back(chunk.substr(i));
        break;
      }
    }
    if (plain > 1) {
      codes = collected;
      found = true;
      break;
    }
  }
  if (!found)
    return OdString();
  // Walks back from the last code and removes earlier ones of the same kind, because the later one
  // wins: "\H2;" and "\H3;" leave "\H3;". Case is ignored, so a closing "\l" also removes the "\L"
  // it ends. After an erase the index moves down with the code it points at.
  for (int i = static_cast<int>(codes.size()) - 1; i > 0; --i)
    for (int j = i - 1; j >= 0; --j) {
      std::wstring later = upper(codes[static_cast<size_t>(i)]), earlier = upper(codes[static_cast<size_t>(j)]);
      if (later.find(earlier.substr(0, 2)) != std::wstring::npos || later == earlier) {
        codes.erase(codes.begin() + j);
        --i;
      }
    }
  std::wstring result;
  for (const std::wstring& code : codes) {
    // A closing code that is left over has nothing to switch off any more, so "\L" followed by
    // "\l" yields no code at all. One fixed font code is left out too.
    if (upper(code) == L"\\FSIMSUN|B0|I0|C134|P34;" || code == L"\\o" || code == L"\\l" || code == L"\\k")
      continue;
    result += code;
  }
  return result;
}

// Goes two levels down, because the cell field's child is the formula and the fields to show in
// the editor are the formula's own children.
bool indexFieldsInMText(const OdDbObjectId& cellFieldId, OdDbMText* mtext) {
  OdDbField* cellField = nullptr;
  if (!mtext || openObjectById(cellField, cellFieldId, OdDb::kForRead) != eOk)
    return false;
  std::wstring contents = mtext->contentsText().str();
  OdDbFieldArray grandchildren;
  int index = 0;
  for (int i = 0; i < cellField->childCount(); ++i) {
    OdDbField* child = nullptr;
    if (cellField->getChild(i, child, OdDb::kForRead) != eOk)
      continue;
    for (int k = 0; k < child->childCount(); ++k) {
      OdDbField* grandchild = nullptr;
      if (child->getChild(k, grandchild, OdDb::kForWrite) != eOk)
        continue;
      // The code is fetched with its markers, so the whole field text is replaced. The third
      // grandchild, for example, becomes "%<\_FldIdx 2>%".
      std::wstring code = grandchild->getFieldCode(OdDbField::kAddMarkers).str();
      size_t at = contents.find(code);
      if (at != std::wstring::npos)
        contents.replace(at, code.size(), L"%<\\_FldIdx " + std::to_wstring(index) + L">%");
      grandchildren.append(grandchild);
      // Counts even when the code was not found in the text, to keep the number equal to the
      // position in grandchildren.
      ++index;
    }
    child->close();
  }
  auto* textField = new OdDbField;
  textField->setEvaluationOption(OdDbField::kAutomatic);
  textField->postInDatabase(cellField->database());
  textField->setFieldCode(contents, OdDbField::kFieldCode | OdDbField::kTextField, &grandchildren);
  mtext->setField(L"TEXT", textField);
  for (OdDbField* grandchild : grandchildren)
    grandchild->close();
  textField->close();
  cellField->close();
  return true;
}

bool fieldToMText(const OdDbObjectId& fieldId, SFieldCodeInfo& info) {
  OdDbField* field = nullptr;
  // The class is checked first, so that an id of some other kind of object is not opened as a
  // field.
  if (fieldId.isNull() || !fieldId.objectClass() || !fieldId.objectClass()->isDerivedFrom(OdDbField::desc()) ||
      openObjectById(field, fieldId, OdDb::kForRead) != eOk)
    return false;
  bool described = false;
  OdDbField* child = nullptr;
  if (field->childCount() == 1 && field->getChild(0, child, OdDb::kForRead) == eOk) {
    // Both sides are compared as plain text, so the wrapper's format codes do not count but added
    // words do: a wrapper that shows "12.5" matches its child, one that shows "Total 12.5" does
    // not.
    OdString shown = plainTextOf(field->getFieldCode(OdDbField::kEvaluatedText));
    OdString childShown = plainTextOf(child->getFieldCode(OdDbField::kEvaluatedText));
    OdString code = child->getFieldCode(0);
    if (!code.isEmpty() && shown.iCompare(childShown) == 0) {
      parseFieldCode(code, info);
      described = true;
    }
    child->close();
  }
  field->close();
  return described;
}

bool insertFormula(OdDbTable* table, const OdCellRange& range, int part, const OdString& kind) {
  if (!table || range.topRow < 0 || range.leftColumn < 0 || range.bottomRow < 0 || range.rightColumn < 0 ||
      kind.isEmpty())
    return false;
  OdString formula;
  // "Formula" starts the editor with an empty formula; the other kinds are built with the user
  // first.
  if (kind.iCompare(L"Formula") != 0) {
    // Held for read while the user builds the formula, so that this table can be opened for
    // picking as well. The upgrade comes before the checks, so a cancelled pick also tries to give
    // the caller its write access back.
    table->downgradeOpen();
    OdDbObjectId picked;
    formula = buildFormulaText(kind, picked);
    bool upgraded = table->upgradeOpen() == eOk;
    if (formula.isEmpty() || picked.isNull() || !upgraded)
      return false;
  }
  // An edit still in progress is ended before the host's range moves and a new edit begins.
  if (CTvTableCellSelection* selection = getHostCellSelection())
    selection->endCellEditing();
  setHostCellRange(table, range, part, false);
  CQvTableditCmd editor;
  int content = getFirstNonBlockContent(table, range.topRow, range.leftColumn);
  editor.editCellFormula(table, range.topRow, range.leftColumn, part, formula, content);
  return true;
}

void evaluateTableFields(OdDbTable* table) {
  if (!table || table->numRows() == 0)
    return;
  for (int r = 0; r < table->numRows(); ++r)
    for (int c = 0; c < table->numColumns(); ++c) {
      // Looks at content 0 of each cell. The child holds the formula, so it is evaluated rather
      // than the text field around it.
      OdDbObjectId id = table->fieldId(r, c, 0);
      OdDbField* field = nullptr;
      if (id.isNull() || openObjectById(field, id, OdDb::kForWrite) != eOk)
        continue;
      OdDbField* child = nullptr;
      if (field->childCount() == 1 && field->isTextField() && field->getChild(0, child, OdDb::kForWrite) == eOk) {
        child->evaluate(OdDbField::kDemand, nullptr);
        child->close();
      }
      field->close();
    }
}

}  // namespace TableCellUtil
