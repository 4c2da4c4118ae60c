// Copies of table contents: what the copy options leave out, and fields of
// their own for the copied contents.
#include "DbStub.h"
#include "TableAccess.h"
#include "oda/DbDatabase.h"
#include "oda/DbField.h"

namespace {

// The style of the first cell decides for the whole row.
bool isLabelRow(const OdDbTableData& data, int row) {
  return data.numColumns() > 0 && qvtable::effectiveStyle(data, row, 0).cellClass == OdDb::kCellClassLabel;
}

bool isFormula(const OdDbObjectId& fieldId) {
  auto* field = odrxCast<OdDbField>(fieldId.isValid() ? stubObject(fieldId) : nullptr);
  return field && field->getFieldCode(0).str().find(L"\\AcExpr") != std::wstring::npos;
}

// The type of the content picks the option that applies, and the label or data options reach only
// what is neither field nor block. A field in a label row therefore stays when only
// kTableCopySkipLabelCell is set.
bool dropped(const OdTableContent& content, bool labelRow, int options) {
  switch (content.type) {
    case OdDb::kCellContentTypeField:
      return (options & (isFormula(content.field) ? OdDb::kTableCopySkipFormula : OdDb::kTableCopySkipField)) != 0;
    case OdDb::kCellContentTypeBlock:
      return (options & OdDb::kTableCopySkipBlock) != 0;
    default:
      return (options & (labelRow ? OdDb::kTableCopySkipLabelCell : OdDb::kTableCopySkipDataCell)) != 0;
  }
}

}  // namespace

void odApplyCopyOptions(OdDbTableData& data, int options) {
  for (int r = 0; r < data.numRows(); ++r) {
    bool labelRow = isLabelRow(data, r);
    for (int c = 0; c < data.numColumns(); ++c) {
      OdTableCell& cell = data.cell(r, c);
      // Contents after a dropped one move up: text, block, text without the block leaves the
      // second text at index 1, not 2.
      std::vector<OdTableContent> kept;
      for (OdTableContent& content : cell.contents)
        if (!dropped(content, labelRow, options))
          kept.push_back(std::move(content));
      cell.contents = std::move(kept);
      // Clears the formats set by hand but leaves the cell's style name, so the copy still follows
      // that style.
      if (options & OdDb::kTableCopySkipCellStyle) {
        cell.overrides = 0;
        cell.format.reset();
        cell.edges.reset();
        for (OdTableContent& content : cell.contents) {
          content.overrides = 0;
          content.format.reset();
        }
      }
    }
  }
}

namespace {

// A snapshot of the field that needs no database. Value and text are kept too, so that value and
// textString can answer before a field object exists.
std::shared_ptr<const OdTablePendingField> pendingOf(const OdDbField& field) {
  auto pending = std::make_shared<OdTablePendingField>();
  pending->code = field.getFieldCode(0);
  pending->textField = field.isTextField();
  pending->format = field.getFormat();
  pending->evaluationOption = field.evaluationOption();
  for (int i = 0; i < field.objectIdCount(); ++i)
    pending->objectIds.push_back(field.getObjectId(i));
  pending->value = field.getValue();
  pending->text = field.getFieldCode(OdDbField::kEvaluatedText);
  return pending;
}

// Makes the table the owner of the new field, which eraseOwnedField later requires before it
// erases one. The id is read only after the database has taken the field in.
OdDbObjectId postPending(const OdTablePendingField& pending, OdDbDatabase* database, const OdDbObjectId& owner) {
  auto* field = new OdDbField;
  OdDbObjectIdArray ids;
  for (const OdDbObjectId& id : pending.objectIds)
    ids.append(id);
  oddbSetFieldObjectIds(field, ids);
  field->setFieldCode(pending.code, pending.textField ? OdDbField::kTextField : 0);
  field->setFormat(pending.format);
  field->setEvaluationOption(pending.evaluationOption);
  database->addOdDbObject(field, owner);
  field->close();
  return field->objectId();
}

}  // namespace

void odCopyContentFields(OdDbTableData& data, OdDbDatabase* database, const OdDbObjectId& owner) {
  for (OdTableCell& cell : data.cells)
    for (OdTableContent& content : cell.contents) {
      if (content.type != OdDb::kCellContentTypeField)
        continue;
      if (content.field.isValid()) {
        auto* source = odrxCast<OdDbField>(content.field.isErased() ? nullptr : stubObject(content.field));
        content.field = OdDbObjectId();
        // The source's field cannot be read, so the content turns into a plain value and shows
        // whatever value it holds.
        if (!source) {
          content.type = OdDb::kCellContentTypeValue;
          continue;
        }
        content.pending = pendingOf(*source);
      }
    }
  // Without a database the records stay pending until addedToDatabase posts them.
  if (database)
    odPostPendingFields(data, database, owner);
}

void odPostPendingFields(OdDbTableData& data, OdDbDatabase* database, const OdDbObjectId& owner) {
  for (OdTableCell& cell : data.cells)
    for (OdTableContent& content : cell.contents)
      if (content.pending) {
        content.field = postPending(*content.pending, database, owner);
        // Dropping the record makes the content read from its field and keeps a second call from
        // posting it again.
        content.pending.reset();
      }
}
