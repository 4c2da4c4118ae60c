#include "core/CommandTable.h"

#include "primitives/box/BoxCmd.h"
#include "primitives/cone/ConeCmd.h"
#include "primitives/helix/HelixCmd.h"
#include "primitives/polysolid/PolysolidCmd.h"
#include "primitives/pyramid/PyramidCmd.h"
#include "primitives/sphere/SphereCmd.h"
#include "primitives/torus/TorusCmd.h"
#include "primitives/wedge/WedgeCmd.h"

#define QV_COMMAND_ROW(global, id, local, flags, Class) \
  { global, id, local, flags, createCommand<Class>, commandEntry<Class> }

const std::vector<CommandRow>& modellingCommands() {
  static const std::vector<CommandRow> rows = {
      QV_COMMAND_ROW(L"BOX", 63000, L"BOX", 0, CQvBoxCmd),
      QV_COMMAND_ROW(L"Wedge", 63001, L"Wedge", 0, CQvWedgeCmd),
      QV_COMMAND_ROW(L"Cone", 63002, L"Cone", 0, CQvConeCmd),
      QV_COMMAND_ROW(L"Cylinder", 63006, L"Cylinder", 0, CCylinderCmd),
      QV_COMMAND_ROW(L"PYRAMID", 63008, L"PYRAMID", 0, CQvPyramidCmd),
      QV_COMMAND_ROW(L"Torus", 63007, L"Torus", 0, CQvTorusCmd),
      QV_COMMAND_ROW(L"Sphere", 63003, L"Sphere", 0, CQvSphereCmd),
      QV_COMMAND_ROW(L"Dish", 63004, L"Dish", 0, CQvDishCmd),
      QV_COMMAND_ROW(L"Dome", 63005, L"Dome", 0, CQvDomeCmd),
      QV_COMMAND_ROW(L"Polysolid", 64417, L"POLYSOLID", 0, CQvPolysolidCmd),
      QV_COMMAND_ROW(L"HELIX", 63121, L"HELIX", 0, CQvHelixCmd),
  };
  return rows;
}
