// The root of the run-time class system.
#pragma once
#include <atomic>
#include <new>

#include "oda/Alloc.h"
#include "oda/Export.h"
#include "oda/OdError.h"
#include "oda/SmartPtr.h"

class OdRxClass;
class OdRxObject;
typedef OdSmartPtr<OdRxObject> OdRxObjectPtr;

// Run-time objects live in the library's heap.
#define ODRX_HEAP_OPERATORS()                                   \
  static void* operator new(size_t size) {                      \
    if (void* memory = odrxAlloc(size))                         \
      return memory;                                            \
    throw std::bad_alloc();                                     \
  }                                                             \
  static void operator delete(void* memory) { odrxFree(memory); } \
  static void* operator new(size_t, void* place) { return place; } \
  static void operator delete(void*, void*) {}

// Members of a class of the run-time class system. The class record is
// created by rxInit() (or, for the library's own classes, when it starts).
#define ODRX_DECLARE_MEMBERS(ClassName)              \
public:                                              \
  static OdRxClass* desc();                          \
  OdRxClass* isA() const override;                   \
  static OdSmartPtr<ClassName> cast(const OdRxObject* object); \
  static void rxInit();                              \
  static void rxUninit()

class QVODA_API OdRxObject {
public:
  ODRX_HEAP_OPERATORS()

  static OdRxClass* desc();
  virtual OdRxClass* isA() const;
  virtual ~OdRxObject();

  virtual OdRxObject* queryX(const OdRxClass* protocolClass) const;
  virtual OdRxObject* x(const OdRxClass* protocolClass) const;
  virtual void addRef() = 0;
  virtual void release() = 0;
  virtual long numRefs() const;

  bool isKindOf(const OdRxClass* other) const;

protected:
  OdRxObject() = default;
};

// Reference counting for objects that are shared through smart pointers.
template <class T, class TInterface = T>
class OdRxObjectImpl : public T {
public:
  OdRxObjectImpl() = default;
  void addRef() override { ++m_refs; }
  void release() override {
    if (--m_refs == 0)
      delete this;
  }
  long numRefs() const override { return m_refs; }

  static OdSmartPtr<TInterface> createObject() {
    return OdSmartPtr<TInterface>(static_cast<TInterface*>(new OdRxObjectImpl), kOdRxObjAttach);
  }

private:
  std::atomic<long> m_refs{1};
};

// Casts a run-time object to T when it is of that class, else null.
template <class T>
T* odrxCast(const OdRxObject* object) {
  return object && object->isKindOf(T::desc()) ? static_cast<T*>(const_cast<OdRxObject*>(object))
                                               : nullptr;
}
