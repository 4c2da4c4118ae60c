// A value of a display property: here a text or nothing.
#pragma once
#include "oda/OdString.h"

class OdGiVariant {
public:
  enum VariantType { kUndefined = 0, kString = 5 };

  OdGiVariant() = default;
  explicit OdGiVariant(const OdString& text) : m_type(kString), m_text(text) {}

  VariantType type() const { return m_type; }
  void setString(const OdString& text) {
    m_type = kString;
    m_text = text;
  }
  const OdString& getString() const { return m_text; }

private:
  VariantType m_type = kUndefined;
  OdString m_text;
};
