/*
 * Keeps the content of a table as an object of its own and makes new tables from it. The capture
 * method copies a table's data in and createTable copies it out; both work on a local copy, apply
 * the copy options to it, give it its content fields and only then move it into place.
 */
#include "oda/DbTableTemplate.h"

#include "Builtin.h"
#include "TableAccess.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbTableTemplate, OdDbObject, odNewBuiltin<OdDbTableTemplate>, L"AcDbTableTemplate",
                           L"TABLECONTENT")

OdDbTableTemplate::OdDbTableTemplate() : m_data(std::make_unique<OdDbTableData>()) {}

OdDbTableTemplate::~OdDbTableTemplate() = default;

OdResult OdDbTableTemplate::capture(const OdDbTable* table, int copyOptions) {
  if (!table)
    return eInvalidInput;
  assertWriteEnabled();
  OdDbTableData copied = table->data();
  odApplyCopyOptions(copied, copyOptions);
  odCopyContentFields(copied, database(), objectId());
  *m_data = std::move(copied);
  return eOk;
}

OdResult OdDbTableTemplate::createTable(OdDbTable*& table, int copyOptions) const {
  table = nullptr;
  // A template with no rows or no columns yields no table, and the caller's pointer stays null.
  if (m_data->rows.empty() || m_data->columns.empty())
    return eInvalidInput;
  OdDbTableData copied = *m_data;
  odApplyCopyOptions(copied, copyOptions);
  // The new table is in no database yet, so there is no database or owner id to pass. The caller
  // receives the table and has to add or delete it.
  odCopyContentFields(copied, nullptr, OdDbObjectId());
  table = new OdDbTable;
  *table->m_data = std::move(copied);
  return eOk;
}

int OdDbTableTemplate::numRows() const {
  return m_data->numRows();
}

int OdDbTableTemplate::numColumns() const {
  return m_data->numColumns();
}

void OdDbTableTemplate::addedToDatabase() {
  odPostPendingFields(*m_data, database(), objectId());
}

void OdDbTableTemplate::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  m_data->dwgOut(filer);
}

OdResult OdDbTableTemplate::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbObject::dwgInFields(filer);
  if (result != eOk)
    return result;
  // Read into fresh data first: if dwgIn throws, the old content remains.
  auto data = std::make_unique<OdDbTableData>();
  data->dwgIn(filer);
  m_data = std::move(data);
  return eOk;
}
