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

  // Opens (creating it) the key of the host's current profile,
  // HKEY_CURRENT_USER\<product key>\Profiles\<<Unnamed Profile>>.
  bool GetCurrentProfileKeyEx();
  // Opens (creating it) a subkey of this key into subKey.
  bool openSubKey(const wchar_t* name, CQvEdRegistry& subKey) const;
  // A whole number kept as REG_DWORD, the default when it is missing or
  // outside minimum..maximum.
  DWORD GetValueDW(const wchar_t* name, DWORD defaultValue, DWORD minimum, DWORD maximum) const;
  // A real kept as its 8 bytes (REG_BINARY); the default when it is missing,
  // of another size than size allows, or not finite.
  double GetValueD(const wchar_t* name, double defaultValue, DWORD size) const;
  // A yes/no value kept as REG_DWORD: any value but 0 is true; the default
  // when it is missing.
  bool GetValueB(const wchar_t* name, bool defaultValue) const;
  LONG SetValueB(const wchar_t* name, bool value);
  LONG SetValueI(const wchar_t* name, int value);
  // size must be 8 (the bytes of a double).
  LONG SetValueD(const wchar_t* name, double value, DWORD size);

  // The text of the value into at most `chars` characters, or the default
  // when the value is missing or no text.
  void getString(const wchar_t* name, const wchar_t* defaultText, wchar_t* buffer, DWORD chars) const;
  LONG setDWord(const wchar_t* name, DWORD value);
  // Kept as REG_SZ with its terminating NUL.
  LONG setString(const wchar_t* name, const wchar_t* text);

private:
  HKEY m_key = nullptr;
  std::wstring m_path;
};
