// Login codes at rest. Clients send a password code (the SHA-1 of the
// password's UTF-16LE text, 40 hexadecimal digits); the library keeps only
// a salted PBKDF2-HMAC-SHA256 of that code, in the form
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
#ifndef ZORAUTH_PASSCODE_H
#define ZORAUTH_PASSCODE_H

#include <string>

namespace zorauth {

// The code a client sends for this password.
std::string passwordCode(const wchar_t *password);
// Iterations of new hashes: slow enough to make guessing codes from a
// stolen database expensive.
const int kHashIterations = 200000;

// Empty when no random salt could be had.
std::string hashCode(const std::string &code, int iterations = kHashIterations);
bool verifyCode(const std::string &stored, const std::string &code);

} // namespace zorauth

#endif
