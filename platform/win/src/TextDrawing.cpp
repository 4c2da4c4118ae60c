// Text measured on the fixed metrics of win/Gdi.h, and drawn by recording.
#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "DeviceContext.h"
#include "GdiObjects.h"
#include "WindowTable.h"

namespace qvwin {

namespace {

// Gui and Fixed have widths of their own here; Other stands for the remaining fonts, whose single
// width follows from their height.
enum class FontFamily { Gui, Fixed, Other };

// The widths of the GUI font from space (U+0020) to tilde (U+007E).
constexpr unsigned char kGuiWidths[] = {
    3, 3, 4, 8, 6, 10, 7, 2, 4, 4, 6, 8, 3, 4, 3, 4,                          // space ! " # $ % & ' ( ) * + , - . /
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6,                                              // digits
    3, 3, 8, 8, 8, 5, 10,                                                      // : ; < = > ? @
    6, 6, 6, 7, 6, 5, 7, 7, 4, 5, 6, 5, 8, 7, 7, 6, 7, 7, 6, 6, 7, 6, 10, 6, 6, 6,  // A-Z
    4, 4, 4, 8, 6, 6,                                                          // [ \ ] ^ _ `
    5, 6, 5, 6, 6, 3, 6, 6, 2, 3, 5, 2, 8, 6, 6, 6, 6, 4, 5, 4, 6, 5, 8, 5, 5, 5,  // a-z
    5, 4, 5, 8,                                                                // { | } ~
};
static_assert(sizeof kGuiWidths == 0x7F - 0x20, "one width per printable ASCII character");

// From here up a character takes double the usual cell: 12 instead of 6 in Gui, 16 instead of 8 in
// Fixed. The Other family makes no such difference.
constexpr wchar_t kWideCharacters = 0x2E80;

// Compares without regard to case. The lengths must match first, as the loop indexes both names by
// the length of one.
bool sameFace(const LOGFONTW& font, const wchar_t* face) {
  std::wstring name = font.lfFaceName;
  std::wstring wanted = face;
  if (name.size() != wanted.size())
    return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::towlower(name[i]) != std::towlower(wanted[i]))
      return false;
  return true;
}

struct FontMetrics {
  FontFamily family;
  int lineHeight;
  int characterWidth;  // of the other family
};

// The sign of lfHeight is dropped, so -15 and 15 measure alike: in the Other family both give
// lines of 15 and characters of (15 + 1) / 2 = 8. MS Shell Dlg uses the width table only at height
// 11; at other heights it counts as Other.
FontMetrics metricsOf(const LOGFONTW& font) {
  int height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  if (sameFace(font, L"MS Shell Dlg") && height == 11)
    return {FontFamily::Gui, 13, 0};
  if (sameFace(font, L"Fixedsys"))
    return {FontFamily::Fixed, 15, 8};
  // Height 0 means that the font names none; 16 stands in for it, and a character is then 8 wide.
  if (height == 0)
    height = 16;
  return {FontFamily::Other, height, (height + 1) / 2};
}

int characterWidth(const FontMetrics& metrics, wchar_t c) {
  switch (metrics.family) {
    case FontFamily::Gui:
      if (c >= 0x20 && c < 0x7F)
        return kGuiWidths[c - 0x20];
      // Reached by characters outside the table, control characters included, so a tab or line
      // feed measures 6.
      return c >= kWideCharacters ? 12 : 6;
    case FontFamily::Fixed:
      return c >= kWideCharacters ? 16 : 8;
    default:
      return metrics.characterWidth;
  }
}

int textWidth(const FontMetrics& metrics, const std::wstring& text) {
  int width = 0;
  for (wchar_t c : text)
    width += characterWidth(metrics, c);
  return width;
}

// A handle that is no font gives a zeroed LOGFONTW, which metricsOf turns into the Other family at
// height 16.
LOGFONTW fontOf(HGDIOBJ font) {
  GdiObject object;
  return findGdiObject(font, object) && object.kind == OBJ_FONT ? object.font : LOGFONTW{};
}

// Splits at line feeds, and with DT_WORDBREAK also at spaces where a line would grow past width;
// DT_SINGLELINE keeps the text whole. The result has at least one line: empty text gives one empty
// line, and a line feed at the end adds another.
std::vector<std::wstring> layoutLines(const std::wstring& text, UINT format, int width, const FontMetrics& metrics) {
  std::vector<std::wstring> lines;
  if (format & DT_SINGLELINE)
    return {text};
  size_t start = 0;
  for (;;) {
    size_t end = text.find(L'\n', start);
    std::wstring paragraph = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!paragraph.empty() && paragraph.back() == L'\r')
      paragraph.pop_back();
    if (!(format & DT_WORDBREAK)) {
      lines.push_back(paragraph);
    } else {
      std::wstring line;
      size_t word = 0;
      // The test is <= so that the empty word after a trailing space is still taken and that space
      // is measured too.
      while (word <= paragraph.size()) {
        size_t space = paragraph.find(L' ', word);
        std::wstring next = paragraph.substr(word, space == std::wstring::npos ? std::wstring::npos : space - word);
        std::wstring joined = line.empty() ? next : line + L" " + next;
        // In the Gui font "ab cd" measures 5 + 6 + 3 + 5 + 6 = 25, so at width 20 it becomes two
        // lines. A line breaks only if it already holds something, so a word wider than the
        // rectangle gets a line to itself and runs over the edge.
        if (!line.empty() && textWidth(metrics, joined) > width) {
          lines.push_back(line);
          line = next;
        } else {
          line = joined;
        }
        if (space == std::wstring::npos)
          break;
        word = space + 1;
      }
      lines.push_back(line);
    }
    if (end == std::wstring::npos)
      break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

}  // namespace qvwin

// Measures the laid out lines and returns their total height. The text is then recorded with the
// bitmap of a memory context or with the window; DT_CALCRECT stops before that and only resizes
// the rectangle. A negative count means that the text ends at its null character.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
  qvwin::DeviceContext context;
  if (!text || !rect || !qvwin::contextOf(dc, context))
    return 0;
  std::wstring content = count < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(count));
  qvwin::TextDraw draw{content, *rect, format, context.textColor, context.backgroundMode,
                       qvwin::fontOf(context.font)};
  qvwin::FontMetrics metrics = qvwin::metricsOf(draw.font);
  std::vector<std::wstring> lines = qvwin::layoutLines(content, format, rect->right - rect->left, metrics);
  int widest = 0;
  for (const std::wstring& line : lines)
    widest = std::max(widest, qvwin::textWidth(metrics, line));
  // Two lines of the Gui font give 2 * 13 = 26.
  int height = static_cast<int>(lines.size()) * metrics.lineHeight;
  if (format & DT_CALCRECT) {
    // Left and top stay fixed: with left at 10 and a widest line of 25, right becomes 35. The
    // wrapping above used the width the caller passed in.
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  if (context.memory)
    qvwin::withBitmap(context.bitmap, [&draw](HBITMAP__& bitmap) { bitmap.text.push_back(draw); });
  else
    qvwin::withWindow(context.window, [&draw](qvwin::WindowEntry& entry) { entry.drawn.push_back(draw); });
  return height;
}

// Measures the text as one line, so a line feed adds width and no height. A negative count is
// refused here, unlike in DrawTextW.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  qvwin::DeviceContext context;
  if (!text || !size || count < 0 || !qvwin::contextOf(dc, context))
    return FALSE;
  qvwin::FontMetrics metrics = qvwin::metricsOf(qvwin::fontOf(context.font));
  size->cx = qvwin::textWidth(metrics, std::wstring(text, static_cast<size_t>(count)));
  size->cy = metrics.lineHeight;
  return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* out) {
  qvwin::DeviceContext context;
  if (!out || !qvwin::contextOf(dc, context))
    return FALSE;
  LOGFONTW font = qvwin::fontOf(context.font);
  qvwin::FontMetrics metrics = qvwin::metricsOf(font);
  *out = TEXTMETRICW{};
  out->tmHeight = metrics.lineHeight;
  // Rounded down, with the descent taking the rest, so the two add up to the height: 13 gives 10
  // and 3.
  out->tmAscent = metrics.lineHeight * 4 / 5;
  out->tmDescent = metrics.lineHeight - out->tmAscent;
  // The mean over the 52 letters, rounded down: in the Gui font they add up to 299, which gives 5.
  out->tmAveCharWidth = qvwin::textWidth(metrics, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
  // The cell of a wide character is the widest each family has: 12 for Gui, against at most 10 in
  // its table.
  out->tmMaxCharWidth = qvwin::characterWidth(metrics, qvwin::kWideCharacters);
  // A weight of 0 leaves the choice open, so it is reported as FW_NORMAL.
  out->tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
  out->tmFirstChar = L' ';
  out->tmLastChar = 0xFFFF;
  out->tmDefaultChar = L'?';
  out->tmBreakChar = L' ';
  out->tmPitchAndFamily = font.lfPitchAndFamily;
  out->tmCharSet = font.lfCharSet;
  return TRUE;
}
