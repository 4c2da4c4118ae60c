// A dimension style: the dimension variables under a name. A record can
// also live outside any database, as the holder that getDimstyleData fills.
#pragma once
#include "oda/DbDimVars.h"
#include "oda/DbSymbolTable.h"

class QVODA_API OdDbDimStyleTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbDimStyleTableRecord);
  ODDB_DIMVARS(ODDB_DECLARE_FIELD)

public:
  // The older fit and unit settings, derived from their successors.
  int dimfit() const;
  int dimunit() const { return m_dimlunit; }
  // The stand-in recomputes nothing later, so no record waits for it.
  bool isModifiedForRecompute() const { return false; }

  // Copies that the caller releases with odutDelBuffer: the suffix texts
  // and the names of the arrow blocks (empty when not set).
  OdResult getDimapost(wchar_t*& text) const;
  OdResult getDimpost(wchar_t*& text) const;
  OdResult getDimblk(wchar_t*& name) const;
  OdResult getDimblk1(wchar_t*& name) const;
  OdResult getDimblk2(wchar_t*& name) const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
