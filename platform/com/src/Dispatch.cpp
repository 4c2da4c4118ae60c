/*
 * Wraps raw variants and object pointers in owning classes and turns failing results into
 * QvComError. Calls through get, put and call all end in QvDispatch::invoke, which lays out the
 * arguments as automation expects them and returns the result as an owning variant. The
 * conversions text, number, integer and flag work on a converted copy and leave the variant itself
 * unchanged.
 */
#include "com/Dispatch.h"

#include <algorithm>

QvVariant::QvVariant(int32_t value) {
  m_value.vt = VT_I4;
  m_value.lVal = value;
}

QvVariant::QvVariant(double value) {
  m_value.vt = VT_R8;
  m_value.dblVal = value;
}

QvVariant::QvVariant(const wchar_t* text) {
  VariantInit(&m_value);
  BSTR copy = SysAllocString(text ? text : L"");
  if (!copy)
    throw QvComError{E_OUTOFMEMORY};
  m_value.vt = VT_BSTR;
  m_value.bstrVal = copy;
}

QvVariant QvVariant::boolean(bool value) {
  QvVariant out;
  out.m_value.vt = VT_BOOL;
  out.m_value.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return out;
}

QvVariant QvVariant::shortInteger(int16_t value) {
  QvVariant out;
  out.m_value.vt = VT_I2;
  out.m_value.iVal = value;
  return out;
}

QvVariant QvVariant::missing() {
  QvVariant out;
  out.m_value.vt = VT_ERROR;
  out.m_value.scode = DISP_E_PARAMNOTFOUND;
  return out;
}

QvVariant::QvVariant(const QvVariant& other) {
  // VariantCopy clears its target first, so the target must be a valid empty variant by then.
  VariantInit(&m_value);
  HRESULT hr = VariantCopy(&m_value, &other.m_value);
  if (FAILED(hr))
    throw QvComError{hr};
}

QvVariant::QvVariant(QvVariant&& other) noexcept : m_value(other.m_value) {
  // The source gives up the string or object, otherwise both destructors would release it.
  VariantInit(&other.m_value);
}

QvVariant& QvVariant::operator=(QvVariant other) noexcept {
  // The old value leaves with the by-value parameter, whose destructor clears it.
  std::swap(m_value, other.m_value);
  return *this;
}

namespace {

VARIANT converted(const VARIANT& value, VARTYPE type) {
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = VariantChangeType(&out, &value, type);
  if (FAILED(hr))
    throw QvComError{hr};
  return out;
}

}  // namespace

std::wstring QvVariant::text() const {
  VARIANT out = converted(m_value, VT_BSTR);
  std::wstring text = out.bstrVal ? out.bstrVal : L"";
  // The converted string is a separate allocation that no QvVariant owns; the numeric conversions
  // below hold nothing to free.
  VariantClear(&out);
  return text;
}

double QvVariant::number() const {
  return converted(m_value, VT_R8).dblVal;
}

int32_t QvVariant::integer() const {
  return converted(m_value, VT_I4).lVal;
}

bool QvVariant::flag() const {
  return converted(m_value, VT_BOOL).boolVal != 0;
}

QvDispatch::QvDispatch(const QvVariant& value) {
  if (value.type() != VT_DISPATCH || !value.value().pdispVal)
    throw QvComError{DISP_E_TYPEMISMATCH};
  m_object = value.value().pdispVal;
  // The variant keeps its own reference, so this object takes another one.
  m_object->AddRef();
}

QvDispatch::QvDispatch(const QvDispatch& other) : m_object(other.m_object) {
  if (m_object)
    m_object->AddRef();
}

void QvDispatch::release() {
  if (m_object)
    m_object->Release();
  // Cleared so that a second release, or the destructor, does nothing.
  m_object = nullptr;
}

QvVariant QvDispatch::invoke(DISPID member, uint16_t flags, std::vector<QvVariant> args, bool named) const {
  if (!m_object)
    throw QvComError{E_POINTER};
  // The callee reads its arguments last first.
  std::reverse(args.begin(), args.end());
  std::vector<VARIANT> raw;
  raw.reserve(args.size());
  // These are plain copies that borrow the strings and objects of args, which must outlive the
  // call; they are not cleared.
  for (QvVariant& arg : args)
    raw.push_back(arg.value());
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params = {raw.empty() ? nullptr : raw.data(), named ? &putId : nullptr, static_cast<UINT>(raw.size()),
                       named ? 1u : 0u};
  QvVariant result;
  HRESULT hr = m_object->Invoke(member, flags, &params, result.get());
  if (FAILED(hr))
    throw QvComError{hr};
  return result;
}

QvVariant QvDispatch::get(DISPID member, std::initializer_list<QvVariant> args) const {
  return invoke(member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::vector<QvVariant>(args), false);
}

QvDispatch QvDispatch::getObject(DISPID member, std::initializer_list<QvVariant> args) const {
  return QvDispatch(get(member, args));
}

void QvDispatch::put(DISPID member, const QvVariant& value, std::initializer_list<QvVariant> args) const {
  std::vector<QvVariant> all(args);
  // The value goes last so that the reversal in invoke puts it first, where a property put is
  // looked for: {2, 3} with value v is passed as v, 3, 2.
  all.push_back(value);
  invoke(member, DISPATCH_PROPERTYPUT, std::move(all), true);
}

QvVariant QvDispatch::call(DISPID member, std::initializer_list<QvVariant> args) const {
  return invoke(member, DISPATCH_METHOD, std::vector<QvVariant>(args), false);
}

DISPID QvDispatch::idOf(const wchar_t* name) const {
  if (!m_object)
    throw QvComError{E_POINTER};
  DISPID id = -1;
  HRESULT hr = m_object->GetIDsOfNames(&name, 1, &id);
  if (FAILED(hr))
    throw QvComError{hr};
  return id;
}
