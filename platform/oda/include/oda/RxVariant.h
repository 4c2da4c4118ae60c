// A run-time object holding one value; the host's service dictionaries
// store function addresses in it as Int64 values.
#pragma once
#include <cstdint>

#include "oda/OdString.h"
#include "oda/RxObject.h"

class QVODA_API OdRxVariant : public OdRxObject {
  ODRX_DECLARE_MEMBERS(OdRxVariant);

public:
  enum Type : int32_t { kVoid, kInt64, kString };

  Type type() const { return m_type; }
  void setInt64(int64_t value) {
    m_type = kInt64;
    m_int = value;
  }
  int64_t getInt64() const { return m_int; }
  void setString(const OdString& value) {
    m_type = kString;
    m_string = value;
  }
  const OdString& getString() const { return m_string; }

private:
  Type m_type = kVoid;
  int64_t m_int = 0;
  OdString m_string;
};
typedef OdSmartPtr<OdRxVariant> OdRxVariantPtr;
