// GDI objects owned by MFC objects: a brush, a bitmap or a font that the
// object deletes with itself.
#pragma once
#include "mfc/Export.h"
#include "win/Gdi.h"
#include "win/Window.h"

class QVMFC_API CGdiObject {
public:
  CGdiObject() = default;
  virtual ~CGdiObject() { DeleteObject(); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  bool Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  // Deletes the object held; false when there is none.
  bool DeleteObject();

  HGDIOBJ m_hObject = nullptr;
};

class QVMFC_API CBrush : public CGdiObject {
public:
  bool CreateSolidBrush(COLORREF color);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class QVMFC_API CBitmap : public CGdiObject {
public:
  bool CreateCompatibleBitmap(HDC dc, int width, int height);
  // The "BITMAP" resource of that id (AfxFindResourceHandle).
  bool LoadBitmap(UINT id);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class QVMFC_API CPen : public CGdiObject {
public:
  bool CreatePen(int style, int width, COLORREF color);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class QVMFC_API CRgn : public CGdiObject {
public:
  bool CreateRectRgn(int left, int top, int right, int bottom);
  bool CreateEllipticRgn(int left, int top, int right, int bottom);
  // The region must exist; 0 (ERROR) when a handle is no region.
  int CombineRgn(const CRgn* first, const CRgn* second, int mode);
  bool PtInRegion(POINT point) const;
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

class QVMFC_API CFont : public CGdiObject {
public:
  bool CreateFontIndirect(const LOGFONTW* font);
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};
