// Sealing the codes of the login store: AES-256-GCM under a key of the
// user's own, kept in a file beside the store that only the user may read.
// A sealed value is "gcm1:" and the Base64 of nonce, cipher text and tag;
// the entry's name is authenticated with it, so a value cannot be moved to
// another server's entry.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cwctype>
#include <memory>
#include <string>

#include "common/utf8.h"
#include "rms/cookie.h"
#include "system/wholefile.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/memory.h"
#include "zor/oid.h"
#include "zor/path.h"

namespace {

// Codes are sealed for the store and opened again with AES-256-GCM, and login codes are derived
// from text by SHA-1. Both sealing and opening fetch the key through loadKey, but sealing may
// create it while opening may not. Sealing packs nonce, cipher text and tag into one byte string
// and encodes it; opening splits the same layout by fixed offsets, so the two must change
// together. The entry text goes in as authenticated data, so opening needs exactly the entry that
// was used for sealing. Failures raise an error and return false.
const wchar_t kKeyFile[] = L"zor.key";
const wchar_t kSealedPrefix[] = L"gcm1:";
const size_t kKeySize = 32;
const size_t kNonceSize = 12;
const size_t kTagSize = 16;

struct CipherFreer {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFreer>;

// Key bytes wiped when they go out of scope.
struct Key {
    // Wiped by the destructor on each way out of the functions that hold it, failures included.
    // Copying these bytes into another string would leave a copy that nothing wipes.
    std::string bytes;
    ~Key()
    {
        if (!bytes.empty())
            OPENSSL_cleanse(&bytes[0], bytes.size());
    }
};

bool keyPath(wchar_t *path)
{
    return xCookieFolder(path) && gPathAppend(path, kKeyFile);
}

bool makeFolder()
{
    wchar_t folder[G_PATH_MAX];
    return xCookieFolder(folder) && gDirMake(folder, true);
}

// Returns false so that callers can raise the error and leave in one expression, as in "size is
// right || damaged(path)".
bool damaged(const wchar_t *what)
{
    gRaiseStdErr(EBADMSG, L"%s", what);
    return false;
}

// The user's key; made when create is set and there is none yet.
bool loadKey(Key &key, bool create)
{
    wchar_t path[G_PATH_MAX];
    bool found = false;
    // A missing file is no failure of the read: it comes back through found, so false here means
    // that the path or the read itself failed.
    if (!keyPath(path) || !xFileReadPrivate(path, key.bytes, found))
        return false;
    // A key file of any length but 32 bytes is reported and left in place. Replacing it with a new
    // key would make the values sealed under the old one impossible to open.
    if (found)
        return key.bytes.size() == kKeySize || damaged(path);
    if (!create) {
        gRaiseNotFound(L"%s", path);
        return false;
    }
    key.bytes.assign(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(&key.bytes[0]), kKeySize) != 1) {
        gRaiseStdErr(EIO, L"%s", path);
        return false;
    }
    // The folder has to exist before the file can be created in it. Mode 0600 gives access to the
    // owner alone. When creation fails with EEXIST, the second call passes create as false, so the
    // recursion goes one level deep at most.
    if (makeFolder() && xFileCreate(path, key.bytes, 0600))
        return true;
    // Another process made its key first: use that one.
    return gErrorCode() == EEXIST && loadKey(key, false);
}

std::string base64(const std::string &bytes)
{
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
    // terminating zero, hence the extra byte. A 40-digit code gives 12 + 40 + 16 = 68 bytes, so 4
    // * (70 / 3) = 92 characters; the resize then drops the terminator.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(&text[0]),
                            reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

bool unbase64(const std::string &text, std::string &bytes)
{
    // The empty check also keeps text.back() and the look at the last but one character below
    // within the string.
    if (text.empty() || text.size() % 4 != 0)
        return false;
    bytes.assign(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(&bytes[0]),
                            reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    if (n < 0)
        return false;
    // EVP_DecodeBlock counts the padding as decoded zero bytes, so they are taken off here. The 92
    // characters of a sealed 40-digit code decode to 69 bytes; one "=" at the end brings that back
    // to 68.
    size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
    bytes.resize(static_cast<size_t>(n) - padding);
    return true;
}

// Tells an older plain code from a sealed one. The two cannot be confused, since the sealed prefix
// holds "g" and ":", which are no hexadecimal digits.
bool isPlainCode(const std::wstring &text)
{
    if (text.size() != G_OID_HEXSZ)
        return false;
    for (wchar_t c : text) {
        if (!std::iswxdigit(c))
            return false;
    }
    return true;
}

std::string utf8(const std::wstring &text)
{
    char *narrow = gStrduptoutf8(text.c_str());
    // A failed conversion becomes an empty string here and raises nothing in this function.
    std::string copy = narrow ? narrow : "";
    gFree(narrow);
    return copy;
}

bool cipherFailed()
{
    gRaiseStdErr(EIO, L"AES-GCM");
    return false;
}

} // namespace

bool xCookieSeal(const std::wstring &code, const std::wstring &entry, std::wstring &sealed)
{
    Key key;
    if (!loadKey(key, true))
        return false;
    std::string plain = utf8(code), aad = utf8(entry);
    // The layout is nonce at 0, cipher text at 12 and tag at 12 + plain.size(). GCM cipher text is
    // as long as its plain text, so the size is known beforehand.
    std::string out(kNonceSize + plain.size() + kTagSize, '\0');
    auto *bytes = reinterpret_cast<unsigned char *>(&out[0]);
    Cipher context(EVP_CIPHER_CTX_new());
    int n = 0, last = 0;
    // The order is fixed by GCM: key and nonce first, then the entry as authenticated data (null
    // output), then the text, and the tag can be fetched after the final step. A fresh random
    // nonce is drawn for each sealing because repeating one under the same key breaks GCM's
    // protection.
    bool done = context && RAND_bytes(bytes, kNonceSize) == 1 &&
                EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr,
                                   reinterpret_cast<const unsigned char *>(key.bytes.data()), bytes) == 1 &&
                EVP_EncryptUpdate(context.get(), nullptr, &n, reinterpret_cast<const unsigned char *>(aad.data()),
                                  static_cast<int>(aad.size())) == 1 &&
                EVP_EncryptUpdate(context.get(), bytes + kNonceSize, &n,
                                  reinterpret_cast<const unsigned char *>(plain.data()),
                                  static_cast<int>(plain.size())) == 1 &&
                EVP_EncryptFinal_ex(context.get(), bytes + kNonceSize + n, &last) == 1 &&
                EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                                    bytes + kNonceSize + plain.size()) == 1;
    // Done before the result is checked, so the plain code is wiped on failure too.
    OPENSSL_cleanse(&plain[0], plain.size());
    if (!done)
        return cipherFailed();
    std::string text = base64(out);
    // Base64 is plain ASCII, so widening character by character is a correct conversion.
    sealed = kSealedPrefix + std::wstring(text.begin(), text.end());
    return true;
}

bool xCookieUnseal(const std::wstring &stored, const std::wstring &entry, std::wstring &code)
{
    if (isPlainCode(stored)) {
        code = stored;
        return true;
    }
    std::wstring prefix = kSealedPrefix;
    std::string raw;
    // The size test ensures at least 28 bytes for nonce and tag; without it the subtraction that
    // gives length below would wrap around.
    if (stored.compare(0, prefix.size(), prefix) != 0 ||
        !unbase64(std::string(stored.begin() + prefix.size(), stored.end()), raw) ||
        raw.size() < kNonceSize + kTagSize)
        return damaged(L"zor.simple");
    Key key;
    // No key is created here: a new one could not open a value sealed earlier, so a missing key
    // file is raised as not found.
    if (!loadKey(key, false))
        return false;
    std::string aad = utf8(entry);
    size_t length = raw.size() - kNonceSize - kTagSize;
    auto *bytes = reinterpret_cast<unsigned char *>(&raw[0]);
    // One byte more than the text keeps &plain[0] valid and the output zero-terminated even when
    // length is 0.
    std::string plain(length + 1, '\0');
    auto *out = reinterpret_cast<unsigned char *>(&plain[0]);
    Cipher context(EVP_CIPHER_CTX_new());
    int n = 0, last = 0;
    // The expected tag must be set before EVP_DecryptFinal_ex, the step that verifies it. Until
    // that returns 1 the bytes in plain are unverified and must not be used. Another key, another
    // entry or a changed byte makes it fail.
    bool opened = context &&
                  EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr,
                                     reinterpret_cast<const unsigned char *>(key.bytes.data()), bytes) == 1 &&
                  EVP_DecryptUpdate(context.get(), nullptr, &n, reinterpret_cast<const unsigned char *>(aad.data()),
                                    static_cast<int>(aad.size())) == 1 &&
                  EVP_DecryptUpdate(context.get(), out, &n, bytes + kNonceSize, static_cast<int>(length)) == 1 &&
                  EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytes + kNonceSize + length) ==
                      1 &&
                  EVP_DecryptFinal_ex(context.get(), out + n, &last) == 1;
    // The caller's code is assigned after the tag has been verified, so a value that fails
    // authentication leaves it untouched.
    if (opened) {
        plain.resize(length);
        wchar_t *wide = gStrndupfromutf8(plain.c_str(), static_cast<int64_t>(length));
        opened = wide != nullptr;
        code = wide ? wide : L"";
        gFree(wide);
    }
    OPENSSL_cleanse(&plain[0], plain.size());
    return opened || damaged(L"zor.simple");
}

bool xLoginCode(const wchar_t *text, wchar_t *digits)
{
    std::u16string units;
    gOid digest;
    if (!text || !digits || !xUtf16Encode(text, wcslen(text), units)) {
        gRaiseInvalidArgs(nullptr);
        return false;
    }
    std::string bytes;
    // Each unit is split low byte first, whatever the machine's own byte order, so the digest is
    // the same everywhere: "A" (0x0041) is hashed as 41 00.
    for (char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return gOidFromBuffer(&digest, bytes.data(), bytes.size()) && gOidFormat(digits, &digest);
}
