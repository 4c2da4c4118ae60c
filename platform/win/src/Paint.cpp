#include "win/Gdi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "GdiFonts.h"
#include "WindowTable.h"
#include "win/Message.h"

namespace qvwin {
namespace {

struct DeviceContext {
  HWND window;
  HGDIOBJ font = nullptr;
  COLORREF color = 0;
  int backgroundMode = OPAQUE;
};

struct GdiTable {
  std::mutex lock;
  std::map<HGDIOBJ, LOGFONTW> fonts;
  std::set<DeviceContext*> contexts;
  uintptr_t nextFont = 0x2000;
  HCURSOR cursor = nullptr;
};

GdiTable& gdi() {
  static auto* instance = new GdiTable;
  return *instance;
}

// REQUIRES: the GDI lock is held.
DeviceContext* findContext(HDC dc) {
  auto* context = reinterpret_cast<DeviceContext*>(dc);
  return gdi().contexts.count(context) ? context : nullptr;
}

HDC newContext(HWND window) {
  auto* context = new DeviceContext{window};
  std::lock_guard<std::mutex> guard(gdi().lock);
  gdi().contexts.insert(context);
  return reinterpret_cast<HDC>(context);
}

void freeContext(HDC dc) {
  std::lock_guard<std::mutex> guard(gdi().lock);
  if (DeviceContext* context = findContext(dc)) {
    gdi().contexts.erase(context);
    delete context;
  }
}

LOGFONTW fontOf(HGDIOBJ font) {
  auto it = gdi().fonts.find(font);
  return it == gdi().fonts.end() ? LOGFONTW{} : it->second;
}

struct Metrics {
  int lineHeight;
  int charWidth;
};

Metrics metricsOf(const LOGFONTW& font) {
  int height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  if (height == 0)
    height = 16;
  return {height, (height + 1) / 2};
}

std::vector<std::wstring> layoutLines(const std::wstring& text, UINT format, int width, const Metrics& metrics) {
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
      while (word <= paragraph.size()) {
        size_t space = paragraph.find(L' ', word);
        std::wstring next = paragraph.substr(word, space == std::wstring::npos ? std::wstring::npos : space - word);
        std::wstring joined = line.empty() ? next : line + L" " + next;
        if (!line.empty() && static_cast<int>(joined.size()) * metrics.charWidth > width) {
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

RECT unite(const RECT& a, const RECT& b) {
  if (a.right <= a.left || a.bottom <= a.top)
    return b;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace

HWND windowToPaint(DWORD threadId, HWND filter) {
  std::vector<HWND> candidates;
  {
    WindowTable& table = windowTable();
    std::lock_guard<std::mutex> guard(table.lock);
    for (const auto& [handle, entry] : table.windows)
      if (entry->threadId == threadId && entry->needsPaint)
        candidates.push_back(handle);
  }
  for (HWND window : candidates)
    if (IsWindowVisible(window) && (!filter || window == filter || IsChild(filter, window)))
      return window;
  return nullptr;
}

std::vector<TextDraw> paintedText(HWND window) {
  std::shared_ptr<WindowEntry> entry = findWindow(window);
  if (!entry)
    return {};
  std::lock_guard<std::mutex> guard(windowTable().lock);
  return entry->drawn;
}

}  // namespace qvwin

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font)
    return nullptr;
  qvwin::GdiTable& table = qvwin::gdi();
  std::lock_guard<std::mutex> guard(table.lock);
  auto handle = reinterpret_cast<HGDIOBJ>(table.nextFont);
  table.nextFont += 4;
  table.fonts[handle] = *font;
  return static_cast<HFONT>(handle);
}

bool qvwin::deleteFont(HGDIOBJ object) {
  GdiTable& table = gdi();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.fonts.erase(object) != 0;
}

int qvwin::fontObject(HGDIOBJ object, int size, void* out) {
  GdiTable& table = gdi();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.fonts.find(object);
  if (it == table.fonts.end())
    return 0;
  if (!out)
    return sizeof(LOGFONTW);
  if (size < static_cast<int>(sizeof(LOGFONTW)))
    return 0;
  std::memcpy(out, &it->second, sizeof(LOGFONTW));
  return sizeof(LOGFONTW);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  std::lock_guard<std::mutex> guard(qvwin::gdi().lock);
  qvwin::DeviceContext* context = qvwin::findContext(dc);
  if (!context)
    return nullptr;
  HGDIOBJ previous = context->font;
  context->font = object;
  return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  std::lock_guard<std::mutex> guard(qvwin::gdi().lock);
  qvwin::DeviceContext* context = qvwin::findContext(dc);
  if (!context)
    return 0xFFFFFFFF;
  COLORREF previous = context->color;
  context->color = color;
  return previous;
}

int SetBkMode(HDC dc, int mode) {
  std::lock_guard<std::mutex> guard(qvwin::gdi().lock);
  qvwin::DeviceContext* context = qvwin::findContext(dc);
  if (!context)
    return 0;
  int previous = context->backgroundMode;
  context->backgroundMode = mode;
  return previous;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
  if (!text || !rect)
    return 0;
  std::wstring content = count < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(count));
  qvwin::TextDraw draw{};
  HWND window;
  {
    std::lock_guard<std::mutex> guard(qvwin::gdi().lock);
    qvwin::DeviceContext* context = qvwin::findContext(dc);
    if (!context)
      return 0;
    window = context->window;
    draw = qvwin::TextDraw{content, *rect, format, context->color, context->backgroundMode,
                           qvwin::fontOf(context->font)};
  }
  qvwin::Metrics metrics = qvwin::metricsOf(draw.font);
  std::vector<std::wstring> lines =
      qvwin::layoutLines(content, format, rect->right - rect->left, metrics);
  size_t widest = 0;
  for (const std::wstring& line : lines)
    widest = std::max(widest, line.size());
  int height = static_cast<int>(lines.size()) * metrics.lineHeight;
  if (format & DT_CALCRECT) {
    rect->right = rect->left + static_cast<LONG>(widest) * metrics.charWidth;
    rect->bottom = rect->top + height;
    return height;
  }
  if (std::shared_ptr<qvwin::WindowEntry> entry = qvwin::findWindow(window)) {
    std::lock_guard<std::mutex> guard(qvwin::windowTable().lock);
    entry->drawn.push_back(draw);
  }
  return height;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  std::shared_ptr<qvwin::WindowEntry> entry = qvwin::findWindow(window);
  if (!entry || !paint)
    return nullptr;
  {
    std::lock_guard<std::mutex> guard(qvwin::windowTable().lock);
    *paint = PAINTSTRUCT{};
    paint->rcPaint = entry->update;
    paint->fErase = entry->erase;
    entry->needsPaint = false;
    entry->erase = false;
    entry->update = RECT{};
    entry->drawn.clear();
  }
  paint->hdc = qvwin::newContext(window);
  return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint)
    qvwin::freeContext(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND window) {
  return qvwin::newContext(window);
}

int ReleaseDC(HWND, HDC dc) {
  qvwin::freeContext(dc);
  return 1;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  std::shared_ptr<qvwin::WindowEntry> entry = qvwin::findWindow(window);
  if (!entry)
    return FALSE;
  std::lock_guard<std::mutex> guard(qvwin::windowTable().lock);
  RECT client{0, 0, entry->rect.right - entry->rect.left, entry->rect.bottom - entry->rect.top};
  entry->update = qvwin::unite(entry->update, rect ? *rect : client);
  entry->needsPaint = true;
  entry->erase = entry->erase || erase;
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  std::shared_ptr<qvwin::WindowEntry> entry = qvwin::findWindow(window);
  if (!entry)
    return FALSE;
  bool needsPaint;
  {
    std::lock_guard<std::mutex> guard(qvwin::windowTable().lock);
    needsPaint = entry->needsPaint;
  }
  if (needsPaint && IsWindowVisible(window))
    SendMessageW(window, WM_PAINT, 0, 0);
  return TRUE;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  auto id = reinterpret_cast<uintptr_t>(name);
  if (instance || id > 0xFFFF)
    return nullptr;
  return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> guard(qvwin::gdi().lock);
  HCURSOR previous = qvwin::gdi().cursor;
  qvwin::gdi().cursor = cursor;
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> guard(qvwin::gdi().lock);
  return qvwin::gdi().cursor;
}
