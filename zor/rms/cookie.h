// What the login store's file handling and its sealing of codes share.
#ifndef ZOR_RMS_COOKIE_H
#define ZOR_RMS_COOKIE_H

#include <string>

// The folder of the store and its key: <home>/<company>/ZOR, in a buffer of
// G_PATH_MAX; false with the error raised when the home is unknown.
bool xCookieFolder(wchar_t *folder);

// The login code of a text: the SHA-1 of its UTF-16LE code units as 40
// lower-case hexadecimal digits (buffer of 41).
bool xLoginCode(const wchar_t *text, wchar_t *digits);

// A code as the store keeps it: sealed with the user's key (made on first
// use) and bound to the entry it belongs to.
bool xCookieSeal(const std::wstring &code, const std::wstring &entry, std::wstring &sealed);
// The plain code of a stored value; a plain 40-hex code of an older store
// comes back unchanged. False with the error raised for a value that does
// not open with the user's key.
bool xCookieUnseal(const std::wstring &stored, const std::wstring &entry, std::wstring &code);

#endif
