// The host UI library's registry helpers: one key opened for reading (or
// created for writing) by the object and closed with it.
#pragma once
#include <string>

#include "host/Export.h"
#include "win/Registry.h"

class QVHOST_API CQdUiRegistryAccess {
public:
  CQdUiRegistryAccess(HKEY root, const wchar_t* path);
  virtual ~CQdUiRegistryAccess();
  CQdUiRegistryAccess(const CQdUiRegistryAccess&) = delete;
  CQdUiRegistryAccess& operator=(const CQdUiRegistryAccess&) = delete;

  bool IsOpen() const { return m_key != nullptr; }
  // The text of a REG_SZ value; empty when it is missing or no text.
  std::wstring GetString(const wchar_t* name) const;
  // False when the value is missing or no REG_DWORD.
  bool GetDWord(const wchar_t* name, DWORD& value) const;

protected:
  CQdUiRegistryAccess() = default;
  HKEY m_key = nullptr;
};

class QVHOST_API CQdUiRegistryWriteAccess : public CQdUiRegistryAccess {
public:
  // Creates the key when it is missing.
  CQdUiRegistryWriteAccess(HKEY root, const wchar_t* path);

  bool SetString(const wchar_t* name, const wchar_t* value);
  bool SetDWord(const wchar_t* name, DWORD value);
};
