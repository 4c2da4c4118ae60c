// What the drawing library throws where the real one throws.
#pragma once
#include "oda/Export.h"
#include "oda/OdResult.h"

class QVODA_API OdError {
public:
  explicit OdError(OdResult code) : m_code(code) {}
  virtual ~OdError() = default;
  OdResult code() const { return m_code; }

private:
  OdResult m_code;
};
