// The dimension variables that dimension styles, dimensions, leaders and
// tolerances carry, with the drawing format's defaults; one row each, as
// the field lists of DbFields.h.
#pragma once
#include <cmath>

#include "oda/DbEntity.h"

// Keeps the dimension variables in one list, so that every class carrying them declares the same
// set and the copy below covers the same set. Each row gives a type, a getter name, a setter name
// and an initial value, and a macro passed as X decides what a row turns into. A class expands the
// list to declare its fields; odCopyDimVars expands it again to move the values from one holder to
// another. odGetDimstyleData puts its checks in front of that copy. A row added here therefore
// reaches both the declarations and the copy, while a variable declared outside the list would not
// be copied.
#define ODDB_DIMVARS(X)                                          \
  X(int32_t, dimadec, setDimadec, 0)                             \
  X(bool, dimalt, setDimalt, false)                              \
  X(int32_t, dimaltd, setDimaltd, 2)                             \
  X(double, dimaltf, setDimaltf, 25.4)                           \
  X(double, dimaltrnd, setDimaltrnd, 0.0)                        \
  X(int32_t, dimalttd, setDimalttd, 2)                           \
  X(int32_t, dimalttz, setDimalttz, 0)                           \
  X(int32_t, dimaltu, setDimaltu, 2)                             \
  X(int32_t, dimaltz, setDimaltz, 0)                             \
  X(OdString, dimapost, setDimapost, OdString())                 \
  X(int32_t, dimarcsym, setDimarcsym, 0)                         \
  X(double, dimasz, setDimasz, 0.18)                             \
  X(int32_t, dimatfit, setDimatfit, 3)                           \
  X(int32_t, dimaunit, setDimaunit, 0)                           \
  X(int32_t, dimazin, setDimazin, 0)                             \
  X(OdDbObjectId, dimblk, setDimblk, OdDbObjectId())             \
  X(OdDbObjectId, dimblk1, setDimblk1, OdDbObjectId())           \
  X(OdDbObjectId, dimblk2, setDimblk2, OdDbObjectId())           \
  X(double, dimcen, setDimcen, 0.09)                             \
  X(OdCmColor, dimclrd, setDimclrd, OdCmColor(0))                \
  X(OdCmColor, dimclre, setDimclre, OdCmColor(0))                \
  X(OdCmColor, dimclrt, setDimclrt, OdCmColor(0))                \
  X(int32_t, dimdec, setDimdec, 4)                               \
  X(double, dimdle, setDimdle, 0.0)                              \
  X(double, dimdli, setDimdli, 0.38)                             \
  X(int16_t, dimdsep, setDimdsep, int16_t(L'.'))                 \
  X(double, dimexe, setDimexe, 0.18)                             \
  X(double, dimexo, setDimexo, 0.0625)                           \
  X(int32_t, dimfrac, setDimfrac, 0)                             \
  X(double, dimgap, setDimgap, 0.09)                             \
  X(double, dimjogang, setDimjogang, M_PI / 4)                   \
  X(int32_t, dimjust, setDimjust, 0)                             \
  X(OdDbObjectId, dimldrblk, setDimldrblk, OdDbObjectId())       \
  X(double, dimlfac, setDimlfac, 1.0)                            \
  X(bool, dimlim, setDimlim, false)                              \
  X(OdDbObjectId, dimltex1, setDimltex1, OdDbObjectId())         \
  X(OdDbObjectId, dimltex2, setDimltex2, OdDbObjectId())         \
  X(OdDbObjectId, dimltype, setDimltype, OdDbObjectId())         \
  X(int32_t, dimlunit, setDimlunit, 2)                           \
  X(OdDb::LineWeight, dimlwd, setDimlwd, OdDb::kLnWtByBlock)     \
  X(OdDb::LineWeight, dimlwe, setDimlwe, OdDb::kLnWtByBlock)     \
  X(OdString, dimpost, setDimpost, OdString())                   \
  X(double, dimrnd, setDimrnd, 0.0)                              \
  X(bool, dimsah, setDimsah, false)                              \
  X(double, dimscale, setDimscale, 1.0)                          \
  X(bool, dimsd1, setDimsd1, false)                              \
  X(bool, dimsd2, setDimsd2, false)                              \
  X(bool, dimse1, setDimse1, false)                              \
  X(bool, dimse2, setDimse2, false)                              \
  X(bool, dimsoxd, setDimsoxd, false)                            \
  X(int32_t, dimtad, setDimtad, 0)                               \
  X(int32_t, dimtdec, setDimtdec, 4)                             \
  X(double, dimtfac, setDimtfac, 1.0)                            \
  X(int32_t, dimtfill, setDimtfill, 0)                           \
  X(OdCmColor, dimtfillclr, setDimtfillclr, OdCmColor(0))        \
  X(bool, dimtih, setDimtih, true)                               \
  X(bool, dimtix, setDimtix, false)                              \
  X(double, dimtm, setDimtm, 0.0)                                \
  X(int32_t, dimtmove, setDimtmove, 0)                           \
  X(bool, dimtofl, setDimtofl, false)                            \
  X(bool, dimtoh, setDimtoh, true)                               \
  X(bool, dimtol, setDimtol, false)                              \
  X(int32_t, dimtolj, setDimtolj, 1)                             \
  X(double, dimtp, setDimtp, 0.0)                                \
  X(double, dimtsz, setDimtsz, 0.0)                              \
  X(double, dimtvp, setDimtvp, 0.0)                              \
  X(OdDbObjectId, dimtxsty, setDimtxsty, OdDbObjectId())         \
  X(double, dimtxt, setDimtxt, 0.18)                             \
  X(int32_t, dimtzin, setDimtzin, 0)                             \
  X(bool, dimupt, setDimupt, false)                              \
  X(int32_t, dimzin, setDimzin, 0)

// Copies every dimension variable from one holder to another, which must be
// open for write.
#define ODDB_COPY_DIMVAR(Type, Getter, Setter, Initial) to.Setter(from.Getter());
// The two classes need not be related: it is enough that From has every getter in the list and To
// every setter, and a missing one stops the build where the template is used. The macro is
// expanded while this definition is read, before any instantiation, which is why it can be
// undefined right after.
template <class From, class To>
void odCopyDimVars(const From& from, To& to) {
  // Each row becomes one statement, so the dimtxt row turns into to.setDimtxt(from.dimtxt()); with
  // the semicolon supplied by the macro. The type and the initial value go unused: a variable
  // still at its default is copied too and overwrites what the target held.
  ODDB_DIMVARS(ODDB_COPY_DIMVAR)
}
#undef ODDB_COPY_DIMVAR

// What getDimstyleData gives for an entity that holds dimension variables:
// its variables copied into the record (which may be in no database);
// eNullObjectId while the entity has no dimension style.
template <class Holder, class Record>
OdResult odGetDimstyleData(const Holder& holder, Record* record) {
  // Tested before the holder is looked at, so a null record gives eInvalidInput even when the
  // holder has no style either.
  if (!record)
    return eInvalidInput;
  // Only the id is tested; the style itself is not opened here. On this return the record keeps
  // the values it had.
  if (holder.dimensionStyle().isNull())
    return eNullObjectId;
  // The values come from the holder's own variables, not from its style: a holder whose dimtxt is
  // 0.25 gives a record with 0.25, whatever the style says. Record must be a complete type where
  // this is instantiated, as a forward declaration has no setters to call.
  odCopyDimVars(holder, *record);
  return eOk;
}
