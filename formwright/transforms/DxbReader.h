// Reads a DXB 1.0 file (a binary drawing exchange of lines, points,
// circles, arcs, traces, solids, 3D faces and polylines) into entities of
// the current space. The file is outside input: a record that does not fit
// in the file, or whose numbers are not finite, ends the reading as an
// unknown record type does.
#pragma once
#include <cstdint>

#include "host/ResBuf.h"
#include "oda/CmColor.h"
#include "oda/GePoint3d.h"
#include "oda/OdString.h"
#include "win/Types.h"

class CDxbReader {
public:
  // Saves CLAYER and CECOLOR, which the destructor puts back.
  CDxbReader();
  ~CDxbReader();
  CDxbReader(const CDxbReader&) = delete;
  CDxbReader& operator=(const CDxbReader&) = delete;

  // Maps the file read only: false when it can't be opened or mapped, is
  // shorter than 20 bytes or lacks the DXB header.
  bool open(const wchar_t* path);
  // True when the end record was reached; false when the reading stopped
  // earlier (an unknown record type, a record that does not fit, a number
  // that is not finite). Entities made before a stop stay.
  bool read();
  void close();

private:
  class Cursor;
  // Handles the record of the type whose data the cursor stands on: false
  // when the reading must end.
  bool readRecord(uint8_t type, Cursor& data);
  bool setNumberMode(uint16_t mode);
  bool makePoint(Cursor& data);
  bool makeLine(Cursor& data, bool continued);
  bool makeCircle(Cursor& data, bool arc);
  bool makeCornered(Cursor& data, const wchar_t* type, bool continued);
  bool make3dFace(Cursor& data);
  void startPolyline(int16_t closed);
  bool addVertex(Cursor& data);
  void endPolyline();
  void appendPendingVertex();
  bool setColor(uint16_t color);

  // A coordinate of the file as a UCS point (z 0).
  OdGePoint3d placed(double x, double y) const;
  OdGePoint3d toWorld(const OdGePoint3d& ucs) const;
  OdGePoint3d toEntity(const OdGePoint3d& ucs) const;
  // Hands the list to the host's entity maker and releases it; false when
  // there was no list.
  static bool makeEntity(resbuf* list);

  int16_t m_numberMode = 0;
  double m_activeScale = 1.0;
  double m_scaleFactor = 1.0;
  double m_baseX = 0, m_baseY = 0;
  const uint8_t* m_fileView = nullptr;
  HANDLE m_fileHandle;
  HANDLE m_mappingHandle = nullptr;
  uint32_t m_fileSize = 0;
  OdCmColor m_savedColor;
  OdString m_savedLayer;
  resbuf* m_polylineList = nullptr;
  int32_t m_firstVertexPending = 0;
  double m_startWidth = 0, m_endWidth = 0;
  double m_bulge = 0;
  double m_constantWidth = 0;
  int32_t m_vertexCount = 0;
  uint16_t m_numberSize = 2;
  uint16_t m_wideSize = 4;
  OdGePoint3d m_lastPoint;
  OdGePoint3d m_continuationCorner;
  OdGeVector3d m_normal;
};
