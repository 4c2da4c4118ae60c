// Run-time class records and the process-wide class registry.
#pragma once
#include <map>

#include "oda/OdString.h"
#include "oda/RxObject.h"

typedef OdRxObjectPtr (*OdPseudoConstructorType)();

class QVODA_API OdRxClass {
public:
  OdRxClass(const OdString& name, OdRxClass* parent, OdPseudoConstructorType constructor,
            const OdString& dxfName, const OdString& appName);

  const OdString& name() const { return m_name; }
  const OdString& dxfName() const { return m_dxfName; }
  const OdString& appName() const { return m_appName; }
  OdRxClass* myParent() const { return m_parent; }
  bool isDerivedFrom(const OdRxClass* other) const;
  // A new object of the class, or null for an abstract class.
  OdRxObjectPtr create() const;

  // Protocol extensions: objects attached to this class under a protocol
  // class, which instances of the class and of classes derived from it
  // answer to queryX. The caller keeps ownership of the objects.
  // addX answers the object it replaced, delX the one it took off (null
  // when there was none); getX looks at this class only, queryX up the
  // parents too.
  OdRxObject* addX(const OdRxClass* protocolClass, OdRxObject* extension);
  OdRxObject* getX(const OdRxClass* protocolClass) const;
  OdRxObject* delX(const OdRxClass* protocolClass);
  OdRxObject* queryX(const OdRxClass* protocolClass) const;

private:
  friend QVODA_API void deleteOdRxClass(OdRxClass* rxClass);
  std::map<const OdRxClass*, OdRxObject*> m_extensions;
  OdString m_name;
  OdRxClass* m_parent;
  OdPseudoConstructorType m_constructor;
  OdString m_dxfName;
  OdString m_appName;
};

// Registers a new class; throws OdError(eDuplicateKey) when the name is taken.
QVODA_API OdRxClass* newOdRxClass(const OdString& name, OdRxClass* parent,
                                  OdPseudoConstructorType constructor = nullptr,
                                  int dwgVersion = 0, int maintVersion = 0, int proxyFlags = 0,
                                  const OdString& dxfName = OdString(),
                                  const OdString& appName = OdString());
// Unregisters and frees a class. A class that registered classes still
// derive from can't go (they would keep a dangling parent): throws
// OdError(eInvalidInput). Extensions filed under the class as a protocol
// are taken off every class (their objects stay the caller's).
QVODA_API void deleteOdRxClass(OdRxClass* rxClass);
QVODA_API OdRxClass* odrxGetClass(const OdString& name);
QVODA_API void odrxBuildClassHierarchy();
// How many times the hierarchy was rebuilt; a cache of class look-ups made
// under an older generation is stale.
QVODA_API unsigned odrxClassHierarchyGeneration();

// Defines the members declared by ODRX_DECLARE_MEMBERS for a class whose
// record is created by rxInit().
#define ODRX_DEFINE_MEMBERS(ClassName, ParentName, Constructor)                         \
  static OdRxClass* g_##ClassName##Desc = nullptr;                                      \
  OdRxClass* ClassName::desc() { return g_##ClassName##Desc; }                          \
  OdRxClass* ClassName::isA() const { return g_##ClassName##Desc; }                     \
  OdSmartPtr<ClassName> ClassName::cast(const OdRxObject* object) {                    \
    return OdSmartPtr<ClassName>(odrxCast<ClassName>(object));                          \
  }                                                                                     \
  void ClassName::rxInit() {                                                            \
    g_##ClassName##Desc = newOdRxClass(OdString(L## #ClassName), ParentName::desc(), Constructor); \
  }                                                                                     \
  void ClassName::rxUninit() {                                                          \
    deleteOdRxClass(g_##ClassName##Desc);                                               \
    g_##ClassName##Desc = nullptr;                                                      \
  }
