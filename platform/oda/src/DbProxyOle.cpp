// Proxy entities and OLE frames.
#include <cwchar>

#include "Builtin.h"
#include "oda/DbOle2Frame.h"
#include "oda/DbProxyEntity.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbProxyEntity, OdDbEntity, odNewBuiltin<OdDbProxyEntity>, L"AcDbProxyEntity",
                           L"ACAD_PROXY_ENTITY")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbOle2Frame, OdDbEntity, odNewBuiltin<OdDbOle2Frame>, L"AcDbOle2Frame", L"OLE2FRAME")

OdResult OdDbProxyEntity::getReferences(std::vector<OdDbObjectId>& ids, std::vector<int32_t>& types) const {
  // Both lists of the caller are replaced, not added to.
  ids = m_referenceIds;
  types = m_referenceTypes;
  return eOk;
}

ODDB_DEFINE_FILING(OdDbProxyEntity, OdDbEntity, ODDB_PROXY_FIELDS)

namespace {
// Fails only for a missing buffer or a size below 1. Text that is too long is cut and still counts
// as success: "Sheet" into a buffer of 4 gives "She".
bool copyInto(const OdString& text, wchar_t* buffer, int size) {
  if (!buffer || size <= 0)
    return false;
  std::wcsncpy(buffer, text.c_str(), static_cast<size_t>(size) - 1);
  // wcsncpy writes no terminator when the text fills the space it was given, so the last place is
  // always set by hand.
  buffer[size - 1] = L'\0';
  return true;
}
}  // namespace

bool OdDbOle2Frame::getUserType(wchar_t* buffer, int size) const {
  return copyInto(m_userType, buffer, size);
}

bool OdDbOle2Frame::getLinkName(wchar_t* buffer, int size) const {
  return copyInto(m_linkName, buffer, size);
}

bool OdDbOle2Frame::getLinkPath(wchar_t* buffer, int size) const {
  return copyInto(m_linkPath, buffer, size);
}

void OdDbOle2Frame::position(RECT& rect) const {
  // The braces fill the rectangle in its member order: left, top, right, bottom.
  rect = {m_frameLeft, m_frameTop, m_frameRight, m_frameBottom};
}

void OdDbOle2Frame::setPosition(const RECT& rect) {
  // Comes before the four edges change, so a frame that is not open for write throws with its old
  // position whole.
  assertWriteEnabled();
  m_frameLeft = rect.left;
  m_frameTop = rect.top;
  m_frameRight = rect.right;
  m_frameBottom = rect.bottom;
}

ODDB_DEFINE_FILING(OdDbOle2Frame, OdDbEntity, ODDB_OLE2FRAME_FIELDS)
