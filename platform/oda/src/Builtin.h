// Members of the library's own run-time classes: their records are made on
// first use, so static initialisation in any order can ask for them, and
// at the latest when the library loads (so that a file naming a class can be
// read before any code of the process has used it).
#pragma once
#include "oda/RxClass.h"

// Classes whose records carry the name that files store ("AcDbLine") and
// the DXF name of their entity type ("LINE"; empty for other objects).
#define ODRX_BUILTIN_MEMBERS_NAMED(ClassName, ParentName, Constructor, StoredName, DxfName) \
  OdRxClass* ClassName::desc() {                                                        \
    static OdRxClass* record =                                                          \
        newOdRxClass(OdString(StoredName), ParentName::desc(), Constructor, 0, 0, 0, OdString(DxfName)); \
    return record;                                                                      \
  }                                                                                     \
  OdRxClass* ClassName::isA() const { return desc(); }                                  \
  OdSmartPtr<ClassName> ClassName::cast(const OdRxObject* object) {                    \
    return OdSmartPtr<ClassName>(odrxCast<ClassName>(object));                          \
  }                                                                                     \
  void ClassName::rxInit() { desc(); }                                                  \
  void ClassName::rxUninit() {}                                                         \
  static const bool ClassName##_registered = (ClassName::desc(), true);

#define ODRX_BUILTIN_MEMBERS(ClassName, ParentName, Constructor) \
  ODRX_BUILTIN_MEMBERS_NAMED(ClassName, ParentName, Constructor, L## #ClassName, L"")

// A constructor for the class record of a concrete class.
template <class T>
OdRxObjectPtr odNewBuiltin() {
  return OdRxObjectPtr(new T);
}

// Defines the field writer and reader of a class whose own fields are all
// in its field list (DbFields.h), after those of its parent.
#define ODDB_DEFINE_FILING(ClassName, ParentName, FIELDS)            \
  void ClassName::dwgOutFields(OdDbDwgFiler* filer) const {          \
    ParentName::dwgOutFields(filer);                                 \
    FIELDS(ODDB_WRITE_FIELD)                                         \
  }                                                                  \
  OdResult ClassName::dwgInFields(OdDbDwgFiler* filer) {             \
    OdResult result = ParentName::dwgInFields(filer);                \
    if (result != eOk)                                               \
      return result;                                                 \
    FIELDS(ODDB_READ_FIELD)                                          \
    return eOk;                                                      \
  }
