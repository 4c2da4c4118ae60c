/*
 * Wraps GDI handles so that one object holds at most one handle. The create and load methods pass
 * the new handle through Attach, which fails on null or when a handle is already held, so call
 * DeleteObject before creating again.
 */
#include "mfc/GdiObjects.h"

#include "mfc/App.h"
#include "win/Resource.h"

bool CGdiObject::Attach(HGDIOBJ object) {
  if (m_hObject || !object)
    return false;
  m_hObject = object;
  return true;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  return object;
}

// Detach clears the member before the handle is destroyed, so a second call finds nothing and
// returns false.
bool CGdiObject::DeleteObject() {
  if (!m_hObject)
    return false;
  ::DeleteObject(Detach());
  return true;
}

bool CBrush::CreateSolidBrush(COLORREF color) {
  return Attach(::CreateSolidBrush(color));
}

bool CBitmap::CreateCompatibleBitmap(HDC dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc, width, height));
}

bool CBitmap::LoadBitmap(UINT id) {
  // The search covers the extension modules too, and an id found nowhere gives false.
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_BITMAP);
  return module && Attach(::LoadBitmapW(module, MAKEINTRESOURCEW(id)));
}

bool CPen::CreatePen(int style, int width, COLORREF color) {
  return Attach(::CreatePen(style, width, color));
}

bool CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  return Attach(::CreateRectRgn(left, top, right, bottom));
}

bool CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
  return Attach(::CreateEllipticRgn(left, top, right, bottom));
}

// The result replaces the region this object already holds, so one must have been created here
// first. The return value is GDI's region kind, or ERROR.
int CRgn::CombineRgn(const CRgn* first, const CRgn* second, int mode) {
  return ::CombineRgn(*this, first ? static_cast<HRGN>(*first) : nullptr, second ? static_cast<HRGN>(*second) : nullptr,
                      mode);
}

bool CRgn::PtInRegion(POINT point) const {
  return ::PtInRegion(*this, point.x, point.y);
}

bool CFont::CreateFontIndirect(const LOGFONTW* font) {
  return Attach(::CreateFontIndirectW(font));
}
