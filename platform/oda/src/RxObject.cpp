/*
 * Gives the root class its runtime record and answers type queries through the record isA()
 * returns. queryX prefers the object itself, then an extension found on its class or the nearest
 * parent; x does the same but throws where queryX gives null.
 */
#include "oda/RxObject.h"

#include "oda/RxClass.h"

OdRxClass* OdRxObject::desc() {
  static OdRxClass* record = newOdRxClass(L"OdRxObject", nullptr);
  return record;
}

OdRxClass* OdRxObject::isA() const {
  return desc();
}

OdRxObject::~OdRxObject() = default;

OdRxObject* OdRxObject::queryX(const OdRxClass* protocolClass) const {
  if (isKindOf(protocolClass))
    return const_cast<OdRxObject*>(this);
  const OdRxClass* mine = isA();
  return mine ? mine->queryX(protocolClass) : nullptr;
}

OdRxObject* OdRxObject::x(const OdRxClass* protocolClass) const {
  OdRxObject* result = queryX(protocolClass);
  if (!result)
    throw OdError(eNotThatKindOfClass);
  return result;
}

long OdRxObject::numRefs() const {
  return 1;
}

bool OdRxObject::isKindOf(const OdRxClass* other) const {
  const OdRxClass* mine = isA();
  return mine && mine->isDerivedFrom(other);
}
