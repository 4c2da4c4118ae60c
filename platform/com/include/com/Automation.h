// Late-bound automation as callers of an automation server see it:
// variants, dispatch calls by member id, class lookup by program id, the
// apartment calls and the message filter. Servers live in this library.
#pragma once
#include <cstdint>

#include "com/Export.h"
#include "win/Com.h"

typedef uint16_t VARTYPE;
typedef int32_t DISPID;
typedef int16_t VARIANT_BOOL;
typedef IID CLSID;

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
};

#define VARIANT_TRUE static_cast<VARIANT_BOOL>(-1)
#define VARIANT_FALSE static_cast<VARIANT_BOOL>(0)

#define DISPATCH_METHOD 1
#define DISPATCH_PROPERTYGET 2
#define DISPATCH_PROPERTYPUT 4
#define DISPID_PROPERTYPUT (-3)

#define DISP_E_UNKNOWNINTERFACE static_cast<HRESULT>(0x80020001)
#define DISP_E_MEMBERNOTFOUND static_cast<HRESULT>(0x80020003)
#define DISP_E_PARAMNOTFOUND static_cast<HRESULT>(0x80020004)
#define DISP_E_TYPEMISMATCH static_cast<HRESULT>(0x80020005)
#define DISP_E_UNKNOWNNAME static_cast<HRESULT>(0x80020006)
#define DISP_E_EXCEPTION static_cast<HRESULT>(0x80020009)
#define DISP_E_BADINDEX static_cast<HRESULT>(0x8002000B)
#define DISP_E_BADPARAMCOUNT static_cast<HRESULT>(0x8002000E)
#define REGDB_E_CLASSNOTREG static_cast<HRESULT>(0x80040154)
#define CO_E_CLASSSTRING static_cast<HRESULT>(0x800401F3)
#define MK_E_UNAVAILABLE static_cast<HRESULT>(0x800401E3)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000E)
#define STG_E_FILENOTFOUND static_cast<HRESULT>(0x80030002)
#define STG_E_WRITEFAULT static_cast<HRESULT>(0x8003001D)

struct IDispatch;

struct VARIANT {
  VARTYPE vt;
  union {
    int16_t iVal;
    int32_t lVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
    IDispatch* pdispVal;
    IUnknown* punkVal;
  };
};

// Arguments come last first: rgvarg[0] is the last argument.
struct DISPPARAMS {
  VARIANT* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct QVCOM_API IDispatch : IUnknown {
  virtual HRESULT GetIDsOfNames(const wchar_t* const* names, UINT count, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID member, uint16_t flags, DISPPARAMS* params, VARIANT* result) = 0;

protected:
  ~IDispatch() = default;
};

extern QVCOM_API const IID IID_IDispatch;

QVCOM_API void VariantInit(VARIANT* value);
// Frees a string and releases an object; the variant is empty afterwards.
QVCOM_API HRESULT VariantClear(VARIANT* value);
QVCOM_API HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
// Converts to VT_BSTR, VT_R8, VT_I4 or VT_BOOL as a variant converts.
QVCOM_API HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, VARTYPE type);

// Apartment and message filter: recorded only, there is one thread of
// calls. The filter's settings are kept for whoever asks.
struct QvMessageFilterSettings {
  bool busyDialog = true;
  int busyReply = 0;
  bool notRespondingDialog = true;
  int messagePendingDelay = 0;
};
QVCOM_API HRESULT CoInitialize(void* reserved);
QVCOM_API void CoUninitialize();
QVCOM_API HRESULT CoRegisterMessageFilter(const QvMessageFilterSettings* settings);

QVCOM_API HRESULT CLSIDFromProgID(const wchar_t* progId, CLSID* clsid);
// A new instance of the class; servers here answer IDispatch only.
QVCOM_API HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t context, const IID& iid,
                                   void** object);
// The running instance of the class, when one is registered as running.
QVCOM_API HRESULT GetActiveObject(const CLSID& clsid, void* reserved, IUnknown** object);

#define CLSCTX_LOCAL_SERVER 4

// What the apartment calls did, for tests.
struct QvApartmentRecord {
  int initializeCalls = 0;
  int uninitializeCalls = 0;
  int messageFilterCalls = 0;
  int activeObjectCalls = 0;
  QvMessageFilterSettings lastFilter;
};
QVCOM_API QvApartmentRecord& qvcomApartmentRecord();
