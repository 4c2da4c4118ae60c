/*
 * Keeps named values of several types in one store for the whole process. A key has to be entered
 * with reg before set will accept it, and get returns a value in the type in which it was last
 * set. The public overloads pass on to the read and write templates, where the argument's type
 * picks the alternative of the variant. The store is made by the first call to instance;
 * instancePtr returns null until then.
 */
#include "sharedkit/GlobalVarManager.h"

namespace {
QvGlobalVarManager* g_store = nullptr;
}

QvGlobalVarManager* QvGlobalVarManager::instance() {
  if (!g_store)
    g_store = new QvGlobalVarManager;
  return g_store;
}

QvGlobalVarManager* QvGlobalVarManager::instancePtr() {
  return g_store;
}

QvGlobalVarManager::~QvGlobalVarManager() {
  // Clearing the pointer keeps instancePtr from returning a deleted store and lets instance make a
  // new one.
  if (g_store == this)
    g_store = nullptr;
}

int QvGlobalVarManager::reg(int kind, const wchar_t* key) {
  if (!key || !*key)
    return kNoValue;
  // emplace leaves an existing entry alone, so registering a key twice keeps its first kind and
  // its present value.
  return m_entries.emplace(OdString(key), Entry{kind, Value()}).second ? kOk : kAlreadyRegistered;
}

// The type must match exactly, with no conversion: after set with the double 2.5, get with a short
// returns kNoValue and leaves the caller's variable as it was.
template <class T>
int QvGlobalVarManager::read(const wchar_t* key, T& value) const {
  auto it = key ? m_entries.find(OdString(key)) : m_entries.end();
  if (it == m_entries.end() || !std::holds_alternative<T>(it->second.value))
    return kNoValue;
  value = std::get<T>(it->second.value);
  return kOk;
}

template <class T>
int QvGlobalVarManager::write(const wchar_t* key, const T& value) {
  auto it = key ? m_entries.find(OdString(key)) : m_entries.end();
  if (it == m_entries.end())
    return kNoValue;
  // The new value may be of another type than the old one. The kind given to reg is not compared
  // with it.
  it->second.value = value;
  return kOk;
}

int QvGlobalVarManager::get(const wchar_t* key, double& value) const { return read(key, value); }
int QvGlobalVarManager::get(const wchar_t* key, short& value) const { return read(key, value); }
int QvGlobalVarManager::get(const wchar_t* key, OdString& value) const { return read(key, value); }
int QvGlobalVarManager::get(const wchar_t* key, OdGePoint3d& value) const { return read(key, value); }
int QvGlobalVarManager::get(const wchar_t* key, OdGeVector3d& value) const { return read(key, value); }
int QvGlobalVarManager::get(const wchar_t* key, void*& value) const { return read(key, value); }
int QvGlobalVarManager::set(const wchar_t* key, double value) { return write(key, value); }
int QvGlobalVarManager::set(const wchar_t* key, void* value) { return write(key, value); }
int QvGlobalVarManager::set(const wchar_t* key, short value) { return write(key, value); }
int QvGlobalVarManager::set(const wchar_t* key, const OdString& value) { return write(key, value); }
int QvGlobalVarManager::set(const wchar_t* key, const OdGePoint3d& value) { return write(key, value); }
int QvGlobalVarManager::set(const wchar_t* key, const OdGeVector3d& value) { return write(key, value); }
