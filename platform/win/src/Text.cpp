/*
 * Converts text between wide strings, where one wchar_t holds a whole code point, and UTF-8 or
 * UTF-16. utf8 and wide reserve space and leave the work to appendUtf8 and appendWide, and
 * localPath builds on utf8 to turn backslashes into slashes. The UTF-8 conversions replace what is
 * no code point with U+FFFD, while the UTF-16 ones let a lone surrogate through unchanged.
 */
#include "win/Text.h"

#include "Utf8.h"

namespace qvwin {

void appendUtf8(std::string& out, std::wstring_view text) {
  for (wchar_t wc : text) {
    auto c = static_cast<uint32_t>(wc);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      c = 0xFFFD;  // no code point: its bytes would be no UTF-8 either
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // U+00E9 becomes 0xC3 0xA9: the upper bits go into the first byte, the low six into the
      // second.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

// No made-up character reaches the system: whatever is not a whole, shortest
// sequence of a code point reads as U+FFFD.
bool appendWide(std::wstring& out, std::string_view text, bool strict) {
  // The smallest code point that needs 0, 1, 2 or 3 further bytes. It exposes overlong forms: 0xC0
  // 0xAF decodes to 0x2F, which is below 0x80 and so invalid.
  static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // The first byte tells how many must follow; -1 marks a byte that cannot start a sequence, and
    // the loop below then takes nothing.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    int taken = 0;
    while (taken < extra && i + 1 + taken < text.size() &&
           (static_cast<unsigned char>(text[i + 1 + taken]) & 0xC0) == 0x80) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + 1 + taken]) & 0x3F);
      ++taken;
    }
    bool valid = extra >= 0 && taken == extra && c >= least[extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    // Characters appended before the bad one stay in out, so a caller that gets false may hold
    // part of the text.
    if (!valid && strict)
      return false;
    out += valid ? static_cast<wchar_t>(c) : L'\uFFFD';
    // Only bytes that belonged to the sequence are skipped, so the one that broke it is read anew:
    // 0xE2 0x41 gives U+FFFD, then A.
    i += 1 + taken;
  }
  return true;
}

std::string utf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  appendUtf8(out, text);
  return out;
}

std::wstring wide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  appendWide(out, text, false);
  return out;
}

std::string localPath(std::wstring_view path) {
  std::string local = utf8(path);
  for (char& c : local)
    if (c == '\\')
      c = '/';
  return local;
}

std::u16string utf16(std::wstring_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<uint32_t>(wc);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // U+1F600 leaves 0xF600 here; its upper bits, 0x3D, give 0xD83D and its low ten, 0x200, give
      // 0xDE00.
      c -= 0x10000;
      units += static_cast<char16_t>(0xD800 | (c >> 10));
      units += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    } else {
      units += static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c);
    }
  }
  return units;
}

std::wstring fromUtf16(std::u16string_view units) {
  std::wstring text;
  text.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t unit = units[i];
    // The bound is tested before the next unit is read, so a high surrogate at the very end stays
    // single.
    if ((unit & 0xFC00) == 0xD800 && i + 1 < units.size() && (units[i + 1] & 0xFC00) == 0xDC00) {
      unit = 0x10000 + (((unit & 0x3FF) << 10) | (units[i + 1] & 0x3FF));
      ++i;
    }
    text += static_cast<wchar_t>(unit);
  }
  return text;
}

}  // namespace qvwin
