// An extended-data record: a list of values, each under a group code, that
// an application keeps in a dictionary of the drawing. The group code
// tells the kind of its value: 70-79 and 280-289 whole numbers, 310-319
// byte chunks, 330-339 references to objects, 1-9 and 300-309 texts.
#pragma once
#include <cstdint>
#include <vector>

#include "oda/DbObject.h"

struct OdDbXrecordItem {
  enum Kind { kNumber, kText, kChunk, kReference };

  int16_t code = 0;
  int32_t number = 0;
  OdString text;
  std::vector<uint8_t> chunk;
  OdDbObjectId reference;

  // The kind of value a group code carries; false for codes the record
  // does not keep.
  static bool kindOf(int16_t code, Kind& kind);
};

class QVODA_API OdDbXrecord : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbXrecord);

public:
  const std::vector<OdDbXrecordItem>& items() const { return m_items; }
  // Replaces the values; eInvalidInput (nothing changed) for a group code
  // the record does not keep.
  OdResult setItems(const std::vector<OdDbXrecordItem>& items);

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  std::vector<OdDbXrecordItem> m_items;
};
