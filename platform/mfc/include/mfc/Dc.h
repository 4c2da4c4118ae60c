// Device contexts (see win/Gdi.h: they record what they draw).
#pragma once
#include <string>

#include "mfc/GdiObjects.h"
#include "mfc/Wnd.h"
#include "win/Icon.h"

// Wraps a device context handle without owning it: the destructor releases nothing, so whoever
// obtained the handle gives it back, as the two derived classes do.
class QVMFC_API CDC {
public:
  CDC() = default;
  explicit CDC(HDC dc) : m_hDC(dc) {}
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int DrawText(const std::wstring& text, RECT* rect, UINT format) {
    return ::DrawTextW(m_hDC, text.c_str(), static_cast<int>(text.size()), rect, format);
  }
  // The object must not be null; the result is the handle selected before, which callers keep to
  // select again afterwards.
  HGDIOBJ SelectObject(CGdiObject* object) { return ::SelectObject(m_hDC, object->GetSafeHandle()); }
  void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, *brush); }
  // Fills with a solid colour.
  void FillSolidRect(const RECT* rect, COLORREF color) {
    // The brush lives for this call alone; it is passed to FillRect, not selected, so it can be
    // deleted at once.
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
  }
  bool GetTextMetrics(TEXTMETRICW* metrics) { return ::GetTextMetricsW(m_hDC, metrics); }
  bool DrawIcon(int x, int y, HICON icon, int width, int height) {
    return ::DrawIconEx(m_hDC, x, y, icon, width, height, 0, nullptr, DI_NORMAL);
  }

  HDC m_hDC = nullptr;
};

// Paints the window for its life (BeginPaint to EndPaint).
class QVMFC_API CPaintDC : public CDC {
public:
  // EndPaint needs the same window and m_ps that BeginPaint filled, so both are kept until
  // destruction.
  explicit CPaintDC(CWnd* window) : m_hWnd(window->GetSafeHwnd()) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }
  ~CPaintDC() override { ::EndPaint(m_hWnd, &m_ps); }

  PAINTSTRUCT m_ps{};

private:
  HWND m_hWnd;
};

// Draws on the window outside a paint (GetDC to ReleaseDC).
class QVMFC_API CClientDC : public CDC {
public:
  explicit CClientDC(CWnd* window) : m_hWnd(window->GetSafeHwnd()) { m_hDC = ::GetDC(m_hWnd); }
  // Releases whatever m_hDC holds by then, so the public handle must not be replaced meanwhile.
  ~CClientDC() override { ::ReleaseDC(m_hWnd, m_hDC); }

private:
  HWND m_hWnd;
};
