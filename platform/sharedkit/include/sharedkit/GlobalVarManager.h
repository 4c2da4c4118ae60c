// The process-wide store of remembered values: named values that commands
// keep between runs for the life of the host.
#pragma once
#include <map>
#include <variant>

#include "oda/GePoint3d.h"
#include "oda/OdString.h"
#include "sharedkit/Export.h"

class QVSHAREDKIT_API QvGlobalVarManager {
public:
  enum { kOk = 0, kAlreadyRegistered = 2, kNoValue = 4 };

  // The store, made on first use.
  static QvGlobalVarManager* instance();
  // The store, or null when there is none.
  static QvGlobalVarManager* instancePtr();
  // Deleting the store drops every value; instance() makes a new one.
  ~QvGlobalVarManager();

  // Declares a key before its first write; the kind is kept, not judged.
  // kOk for a new key, kAlreadyRegistered for one declared before.
  int reg(int kind, const wchar_t* key);
  // kOk with the value when the key holds one of that type; otherwise
  // kNoValue and the argument is left as it was.
  int get(const wchar_t* key, double& value) const;
  int get(const wchar_t* key, short& value) const;
  int get(const wchar_t* key, OdString& value) const;
  int get(const wchar_t* key, OdGePoint3d& value) const;
  int get(const wchar_t* key, OdGeVector3d& value) const;
  // An opaque record of the caller's: the store keeps the address and
  // never frees what it points to.
  int get(const wchar_t* key, void*& value) const;
  // kOk, or kNoValue (and nothing kept) for a key that was not declared.
  int set(const wchar_t* key, double value);
  int set(const wchar_t* key, short value);
  int set(const wchar_t* key, const OdString& value);
  int set(const wchar_t* key, const OdGePoint3d& value);
  int set(const wchar_t* key, const OdGeVector3d& value);
  int set(const wchar_t* key, void* value);

private:
  QvGlobalVarManager() = default;
  using Value = std::variant<std::monostate, double, short, OdString, OdGePoint3d, OdGeVector3d, void*>;
  struct Entry {
    int kind;
    Value value;
  };
  template <class T>
  int read(const wchar_t* key, T& value) const;
  template <class T>
  int write(const wchar_t* key, const T& value);

  std::map<OdString, Entry> m_entries;
};
