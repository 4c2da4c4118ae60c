// Reference-holding pointer to a run-time object.
#pragma once
#include <utility>

enum OdRxObjMod { kOdRxObjAttach };

template <class T>
class OdSmartPtr {
public:
  OdSmartPtr() = default;
  // Adds its own reference; the caller keeps any it holds.
  OdSmartPtr(T* object) : m_object(object) {
    if (m_object)
      m_object->addRef();
  }
  // Takes over the reference that the caller holds.
  OdSmartPtr(T* object, OdRxObjMod) : m_object(object) {}
  OdSmartPtr(const OdSmartPtr& other) : OdSmartPtr(other.m_object) {}
  OdSmartPtr(OdSmartPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  template <class U>
  OdSmartPtr(const OdSmartPtr<U>& other) : OdSmartPtr(static_cast<T*>(other.get())) {}
  ~OdSmartPtr() { release(); }

  // The by-value argument is the copy or move; after the swap its destructor releases the old
  // object, even on self-assignment.
  OdSmartPtr& operator=(OdSmartPtr other) {
    std::swap(m_object, other.m_object);
    return *this;
  }

  T* get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  bool isNull() const { return m_object == nullptr; }
  explicit operator bool() const { return m_object != nullptr; }
  // Drops no reference: the caller takes over the one held here.
  T* detach() { return std::exchange(m_object, nullptr); }
  // Nulls the member first, so code that the object's release runs finds this pointer already
  // empty.
  void release() {
    if (m_object)
      std::exchange(m_object, nullptr)->release();
  }

private:
  T* m_object = nullptr;
};
