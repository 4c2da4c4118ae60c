// Run-time classes: each class that declares itself dynamic names its
// base, so that code can ask what an object is (the dialog drivers are
// found by class name this way).
#pragma once
#include "mfc/Export.h"

class CObject;

struct QVMFC_API CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  const CRuntimeClass* m_pBaseClass;
  // Makes a new object of the class (DECLARE_DYNCREATE); null for others.
  CObject* (*m_pfnCreateObject)() = nullptr;
  bool IsDerivedFrom(const CRuntimeClass* base) const;
  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

class QVMFC_API CObject {
public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  bool IsKindOf(const CRuntimeClass* runtimeClass) const { return GetRuntimeClass()->IsDerivedFrom(runtimeClass); }
  static const CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(name) (&name::class##name)
#define DECLARE_DYNAMIC(name)                      \
public:                                            \
  static const CRuntimeClass class##name;          \
  const CRuntimeClass* GetRuntimeClass() const override;
#define IMPLEMENT_DYNAMIC(name, base)                                                         \
  const CRuntimeClass name::class##name = {#name, static_cast<int>(sizeof(name)), RUNTIME_CLASS(base)}; \
  const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }
// A class whose objects its run-time class can make.
#define DECLARE_DYNCREATE(name) \
  DECLARE_DYNAMIC(name)         \
  static CObject* CreateObject();
#define IMPLEMENT_DYNCREATE(name, base)                                                              \
  CObject* name::CreateObject() { return new name; }                                                 \
  const CRuntimeClass name::class##name = {#name, static_cast<int>(sizeof(name)), RUNTIME_CLASS(base), \
                                           &name::CreateObject};                                       \
  const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }
