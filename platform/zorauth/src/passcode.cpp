/*
 * Turns a password into the code clients send, hashes such a code with a fresh random salt, and
 * checks a code against a stored hash. The stored text carries its own iteration count and salt,
 * so verifyCode repeats the derivation exactly as it was made, and a changed default cost leaves
 * older hashes valid.
 */
#include "passcode.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zorauth {

namespace {

const char kScheme[] = "pbkdf2-sha256";
const size_t kSaltSize = 16;
const size_t kHashSize = 32;

std::string hex(const unsigned char *bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

bool unhex(const std::string &text, std::vector<unsigned char> &bytes)
{
    if (text.size() % 2)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        char pair[3] = {text[i], text[i + 1], 0};
        char *end = nullptr;
        long value = std::strtol(pair, &end, 16);
        if (*end)
            return false;
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

bool derive(const std::string &code, const std::vector<unsigned char> &salt, int iterations, unsigned char *out)
{
    return PKCS5_PBKDF2_HMAC(code.data(), static_cast<int>(code.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(),
                             static_cast<int>(kHashSize), out) == 1;
}

} // namespace

std::string passwordCode(const wchar_t *password)
{
    std::vector<unsigned char> utf16;
    // A null password gives the same code as an empty one.
    for (const wchar_t *p = password ? password : L""; *p; ++p) {
        uint32_t c = static_cast<uint32_t>(*p);
        // Low byte first: 0x41 becomes the bytes 41 00.
        auto unit = [&utf16](uint32_t u) {
            utf16.push_back(static_cast<unsigned char>(u & 0xFF));
            utf16.push_back(static_cast<unsigned char>(u >> 8));
        };
        // Characters above 0xFFFF need a surrogate pair. For 0x1F600 the remainder is 0xF600,
        // which gives the units 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            unit(0xD800 | (c >> 10));
            unit(0xDC00 | (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(utf16.data(), utf16.size(), digest);
    return hex(digest, sizeof digest);
}

std::string hashCode(const std::string &code, int iterations)
{
    std::vector<unsigned char> salt(kSaltSize);
    unsigned char hash[kHashSize];
    // A count below 1, a failed salt or a failed derivation returns text without separators, which
    // verifyCode refuses.
    if (iterations <= 0 || RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1 || !derive(code, salt, iterations, hash))
        return std::string();
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + hex(salt.data(), salt.size()) + "$" +
           hex(hash, sizeof hash);
}

bool verifyCode(const std::string &stored, const std::string &code)
{
    // A missing separator is passed on as npos, so testing the third covers all three. Searching
    // on from npos + 1 would wrap round to the start of the text.
    size_t first = stored.find('$');
    size_t second = first == std::string::npos ? first : stored.find('$', first + 1);
    size_t third = second == std::string::npos ? second : stored.find('$', second + 1);
    if (third == std::string::npos || stored.compare(0, first, kScheme) != 0)
        return false;
    int iterations = std::atoi(stored.substr(first + 1, second - first - 1).c_str());
    std::vector<unsigned char> salt, expected;
    // The size must be checked before the comparison, which reads kHashSize bytes from expected.
    if (iterations <= 0 || !unhex(stored.substr(second + 1, third - second - 1), salt) ||
        !unhex(stored.substr(third + 1), expected) || expected.size() != kHashSize)
        return false;
    unsigned char hash[kHashSize];
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not show how
    // much of a hash matched.
    return derive(code, salt, iterations, hash) && CRYPTO_memcmp(hash, expected.data(), kHashSize) == 0;
}

} // namespace zorauth
