// A starting table: a copy of a table's rows, columns, cells and merges
// that a table style keeps, from which new tables are made.
#pragma once
#include <memory>

#include "oda/DbTable.h"

class QVODA_API OdDbTableTemplate : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbTableTemplate);

public:
  OdDbTableTemplate();
  ~OdDbTableTemplate() override;

  // Keeps a copy of the table (its fields copied too), less what the
  // OdDb::TableCopyOption bits leave out.
  OdResult capture(const OdDbTable* table, int copyOptions);
  // A new table, in no database, with the kept content less what the
  // options leave out; its style and direction are the caller's to set.
  OdResult createTable(OdDbTable*& table, int copyOptions) const;
  int numRows() const;
  int numColumns() const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void addedToDatabase() override;

private:
  std::unique_ptr<OdDbTableData> m_data;
};
