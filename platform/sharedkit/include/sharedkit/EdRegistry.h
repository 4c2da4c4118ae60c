// The maker's registry helper: one key, opened or created, with typed
// value access. The key closes with the object.
#pragma once
#include <string>

#include "sharedkit/Export.h"
#include "win/Registry.h"

class QVSHAREDKIT_API CQvEdRegistry {
public:
  CQvEdRegistry() = default;
  ~CQvEdRegistry();
  CQvEdRegistry(const CQvEdRegistry&) = delete;
  CQvEdRegistry& operator=(const CQvEdRegistry&) = delete;

  // Registry error codes; ERROR_SUCCESS once the key is open.
  LONG open(HKEY root, const wchar_t* path);
  LONG create(HKEY root, const wchar_t* path);
  void close();
  bool isOpen() const { return m_key != nullptr; }
  const std::wstring& path() const { return m_path; }

  // The text of the value into at most `chars` characters, or the default
  // when the value is missing or no text.
  void getString(const wchar_t* name, const wchar_t* defaultText, wchar_t* buffer, DWORD chars) const;
  LONG setDWord(const wchar_t* name, DWORD value);

private:
  HKEY m_key = nullptr;
  std::wstring m_path;
};
