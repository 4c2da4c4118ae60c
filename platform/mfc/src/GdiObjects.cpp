#include "mfc/GdiObjects.h"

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

bool CFont::CreateFontIndirect(const LOGFONTW* font) {
  return Attach(::CreateFontIndirectW(font));
}
