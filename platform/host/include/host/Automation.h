// The host's object wrappers for automation: an object of a drawing seen
// through COM. The headless host offers one interface besides IUnknown,
// IQvAxObjectText {1236EAA4-7715-11D1-A2DA-0060B06B2D46}, whose one
// operation answers texts about the object: 1025 gives its description,
// the text it shows (single-line or multiline text) or else its class.
#pragma once
#include "host/Export.h"
#include "oda/DbObjectId.h"
#include "win/Com.h"

struct IQvAxObjectText : IUnknown {
  virtual HRESULT GetText(long what, BSTR* text) = 0;

protected:
  ~IQvAxObjectText() = default;
};

extern QVHOST_API const IID IID_IQvAxObjectText;

// The host's application object (the same for any document number).
QVHOST_API void* qvedGetIDispatch(int document);
// A new wrapper of the object (one reference, the caller's); E_INVALIDARG
// for an id that names no object, E_POINTER for a null out-parameter.
QVHOST_API HRESULT QvAxGetIUnknownOfObject(IUnknown** object, const OdDbObjectId& id, void* application);
