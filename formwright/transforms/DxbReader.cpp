/*
 * Turns the bytes of a mapped DXB file into drawing entities, one record at a time. open() maps
 * the file and checks its header, read() walks the records and sizes them from the type byte and
 * the current number mode, and readRecord() hands the data to a maker through a Cursor. Scale,
 * base, width, bulge, mode and colour records change state that later records are read with, so
 * file order matters. Makers build a result-buffer list for the host; a polyline's list grows over
 * several records until its end record. open() must succeed before read().
 */
#include "transforms/DxbReader.h"

#include <cmath>
#include <cstring>

#include "host/EntMake.h"
#include "host/Ucs.h"
#include "oda/DbDatabase.h"
#include "sharedkit/tvutads.h"
#include "win/File.h"
#include "win/FileMapping.h"
#include "win/Handle.h"

namespace {

// All 19 bytes count, the closing zero included: open() compares them and read() starts at offset
// 19.
const char kHeader[19] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ', 'D', 'X', 'B', ' ', '1', '.', '0', 13, 10, 26, 0};
const double kPi = 3.141592653589793;

// Needed even after the raw numbers passed their check, because scaling and adding the base can
// overflow to infinity.
bool finitePoint(const OdGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Gives the variable-argument list builder a plain double array to point at. The temporary lives
// until the end of the full expression, so the pointer holds during the call.
struct ListPoint {
  double xyz[3];
  explicit ListPoint(const OdGePoint3d& p) : xyz{p.x, p.y, p.z} {}
  explicit ListPoint(const OdGeVector3d& v) : xyz{v.x, v.y, v.z} {}
};

OdDbDatabase* workingDatabase() {
  return oddbHostApplicationServices()->workingDatabase();
}

}  // namespace

// Reads the items of one record's data, which the reader checked to lie
// inside the file; any number read that is not finite marks the record bad.
class CDxbReader::Cursor {
public:
  // The cursor keeps a reference to the reader, so item widths follow the number mode in force
  // when the record is read.
  Cursor(const uint8_t* at, const CDxbReader& reader) : m_at(at), m_reader(reader) {}

  // A coordinate, 2 bytes in integer mode and 8 otherwise. An integer can't be infinite, so the
  // floating-point branch alone is checked.
  double n() {
    if (m_reader.m_numberSize == 2)
      return take<int16_t>();
    return checked(take<double>());
  }
  // An angle or bulge as the file holds it: the raw integer in integer mode.
  double a() {
    if (m_reader.m_wideSize == 4)
      return take<int32_t>();
    return checked(take<double>());
  }
  uint16_t w() { return take<uint16_t>(); }
  double f() { return checked(take<double>()); }
  bool good() const { return m_good; }

private:
  // Has no bounds check of its own: the sizes in read()'s switch must match what the makers take.
  // The copy through memcpy is there because items follow a one-byte type and are often unaligned.
  template <class T>
  T take() {
    T value;
    std::memcpy(&value, m_at, sizeof value);  // little-endian, as the file is
    m_at += sizeof value;
    return value;
  }
  // The bad mark is sticky and the value is still returned, so a maker can read its whole record
  // first and ask good() once before making anything.
  double checked(double value) {
    m_good = m_good && std::isfinite(value);
    return value;
  }

  const uint8_t* m_at;
  const CDxbReader& m_reader;
  bool m_good = true;
};

CDxbReader::CDxbReader() : m_fileHandle(INVALID_HANDLE_VALUE) {
  // Layer "0" exists in every drawing, so the destructor has a valid name to put back even when
  // CLAYER can't be read.
  if (tvutads::getVar(L"CLAYER", m_savedLayer) != RTNORM)
    m_savedLayer = L"0";
  if (OdDbDatabase* database = workingDatabase())
    m_savedColor = database->cecolor();
  // Taken once, from the UCS in force at construction. Entity coordinates and extrusion directions
  // depend on it, so the UCS must stay the same while the reader is in use.
  m_normal = ucsXDir().crossProduct(ucsYDir()).normal();
}

CDxbReader::~CDxbReader() {
  close();
  if (OdDbDatabase* database = workingDatabase())
    database->setCecolor(m_savedColor);
  tvutads::setVar(L"CLAYER", m_savedLayer);
}

// Starts by closing what an earlier call left. On failure the handles opened so far stay in the
// members, where close() or the destructor releases them.
bool CDxbReader::open(const wchar_t* path) {
  close();
  // A share mode of 0 keeps others from opening the file while it is held, so its contents stay as
  // they were checked.
  m_fileHandle = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (m_fileHandle == INVALID_HANDLE_VALUE)
    return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(m_fileHandle, &high);
  // Twenty bytes are the header and one type byte, which lets read() look at offset 19. A nonzero
  // high part means 4 GB or more, beyond the 32-bit m_fileSize.
  if (size == INVALID_FILE_SIZE || high != 0 || size < 20)
    return false;
  m_fileSize = size;
  m_mappingHandle = CreateFileMappingW(m_fileHandle, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!m_mappingHandle)
    return false;
  m_fileView = static_cast<const uint8_t*>(MapViewOfFile(m_mappingHandle, FILE_MAP_READ, 0, 0, 0));
  return m_fileView && std::memcmp(m_fileView, kHeader, sizeof kHeader) == 0;
}

// Releases in the reverse order of open() and resets each member, so a second call finds nothing
// left to release. An unfinished polyline is dropped without becoming an entity.
void CDxbReader::close() {
  if (m_fileView)
    UnmapViewOfFile(m_fileView);
  m_fileView = nullptr;
  if (m_mappingHandle)
    CloseHandle(m_mappingHandle);
  m_mappingHandle = nullptr;
  if (m_fileHandle != INVALID_HANDLE_VALUE)
    CloseHandle(m_fileHandle);
  m_fileHandle = INVALID_HANDLE_VALUE;
  m_fileSize = 0;
  odutRelRb(m_polylineList);
  m_polylineList = nullptr;
}

bool CDxbReader::read() {
  if (!m_fileView)
    return false;
  // The offset is 64 bits wide so that adding a record's size can't wrap past the check against
  // the 32-bit file size.
  uint64_t at = sizeof kHeader;
  while (at < m_fileSize) {
    const uint8_t type = m_fileView[at];
    if (type == 0)
      return true;
    // Fetched again for every record, since a type 135 record may have just changed both widths.
    const uint64_t n = m_numberSize, a = m_wideSize;
    uint64_t size = 0;
    // Data bytes after the type byte. An arc (8) takes three numbers and two angles: 3 * 2 + 2 * 4
    // = 14 bytes in integer mode, 3 * 8 + 2 * 8 = 40 otherwise. A new type needs its size here and
    // a matching case in readRecord().
    switch (type) {
      case 1: case 131: size = 4 * n; break;
      case 2: case 20: case 130: case 132: case 134: size = 2 * n; break;
      case 3: case 137: size = 3 * n; break;
      case 8: size = 3 * n + 2 * a; break;
      case 9: case 11: size = 8 * n; break;
      case 17: size = 0; break;
      case 19: case 135: case 136: size = 2; break;
      case 22: size = 12 * n; break;
      case 128: size = 8; break;
      case 133: size = a; break;
      case 129: {
        // The name runs to a zero byte, which must come before the last byte.
        const void* end = std::memchr(m_fileView + at + 1, 0, m_fileSize - at - 1);
        if (!end || static_cast<const uint8_t*>(end) - m_fileView >= static_cast<ptrdiff_t>(m_fileSize) - 1)
          return false;
        // The length varies, so the offset moves here and skips the common step below. As the zero
        // byte is not the file's last, the next type byte still exists.
        at = static_cast<const uint8_t*>(end) - m_fileView + 1;
        continue;
      }
      default: return false;
    }
    // The record's data and one byte more must lie inside the file.
    if (at + 1 + size >= m_fileSize)
      return false;
    Cursor data(m_fileView + at + 1, *this);
    if (!readRecord(type, data))
      return false;
    // Keeps the offset below m_fileSize. A line at offset 19 in integer mode moves it to 19 + 1 +
    // 8 = 28, which the check allowed only in a file of at least 29 bytes.
    at += 1 + size;
  }
  return false;
}

// Records that draw go to a maker, the others change the state for the records after them. The
// cursor must stand on data whose full size read() has already checked.
bool CDxbReader::readRecord(uint8_t type, Cursor& data) {
  switch (type) {
    case 1: return makeLine(data, false);
    case 2: return makePoint(data);
    case 3: return makeCircle(data, false);
    case 8: return makeCircle(data, true);
    case 9: return makeCornered(data, L"TRACE", false);
    case 11: return makeCornered(data, L"SOLID", false);
    case 17: endPolyline(); return true;
    case 19: startPolyline(static_cast<int16_t>(data.w())); return true;
    case 20: return addVertex(data);
    case 22: return make3dFace(data);
    case 128: {
      const double scale = data.f();
      if (!data.good())
        return false;
      // Takes effect at once in either number mode; m_scaleFactor also keeps it for a later switch
      // back to integers.
      m_scaleFactor = m_activeScale = scale;
      return true;
    }
    case 130: return makeLine(data, true);
    case 131: return makeCornered(data, L"TRACE", true);
    case 132: {
      const double x = data.n(), y = data.n();
      // The base is scaled when it is read, so a later scale record does not move it. With scale
      // 0.5 a base x of 10 is kept as 5, and a coordinate of 4 then lands at 4 * 0.5 + 5 = 7.
      m_baseX = x * m_activeScale;
      m_baseY = y * m_activeScale;
      return data.good() && std::isfinite(m_baseX) && std::isfinite(m_baseY);
    }
    case 133: {
      const double raw = data.a();
      // The factor is 1/65536: a raw 65536 becomes bulge 1, a half circle, and -32768 becomes
      // -0.5.
      m_bulge = m_wideSize == 4 ? raw * 0.0000152587890625 : raw;
      return data.good();
    }
    case 134: {
      const double first = data.n() * m_activeScale, second = data.n() * m_activeScale;
      if (!data.good() || !std::isfinite(first) || !std::isfinite(second))
        return false;
      // Before the first vertex the record sets one width for the whole polyline and its second
      // number is unused. After it, the two numbers are the start and end widths of the segment
      // leaving the latest vertex.
      if (m_firstVertexPending == 1) {
        m_constantWidth = first;
      } else {
        m_startWidth = first;
        m_endWidth = second;
      }
      return true;
    }
    case 135: return setNumberMode(data.w());
    case 136: return setColor(data.w());
    default: return true;  // 137: three numbers nobody reads
  }
}

// Mode 0 means 2-byte numbers, 4-byte angles and the file's scale. Other modes mean doubles
// throughout, taken at scale 1 until a scale record says otherwise.
bool CDxbReader::setNumberMode(uint16_t mode) {
  m_numberMode = static_cast<int16_t>(mode);
  if (mode == 0) {
    m_numberSize = 2;
    m_wideSize = 4;
    m_activeScale = m_scaleFactor;
  } else {
    m_numberSize = 8;
    m_wideSize = 8;
    m_activeScale = 1.0;
  }
  return true;
}

bool CDxbReader::setColor(uint16_t color) {
  // Colour indexes run from 0 (ByBlock) to 256 (ByLayer). A larger one is ignored and the reading
  // goes on.
  if (color > 256)
    return true;
  if (OdDbDatabase* database = workingDatabase()) {
    OdCmColor current;
    current.setColorIndex(static_cast<int16_t>(color));
    // The entity lists carry no colour group, so new entities take the current colour. That is why
    // a colour record changes CECOLOR and the destructor puts it back.
    database->setCecolor(current);
  }
  return true;
}

OdGePoint3d CDxbReader::placed(double x, double y) const {
  return {x * m_activeScale + m_baseX, y * m_activeScale + m_baseY, 0};
}

// For entities whose points are stored in world coordinates: POINT, LINE and 3DFACE.
OdGePoint3d CDxbReader::toWorld(const OdGePoint3d& ucs) const {
  qv_point from = {ucs.x, ucs.y, ucs.z}, to;
  qvdbUcs2Wcs(from, to, false);
  return {to[0], to[1], to[2]};
}

// For planar entities, whose points are stored in the coordinate system of their extrusion
// direction: CIRCLE, ARC, TRACE, SOLID and LWPOLYLINE. The lists must carry the same m_normal in
// group 210, or the points would be placed in another plane.
OdGePoint3d CDxbReader::toEntity(const OdGePoint3d& ucs) const {
  qv_point from = {ucs.x, ucs.y, ucs.z}, to, normal = {m_normal.x, m_normal.y, m_normal.z};
  qvdbUcs2Ecs(from, to, normal, false);
  return {to[0], to[1], to[2]};
}

bool CDxbReader::makeEntity(resbuf* list) {
  if (!list)
    return false;
  qvdbEntMake(list);
  odutRelRb(list);
  return true;
}

bool CDxbReader::makePoint(Cursor& data) {
  // Separate declarators run from left to right. Two n() calls as arguments of one function could
  // run in either order and swap x and y.
  const double x = data.n(), y = data.n();
  const OdGePoint3d at = toWorld(placed(x, y));
  if (!data.good() || !finitePoint(at))
    return false;
  makeEntity(odutBuildList(RTDXF0, L"POINT", 10, ListPoint(at).xyz, 50, 0.0, 210, ListPoint(m_normal).xyz, 0));
  return true;
}

// A continued record holds just an end point and starts at m_lastPoint, where the line before it
// ended.
bool CDxbReader::makeLine(Cursor& data, bool continued) {
  OdGePoint3d start = m_lastPoint;
  if (!continued) {
    const double x = data.n(), y = data.n();
    start = toWorld(placed(x, y));
  }
  const double x = data.n(), y = data.n();
  const OdGePoint3d end = toWorld(placed(x, y));
  if (!data.good() || !finitePoint(start) || !finitePoint(end))
    return false;
  if (makeEntity(odutBuildList(RTDXF0, L"LINE", 10, ListPoint(start).xyz, 11, ListPoint(end).xyz, 210,
                               ListPoint(m_normal).xyz, 0)))
    m_lastPoint = end;
  return true;
}

bool CDxbReader::makeCircle(Cursor& data, bool arc) {
  const double x = data.n(), y = data.n(), r = data.n();
  const OdGePoint3d center = toEntity(placed(x, y));
  const double radius = r * m_activeScale;
  double start = 0, end = 0;
  if (arc) {
    const double first = data.a(), second = data.a();
    // Integer angles are millionths of a degree, and the list wants radians: a raw 90000000
    // becomes 90, then about 1.5708.
    const double divisor = m_wideSize == 4 ? 1000000.0 : 1.0;
    start = first / divisor * kPi / 180.0;
    end = second / divisor * kPi / 180.0;
  }
  if (!data.good() || !finitePoint(center) || !std::isfinite(radius) || !std::isfinite(start) ||
      !std::isfinite(end))
    return false;
  if (arc)
    makeEntity(odutBuildList(RTDXF0, L"ARC", 10, ListPoint(center).xyz, 40, radius, 50, start, 51, end, 210,
                             ListPoint(m_normal).xyz, 0));
  else
    makeEntity(odutBuildList(RTDXF0, L"CIRCLE", 10, ListPoint(center).xyz, 40, radius, 210,
                             ListPoint(m_normal).xyz, 0));
  return true;
}

bool CDxbReader::makeCornered(Cursor& data, const wchar_t* type, bool continued) {
  // The first two corners are preset for a continued trace, which reads only corners 2 and 3.
  // Otherwise the loop overwrites all four.
  OdGePoint3d corners[4] = {m_lastPoint, m_continuationCorner};
  for (int i = continued ? 2 : 0; i < 4; ++i) {
    const double x = data.n(), y = data.n();
    corners[i] = toEntity(placed(x, y));
  }
  if (!data.good())
    return false;
  for (const OdGePoint3d& corner : corners)
    if (!finitePoint(corner))
      return false;
  if (makeEntity(odutBuildList(RTDXF0, type, 10, ListPoint(corners[0]).xyz, 11, ListPoint(corners[1]).xyz, 12,
                               ListPoint(corners[2]).xyz, 13, ListPoint(corners[3]).xyz, 210,
                               ListPoint(m_normal).xyz, 0))) {
    // The last two corners become the first edge of a continued trace, so the pieces join without
    // a gap.
    m_lastPoint = corners[2];
    m_continuationCorner = corners[3];
  }
  return true;
}

bool CDxbReader::make3dFace(Cursor& data) {
  OdGePoint3d corners[4];
  for (OdGePoint3d& corner : corners) {
    const double x = data.n(), y = data.n(), z = data.n();
    OdGePoint3d ucs = placed(x, y);
    // Height is scaled like x and y but has no base offset, and placed() would leave it at 0.
    ucs.z = z * m_activeScale;
    corner = toWorld(ucs);
    if (!finitePoint(corner))
      return false;
  }
  if (!data.good())
    return false;
  makeEntity(odutBuildList(RTDXF0, L"3DFACE", 10, ListPoint(corners[0]).xyz, 11, ListPoint(corners[1]).xyz, 12,
                           ListPoint(corners[2]).xyz, 13, ListPoint(corners[3]).xyz, 70, 0, 0));
  return true;
}

// Drops a polyline that never got its end record, then clears widths, bulge and count so that
// nothing carries over from it.
void CDxbReader::startPolyline(int16_t closed) {
  odutRelRb(m_polylineList);
  m_firstVertexPending = 1;
  m_startWidth = m_endWidth = m_bulge = m_constantWidth = 0;
  m_vertexCount = 0;
  // The vertex count in group 90 isn't known yet; endPolyline() fills it in.
  m_polylineList =
      odutBuildList(RTDXF0, L"LWPOLYLINE", 90, int32_t{0}, 70, static_cast<int>(closed), 210, ListPoint(m_normal).xyz, 0);
}

// Writes the vertex held in m_lastPoint with the widths and bulge now in force. The list must not
// be null, which both callers check first.
void CDxbReader::appendPendingVertex() {
  resbuf* tail = m_polylineList;
  while (tail->rbnext)
    tail = tail->rbnext;
  tail->rbnext = odutBuildList(10, ListPoint(m_lastPoint).xyz, 40, m_startWidth, 41, m_endWidth, 42, m_bulge, 0);
}

// Vertices are written one step late, because the widths and bulge of a segment arrive after its
// start vertex. For A, B, C: A is only held, B writes A, C writes B, and endPolyline() writes C.
bool CDxbReader::addVertex(Cursor& data) {
  const double x = data.n(), y = data.n();
  const OdGePoint3d vertex = toEntity(placed(x, y));
  if (!data.good() || !finitePoint(vertex))
    return false;
  ++m_vertexCount;
  if (m_firstVertexPending == 1) {
    m_firstVertexPending = 0;
  } else if (m_polylineList) {
    appendPendingVertex();
    // A bulge belongs to one segment, so it returns to straight. The widths stay until another
    // width record.
    m_bulge = 0;
  }
  m_lastPoint = vertex;
  return true;
}

// Writes the vertex still held, completes the list and makes the entity. An end record without an
// open polyline does nothing.
void CDxbReader::endPolyline() {
  if (!m_polylineList)
    return;
  appendPendingVertex();
  if (m_constantWidth != 0) {
    resbuf* tail = m_polylineList;
    while (tail->rbnext)
      tail = tail->rbnext;
    tail->rbnext = odutBuildList(43, m_constantWidth, 0);
  }
  for (resbuf* item = m_polylineList; item; item = item->rbnext)
    if (item->restype == 90)
      item->resval.rlong = m_vertexCount;
  makeEntity(m_polylineList);
  // makeEntity() has released the list, so the pointer must go, or close() would release it a
  // second time.
  m_polylineList = nullptr;
}
