#include "oda/RxClass.h"

#include <map>
#include <memory>

namespace {

struct ClassRegistry {
  std::map<OdString, std::unique_ptr<OdRxClass>> classes;
  unsigned generation = 0;
};

ClassRegistry& registry() {
  static ClassRegistry instance;
  return instance;
}

}  // namespace

OdRxClass::OdRxClass(const OdString& name, OdRxClass* parent, OdPseudoConstructorType constructor,
                     const OdString& dxfName, const OdString& appName)
    : m_name(name), m_parent(parent), m_constructor(constructor), m_dxfName(dxfName),
      m_appName(appName) {}

bool OdRxClass::isDerivedFrom(const OdRxClass* other) const {
  for (const OdRxClass* c = this; c; c = c->m_parent)
    if (c == other)
      return true;
  return false;
}

OdRxObjectPtr OdRxClass::create() const {
  return m_constructor ? m_constructor() : OdRxObjectPtr();
}

OdRxClass* newOdRxClass(const OdString& name, OdRxClass* parent, OdPseudoConstructorType constructor,
                        int, int, int, const OdString& dxfName, const OdString& appName) {
  auto& classes = registry().classes;
  if (classes.count(name))
    throw OdError(eDuplicateKey);
  auto record = std::make_unique<OdRxClass>(name, parent, constructor, dxfName, appName);
  OdRxClass* result = record.get();
  classes.emplace(name, std::move(record));
  return result;
}

void deleteOdRxClass(OdRxClass* rxClass) {
  if (!rxClass)
    return;
  auto& classes = registry().classes;
  for (const auto& entry : classes)
    if (entry.second->myParent() == rxClass)
      throw OdError(eInvalidInput);
  auto it = classes.find(rxClass->name());
  if (it != classes.end() && it->second.get() == rxClass)
    classes.erase(it);
}

OdRxClass* odrxGetClass(const OdString& name) {
  auto& classes = registry().classes;
  auto it = classes.find(name);
  return it == classes.end() ? nullptr : it->second.get();
}

void odrxBuildClassHierarchy() {
  ++registry().generation;
}

unsigned odrxClassHierarchyGeneration() {
  return registry().generation;
}
