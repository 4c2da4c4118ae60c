/*
 * Keeps one table of runtime class records, keyed by name, which owns them and hands out plain
 * pointers. Each record links to its parent, and both the kinship test and the extension lookup
 * walk up those links. newOdRxClass adds a record; deleteOdRxClass first checks that no other
 * record still depends on it. Extension objects are only pointed to and are not deleted here.
 */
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

// A class counts as derived from itself, and a null other gives false because the walk stops at
// the null parent.
bool OdRxClass::isDerivedFrom(const OdRxClass* other) const {
  for (const OdRxClass* c = this; c; c = c->m_parent)
    if (c == other)
      return true;
  return false;
}

OdRxObjectPtr OdRxClass::create() const {
  return m_constructor ? m_constructor() : OdRxObjectPtr();
}

// Returns the displaced extension, or null if the slot was empty.
OdRxObject* OdRxClass::addX(const OdRxClass* protocolClass, OdRxObject* extension) {
  OdRxObject*& slot = m_extensions[protocolClass];
  OdRxObject* previous = slot;
  slot = extension;
  return previous;
}

OdRxObject* OdRxClass::getX(const OdRxClass* protocolClass) const {
  auto it = m_extensions.find(protocolClass);
  return it == m_extensions.end() ? nullptr : it->second;
}

OdRxObject* OdRxClass::delX(const OdRxClass* protocolClass) {
  auto it = m_extensions.find(protocolClass);
  if (it == m_extensions.end())
    return nullptr;
  OdRxObject* taken = it->second;
  m_extensions.erase(it);
  return taken;
}

// The nearest class wins: an extension on this class hides one for the same protocol on a parent.
OdRxObject* OdRxClass::queryX(const OdRxClass* protocolClass) const {
  for (const OdRxClass* c = this; c; c = c->m_parent)
    if (OdRxObject* found = c->getX(protocolClass))
      return found;
  return nullptr;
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
  // Children keep a raw pointer to their parent, so a class with children stays. The check runs
  // before any change, so a throw leaves the table as it was.
  for (const auto& entry : classes)
    if (entry.second->myParent() == rxClass)
      throw OdError(eInvalidInput);
  // Extensions are keyed by the record's address, which would dangle once the record is destroyed.
  for (const auto& entry : classes)
    entry.second->m_extensions.erase(rxClass);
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
