// The smallest part of COM that callers of the host's object wrappers
// need: interface ids, IUnknown and wide strings the callee allocates.
#pragma once
#include <cstdint>

#include "win/Types.h"

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
    return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i])
      return false;
  return true;
}

#define S_OK static_cast<HRESULT>(0)
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002)
#define E_POINTER static_cast<HRESULT>(0x80004003)
#define E_FAIL static_cast<HRESULT>(0x80004005)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

struct QVWIN_API IUnknown {
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

protected:
  ~IUnknown() = default;
};

extern QVWIN_API const IID IID_IUnknown;

// A new random (version 4) GUID; E_POINTER for a null out-parameter.
QVWIN_API HRESULT CoCreateGuid(GUID* guid);

// A wide string with its length; SysFreeString frees it (null: nothing).
typedef wchar_t* BSTR;
QVWIN_API BSTR SysAllocString(const wchar_t* text);
QVWIN_API void SysFreeString(BSTR text);
QVWIN_API UINT SysStringLen(BSTR text);
