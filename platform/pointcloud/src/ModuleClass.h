// Members of the module's classes: their records are made on first use and
// at the latest when the module loads, so a drawing naming them can be read
// before any code has used them.
#pragma once
#include "oda/RxClass.h"

template <class T>
OdRxObjectPtr qvNewPointCloudObject() {
  return OdRxObjectPtr(new T);
}

#define QV_POINTCLOUD_CLASS(ClassName, ParentName, StoredName, DxfName)                                   \
  OdRxClass* ClassName::desc() {                                                                          \
    static OdRxClass* record = newOdRxClass(OdString(StoredName), ParentName::desc(),                     \
                                            qvNewPointCloudObject<ClassName>, 0, 0, 0, OdString(DxfName)); \
    return record;                                                                                        \
  }                                                                                                       \
  OdRxClass* ClassName::isA() const { return desc(); }                                                    \
  OdSmartPtr<ClassName> ClassName::cast(const OdRxObject* object) {                                      \
    return OdSmartPtr<ClassName>(odrxCast<ClassName>(object));                                            \
  }                                                                                                       \
  void ClassName::rxInit() { desc(); }                                                                    \
  void ClassName::rxUninit() {}                                                                           \
  static const bool ClassName##_registered = (ClassName::desc(), true);
