/*
 * Converts text between wide characters and a code page, and decides which code page CP_ACP stands
 * for. Both public conversions check their arguments, resolve the code page, convert the whole
 * input into a temporary string and only then look at the caller's buffer. UTF-8 goes through the
 * helpers of Utf8.h, every other code page through an iconv descriptor opened for that one call.
 * Failures return 0 with the reason in errno.
 */
#include "win/CodePage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "Utf8.h"

namespace {

// 0 means that no code page was set, and GetACP then asks the environment.
std::atomic<UINT> chosenCodePage{0};

UINT codePageOfLocale() {
  // The first variable that is not empty decides alone, even if it names no charset; that case
  // gives UTF-8. A value such as zh_CN.gb-2312@x is cut to GB2312, which gives 936.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value)
      continue;
    const char* dot = std::strchr(value, '.');
    std::string charset;
    for (const char* c = dot ? dot + 1 : ""; *c && *c != '@'; ++c)
      if (*c != '-' && *c != '_')
        charset += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return charset == "GBK" || charset == "GB2312" || charset == "GB18030" || charset == "CP936" ||
                   charset == "EUCCN"
               ? 936
               : CP_UTF8;
  }
  return CP_UTF8;
}

UINT resolve(UINT codePage) { return codePage == CP_ACP ? GetACP() : codePage; }

// The iconv name of a code page other than UTF-8.
std::string charsetOf(UINT codePage) {
  if (codePage == 936)
    return "GBK";
  if (codePage == 950)
    return "BIG5";
  return "CP" + std::to_string(codePage);
}

// Owns one iconv descriptor, hence no copies: a second owner would close it again. Check ok()
// before calling step().
class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok())
      iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts as much of [in, in + inSize) as forms whole characters; returns
  // the output bytes, or -1 when the input starts with no valid character.
  ssize_t step(const char*& in, size_t& inSize, char* out, size_t outSize) {
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    size_t outLeft = outSize;
    size_t result = iconv(cd_, &inPtr, &inSize, &outPtr, &outLeft);
    int error = errno;
    in = inPtr;
    // Input that fails after some output still counts as progress; the next call then starts at
    // the bad bytes and returns -1. A full output buffer (E2BIG) is no fault of the input.
    if (result == static_cast<size_t>(-1) && outPtr == out && error != E2BIG)
      return -1;
    return outPtr - out;
  }

 private:
  iconv_t cd_;
};

bool encode(UINT codePage, const wchar_t* text, size_t count, const char* defaultChar, std::string& out,
            bool& usedDefault) {
  if (codePage == CP_UTF8) {
    qvwin::appendUtf8(out, std::wstring_view(text, count));
    return true;
  }
  Converter converter(charsetOf(codePage), "WCHAR_T");
  if (!converter.ok())
    return false;
  const char* substitute = defaultChar ? defaultChar : "?";
  // One character at a time, so that a character the code page lacks is replaced alone and its
  // neighbours are kept.
  for (size_t i = 0; i < count; ++i) {
    const char* in = reinterpret_cast<const char*>(text + i);
    size_t inSize = sizeof(wchar_t);
    char bytes[16];
    ssize_t written = converter.step(in, inSize, bytes, sizeof bytes);
    if (written < 0 || inSize != 0) {
      out += substitute;
      usedDefault = true;
    } else {
      out.append(bytes, static_cast<size_t>(written));
    }
  }
  return true;
}

bool decode(UINT codePage, const char* text, size_t count, bool strict, std::wstring& out) {
  if (codePage == CP_UTF8)
    return qvwin::appendWide(out, std::string_view(text, count), strict);
  Converter converter("WCHAR_T", charsetOf(codePage));
  if (!converter.ok())
    return false;
  const char* in = text;
  size_t inSize = count;
  while (inSize > 0) {
    wchar_t chars[64];
    ssize_t written = converter.step(in, inSize, reinterpret_cast<char*>(chars), sizeof chars);
    if (written < 0) {
      if (strict)
        return false;
      // Skips a single byte and tries again from the next one, so in code page 936 the bytes 41 FF
      // 42 become A, U+FFFD, B.
      out += L'\uFFFD';
      ++in;
      --inSize;
      continue;
    }
    out.append(chars, static_cast<size_t>(written) / sizeof(wchar_t));
  }
  return true;
}

}  // namespace

UINT GetACP() {
  UINT chosen = chosenCodePage.load();
  if (chosen != 0)
    return chosen;
  // Order of choice: the value given to setAnsiCodePage, a positive number in QV_ACP, then the
  // locale. Text that is no number reads as 0 and is passed over. The environment is read again on
  // each call.
  if (const char* value = std::getenv("QV_ACP"); value && std::atoi(value) > 0)
    return static_cast<UINT>(std::atoi(value));
  return codePageOfLocale();
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte) {
  switch (resolve(codePage)) {
    case 936:
    case 950:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return FALSE;
  }
}

BOOL IsDBCSLeadByte(BYTE byte) { return IsDBCSLeadByteEx(CP_ACP, byte); }

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int count, LPSTR out, int size, LPCSTR defaultChar,
                        LPBOOL usedDefault) {
  if (!text || count < -1 || size < 0 || (size > 0 && !out)) {
    errno = EINVAL;
    return 0;
  }
  // With -1 the terminator is converted and counted as well: L"AB" gives 3 bytes. With an explicit
  // count of 2 it gives 2 bytes and no terminator is added.
  size_t length = count == -1 ? std::wcslen(text) + 1 : static_cast<size_t>(count);
  std::string bytes;
  bool defaulted = false;
  if (!encode(resolve(codePage), text, length, defaultChar, bytes, defaulted)) {
    errno = EINVAL;
    return 0;
  }
  if (usedDefault)
    *usedDefault = defaulted ? TRUE : FALSE;
  if (size == 0)
    return static_cast<int>(bytes.size());
  // A buffer that is too small is left untouched rather than filled in part; a call with size 0
  // returns the size needed.
  if (bytes.size() > static_cast<size_t>(size)) {
    errno = ENOSPC;
    return 0;
  }
  std::memcpy(out, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int count, LPWSTR out, int size) {
  if (!text || count < -1 || size < 0 || (size > 0 && !out)) {
    errno = EINVAL;
    return 0;
  }
  size_t length = count == -1 ? std::strlen(text) + 1 : static_cast<size_t>(count);
  std::wstring chars;
  // Without MB_ERR_INVALID_CHARS malformed input does not fail but yields replacement characters.
  if (!decode(resolve(codePage), text, length, (flags & MB_ERR_INVALID_CHARS) != 0, chars)) {
    errno = EILSEQ;
    return 0;
  }
  if (size == 0)
    return static_cast<int>(chars.size());
  if (chars.size() > static_cast<size_t>(size)) {
    errno = ENOSPC;
    return 0;
  }
  std::wmemcpy(out, chars.data(), chars.size());
  return static_cast<int>(chars.size());
}

namespace qvwin {
// Passing 0 hands the choice back to QV_ACP and the locale.
void setAnsiCodePage(UINT codePage) { chosenCodePage.store(codePage); }
}  // namespace qvwin
