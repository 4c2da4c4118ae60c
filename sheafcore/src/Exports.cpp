/*
 * Entry points that create and destroy the drawing object, save a drawing under another file
 * version, and turn a drawing file's thumbnail data into a bitmap.
 */
#include <new>

#include "Dwx.h"
#include "Thumbnail.h"
#include "zor/memory.h"

IDwx* IDwx::create() {
  return new (std::nothrow) CDwx;
}

void IDwx::destroy(IDwx* dwx) {
  delete static_cast<CDwx*>(dwx);
}

bool qvDwxExport(const wchar_t* source, const wchar_t* target, OdDb::DwgVersion version) {
  if (!source || !target)
    return false;
  CDwx dwx;
  if (dwx.load(L"", source) != kDwxDone)
    return false;
  return dwx.database(false)->saveAs(OdString(target), version, true) == eOk;
}

HBITMAP qvDwxThumbnail(const wchar_t* path) {
  uint32_t size = 0;
  uint8_t* bytes = path ? gDrawingFileThumbnail(path, &size) : nullptr;
  if (!bytes)
    return nullptr;
  // Empty data gives a null bitmap, but the buffer is still freed below.
  HBITMAP bitmap = size ? dwxBitmapFromDib(bytes, size) : nullptr;
  gFree(bytes);
  return bitmap;
}
