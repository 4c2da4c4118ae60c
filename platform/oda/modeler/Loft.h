// Lofting: the modeller's side that lofted solids and surfaces share.
#pragma once
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <vector>

#include "oda/DbLoftOptions.h"

namespace qvoda {

// One cross section as the modeller takes it: a wire, or a vertex for a
// point.
struct LoftSection {
  TopoDS_Wire wire;
  TopoDS_Vertex vertex;
  bool closed = false;
  bool planar = true;
  bool isPoint() const { return !vertex.IsNull(); }
};

// The curves checked and turned into the modeller's sections, guides and
// spine: eOk, or eInvalidInput for what checkLoftCurves refuses. solid
// asks for closed sections only.
struct LoftInput {
  std::vector<LoftSection> sections;
  std::vector<TopoDS_Wire> guides;
  TopoDS_Wire path;
  bool allOpen = false;
  bool allClosed = false;
  bool allPlanar = false;
};
OdResult loftInputOf(const OdArray<OdDbEntity*>& crossSections, const OdArray<OdDbEntity*>& guides,
                     OdDbEntity* path, LoftInput& input);

// The lofted shape (a solid when asked, else a shell), made through the
// modeller's guard: eOk with made set, else eInvalidInput (a closed loft
// of fewer than three sections, open sections for a solid, open and
// closed mixed) or eGeneralModelingFailure with made untouched.
OdResult loftShape(const LoftInput& input, const OdDbLoftOptions& options, bool solid, TopoDS_Shape& made);

}  // namespace qvoda
