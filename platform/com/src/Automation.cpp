/*
 * Implements the variant functions and the few COM entry points that callers use to reach the
 * spreadsheet server. A caller turns the program id into a class id with CLSIDFromProgID, then
 * passes that to CoCreateInstance or GetActiveObject, and both hand out a fresh application object
 * carrying one reference. The apartment calls do no threading work; they only count themselves in
 * one shared record. Variants own their strings and objects, so a variant must go through
 * VariantInit before any function here clears or overwrites it.
 */
#include "com/Automation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "com/SpreadsheetServer.h"
#include "ServerObjects.h"

const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// The class id the spreadsheet program registers for its application.
const CLSID kSpreadsheetClassId = {0x00024500, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Fifteen significant digits hide binary noise: 0.1 + 0.2 becomes 0.3, and 2.0 becomes 2.
std::wstring numberText(double value) {
  wchar_t buffer[64];
  std::swprintf(buffer, 64, L"%.15g", value);
  return buffer;
}

}  // namespace

void VariantInit(VARIANT* value) {
  if (!value)
    return;
  value->vt = VT_EMPTY;
  value->dblVal = 0;
}

// Gives up what the variant owns and leaves it empty, so clearing it twice frees nothing twice.
HRESULT VariantClear(VARIANT* value) {
  if (!value)
    return E_POINTER;
  if (value->vt == VT_BSTR)
    SysFreeString(value->bstrVal);
  else if ((value->vt == VT_DISPATCH || value->vt == VT_UNKNOWN) && value->punkVal)
    value->punkVal->Release();
  VariantInit(value);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
  if (!target || !source)
    return E_POINTER;
  VariantClear(target);
  *target = *source;
  // The assignment above copied only pointers. A string now gets its own copy and an object one
  // more reference, so both variants can be cleared independently.
  if (source->vt == VT_BSTR) {
    target->bstrVal = SysAllocString(source->bstrVal ? source->bstrVal : L"");
    if (!target->bstrVal) {
      VariantInit(target);
      return E_OUTOFMEMORY;
    }
  } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal) {
    source->punkVal->AddRef();
  }
  return S_OK;
}

// Converts into a local result and replaces the target only on success, so source and target may
// be the same variant and a failure leaves the target untouched.
HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, VARTYPE type) {
  if (!target || !source)
    return E_POINTER;
  if (source->vt == VT_DISPATCH && type != VT_DISPATCH) {
    // An object converts through its default member.
    if (!source->pdispVal)
      return DISP_E_TYPEMISMATCH;
    VARIANT value;
    VariantInit(&value);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    // Member 0 is the default member; for a range object it yields the cell's value, which is then
    // converted in turn.
    HRESULT hr = source->pdispVal->Invoke(0, DISPATCH_PROPERTYGET, &none, &value);
    if (FAILED(hr))
      return hr;
    hr = VariantChangeType(&value, &value, type);
    if (SUCCEEDED(hr)) {
      VariantClear(target);
      *target = value;
    } else {
      VariantClear(&value);
    }
    return hr;
  }
  VARIANT result;
  VariantInit(&result);
  result.vt = type;
  switch (type) {
  case VT_BSTR: {
    std::wstring text;
    switch (source->vt) {
    case VT_EMPTY: break;
    case VT_BSTR: text = source->bstrVal ? source->bstrVal : L""; break;
    case VT_I2: text = std::to_wstring(source->iVal); break;
    case VT_I4: text = std::to_wstring(source->lVal); break;
    case VT_R4: text = numberText(source->fltVal); break;
    case VT_R8: text = numberText(source->dblVal); break;
    case VT_BOOL: text = source->boolVal ? L"True" : L"False"; break;
    default: return DISP_E_TYPEMISMATCH;
    }
    result.bstrVal = SysAllocString(text.c_str());
    if (!result.bstrVal)
      return E_OUTOFMEMORY;
    break;
  }
  case VT_R8:
  case VT_I4:
  case VT_BOOL: {
    double number = 0;
    switch (source->vt) {
    case VT_EMPTY: break;
    case VT_I2: number = source->iVal; break;
    case VT_I4: number = source->lVal; break;
    case VT_R4: number = source->fltVal; break;
    case VT_R8: number = source->dblVal; break;
    // True counts as -1, the numeric form of a variant's true value.
    case VT_BOOL: number = source->boolVal ? -1 : 0; break;
    case VT_BSTR: {
      if (!source->bstrVal || !*source->bstrVal)
        return DISP_E_TYPEMISMATCH;
      wchar_t* end = nullptr;
      number = std::wcstod(source->bstrVal, &end);
      // The whole text must be a number: 12.5 passes, while 12.5x leaves x unread and fails.
      if (*end || !std::isfinite(number))
        return DISP_E_TYPEMISMATCH;
      break;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
    if (type == VT_R8) {
      result.dblVal = number;
    } else if (type == VT_BOOL) {
      result.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
      // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
      // The range is checked before the cast, which is undefined for values that do not fit.
      double rounded = std::nearbyint(number);
      if (rounded < -2147483648.0 || rounded > 2147483647.0)
        return DISP_E_TYPEMISMATCH;
      result.lVal = static_cast<int32_t>(rounded);
    }
    break;
  }
  default: return DISP_E_TYPEMISMATCH;
  }
  VariantClear(target);
  *target = result;
  return S_OK;
}

QvApartmentRecord& qvcomApartmentRecord() {
  static QvApartmentRecord record;
  return record;
}

HRESULT CoInitialize(void*) {
  ++qvcomApartmentRecord().initializeCalls;
  return S_OK;
}

void CoUninitialize() {
  ++qvcomApartmentRecord().uninitializeCalls;
}

HRESULT CoRegisterMessageFilter(const QvMessageFilterSettings* settings) {
  QvApartmentRecord& record = qvcomApartmentRecord();
  ++record.messageFilterCalls;
  // A null argument resets the recorded settings to their defaults.
  record.lastFilter = settings ? *settings : QvMessageFilterSettings();
  return S_OK;
}

HRESULT CLSIDFromProgID(const wchar_t* progId, CLSID* clsid) {
  if (!progId || !clsid)
    return E_INVALIDARG;
  if (std::wcscmp(progId, qvcom::kSpreadsheetProgId) != 0 || !qvcom::spreadsheetSwitches().installed)
    return CO_E_CLASSSTRING;
  *clsid = kSpreadsheetClassId;
  return S_OK;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t, const IID& iid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  if (outer)
    return E_INVALIDARG;
  if (!(clsid == kSpreadsheetClassId) || !qvcom::spreadsheetSwitches().installed)
    return REGDB_E_CLASSNOTREG;
  if (!(iid == IID_IDispatch) && !(iid == IID_IUnknown))
    return E_NOINTERFACE;
  IDispatch* application = qvcom::createApplication();
  if (!application)
    return E_OUTOFMEMORY;
  *object = application;
  return S_OK;
}

HRESULT GetActiveObject(const CLSID& clsid, void*, IUnknown** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  ++qvcomApartmentRecord().activeObjectCalls;
  // The running switch is checked here, but the instance handed out is new and has no workbooks.
  const qvcom::ServerSwitches& switches = qvcom::spreadsheetSwitches();
  if (!(clsid == kSpreadsheetClassId) || !switches.installed || !switches.running)
    return MK_E_UNAVAILABLE;
  IDispatch* application = qvcom::createApplication();
  if (!application)
    return E_OUTOFMEMORY;
  *object = application;
  return S_OK;
}
