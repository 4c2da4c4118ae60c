// A surface of one face whose geometry is a NURBS surface.
#pragma once
#include "oda/DbSurface.h"

class QVODA_API OdDbNurbSurface : public OdDbSurface {
  ODRX_DECLARE_MEMBERS(OdDbNurbSurface);

public:
  // The degrees and control-point counts in u and v; false for an empty
  // surface.
  bool getDegrees(int& uDegree, int& vDegree) const;
  bool getNumberOfControlPoints(int& uCount, int& vCount) const;
};
