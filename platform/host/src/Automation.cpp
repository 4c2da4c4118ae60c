/*
 * Wraps a drawing object in a reference-counted COM object that can read its text. The wrapper
 * keeps only the object's id and opens the object afresh for each GetText, so nothing stays open
 * between calls.
 */
#include "host/Automation.h"

#include <atomic>

#include "oda/DbMText.h"
#include "oda/DbText.h"
#include "oda/RxClass.h"

const IID IID_IQvAxObjectText = {0x1236EAA4, 0x7715, 0x11D1, {0xA2, 0xDA, 0x00, 0x60, 0xB0, 0x6B, 0x2D, 0x46}};

namespace {

class ObjectWrapper final : public IQvAxObjectText {
public:
  explicit ObjectWrapper(const OdDbObjectId& id) : m_id(id) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object)
      return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IQvAxObjectText) {
      *object = static_cast<IQvAxObjectText*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_references; }
  ULONG Release() override {
    // The count is kept in a local because no member may be touched after the delete.
    ULONG left = --m_references;
    if (left == 0)
      delete this;
    return left;
  }

  HRESULT GetText(long what, BSTR* text) override {
    if (!text)
      return E_POINTER;
    if (what != 1025)
      return E_INVALIDARG;
    OdDbObject* object = nullptr;
    if (oddbOpenObject(object, m_id, OdDb::kForRead) != eOk)
      return E_FAIL;
    // The class name is the answer for objects that are neither kind of text.
    OdString description = object->isA()->name();
    if (auto* mtext = odrxCast<OdDbMText>(object))
      description = mtext->contentsText();
    else if (auto* single = odrxCast<OdDbText>(object))
      description = single->textString();
    object->close();
    *text = SysAllocString(description.c_str());
    // The caller owns the string and frees it with SysFreeString.
    return *text ? S_OK : E_FAIL;
  }

private:
  // Being private, the destructor leaves Release as the way to end a wrapper, which also keeps it
  // off the stack.
  ~ObjectWrapper() = default;
  OdDbObjectId m_id;
  // Starts at 1, the reference handed to the caller of QvAxGetIUnknownOfObject, which therefore
  // makes no AddRef call.
  std::atomic<ULONG> m_references{1};
};

int g_application = 0;

}  // namespace

void* qvedGetIDispatch(int) {
  return &g_application;
}

HRESULT QvAxGetIUnknownOfObject(IUnknown** object, const OdDbObjectId& id, void*) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  if (id.isNull() || id.isErased())
    return E_INVALIDARG;
  *object = new ObjectWrapper(id);
  return S_OK;
}
