/*
 * Keeps one shared class pointer, null until assigned through proxyEntityClass(), and reports it
 * from both desc() and isA().
 */
#include "dwx/ProxyEntityEx.h"

OdRxClass*& proxyEntityClass() {
  static OdRxClass* registered = nullptr;
  return registered;
}

OdRxClass* AcDbProxyEntityEx::desc() {
  return proxyEntityClass();
}

OdRxClass* AcDbProxyEntityEx::isA() const {
  return proxyEntityClass();
}

OdRxObjectPtr AcDbProxyEntityEx::pseudoConstructor() {
  return OdRxObjectPtr(new AcDbProxyEntityEx);
}
