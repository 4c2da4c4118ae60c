// Callers' side of late-bound automation: a variant that owns what it
// holds, and a driver that calls an object's members by dispatch id and
// raises QvComError when a call fails.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "com/Automation.h"

struct QVCOM_API QvComError {
  HRESULT code;
};

class QVCOM_API QvVariant {
public:
  QvVariant() { VariantInit(&m_value); }
  QvVariant(int32_t value);
  QvVariant(double value);
  QvVariant(const wchar_t* text);
  QvVariant(const std::wstring& text) : QvVariant(text.c_str()) {}
  static QvVariant boolean(bool value);
  static QvVariant shortInteger(int16_t value);
  // The "argument left out" marker.
  static QvVariant missing();
  QvVariant(const QvVariant& other);
  QvVariant(QvVariant&& other) noexcept;
  QvVariant& operator=(QvVariant other) noexcept;
  ~QvVariant() { VariantClear(&m_value); }

  VARIANT* get() { return &m_value; }
  const VARIANT& value() const { return m_value; }
  VARTYPE type() const { return m_value.vt; }
  // Conversions as a variant converts; QvComError when it cannot.
  std::wstring text() const;
  double number() const;
  int32_t integer() const;
  bool flag() const;

private:
  VARIANT m_value;
};

class QVCOM_API QvDispatch {
public:
  QvDispatch() = default;
  // Takes over one reference.
  explicit QvDispatch(IDispatch* object) : m_object(object) {}
  // Takes the object a call returned (QvComError when it is none).
  explicit QvDispatch(const QvVariant& value);
  QvDispatch(const QvDispatch& other);
  QvDispatch& operator=(QvDispatch other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }
  ~QvDispatch() { release(); }

  IDispatch* object() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  void release();

  QvVariant get(DISPID member, std::initializer_list<QvVariant> args = {}) const;
  QvDispatch getObject(DISPID member, std::initializer_list<QvVariant> args = {}) const;
  void put(DISPID member, const QvVariant& value, std::initializer_list<QvVariant> args = {}) const;
  QvVariant call(DISPID member, std::initializer_list<QvVariant> args = {}) const;
  // The member's id from its name (QvComError when unknown).
  DISPID idOf(const wchar_t* name) const;

private:
  QvVariant invoke(DISPID member, uint16_t flags, std::vector<QvVariant> args, bool named) const;
  IDispatch* m_object = nullptr;
};
