// One face of a polyface mesh: up to four vertex indices counted from 1
// (0 for none; negative for an invisible edge from that vertex).
#pragma once
#include "oda/DbVertex.h"

class QVODA_API OdDbFaceRecord : public OdDbVertex {
  ODRX_DECLARE_MEMBERS(OdDbFaceRecord);

public:
  OdDbFaceRecord() = default;
  OdDbFaceRecord(int16_t v0, int16_t v1, int16_t v2, int16_t v3) : m_indices{v0, v1, v2, v3} {}
  // eInvalidInput outside 0 to 3.
  OdResult getVertexAt(int faceIndex, int16_t& vertexIndex) const;
  OdResult setVertexAt(int faceIndex, int16_t vertexIndex);

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  int16_t m_indices[4] = {0, 0, 0, 0};
};
