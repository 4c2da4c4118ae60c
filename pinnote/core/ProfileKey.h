// The user's profile key of the host (HKEY_CURRENT_USER, the product key
// followed by "\Profiles"), where the commands keep their last answers.
#pragma once
#include <string>

#include "oda/OdString.h"
#include "win/Registry.h"

class CProfileKey {
public:
  // Opens the key for reading, or creates it for writing; a key that
  // cannot be opened reads nothing and takes nothing, silently.
  explicit CProfileKey(bool forWrite);
  ~CProfileKey();
  CProfileKey(const CProfileKey&) = delete;
  CProfileKey& operator=(const CProfileKey&) = delete;

  bool isOpen() const { return m_key != nullptr; }
  // A text value (REG_SZ or REG_EXPAND_SZ, at most 4096 bytes) that ends
  // with its terminator; false, text untouched, for anything else.
  bool readText(const wchar_t* name, std::wstring& text) const;
  // A REG_DWORD value; false, value untouched, for anything else.
  bool readDword(const wchar_t* name, DWORD& value) const;
  // A text value read as a decimal number (0 for text without one); false,
  // value untouched, for a missing value or one that is not finite.
  bool readNumber(const wchar_t* name, double& value) const;
  void writeText(const wchar_t* name, const OdString& text) const;
  void writeDword(const wchar_t* name, DWORD value) const;

private:
  HKEY m_key = nullptr;
};
