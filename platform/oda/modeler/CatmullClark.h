// Catmull-Clark refinement of a polygon cage: every face of n corners
// becomes n quads. Border edges (used by one face) follow the border's
// own curve rule, so open cages keep their outline.
#pragma once
#include <cstdint>
#include <vector>

#include "oda/GePoint3d.h"

namespace qvoda {

struct PolygonCage {
  std::vector<OdGePoint3d> vertices;
  std::vector<std::vector<int32_t>> faces;
};

PolygonCage catmullClarkStep(const PolygonCage& cage);

}  // namespace qvoda
