/*
 * Holds the table from which the plug-in registers its commands, one row to a command. At load the
 * application object walks the rows in order, looks up each local name by its id with the row's
 * own text as the default, and hands the names, the flags and the two function pointers to the
 * command manager. The table runs no command itself; the class named in a row decides which
 * functions are stored. A new command therefore takes an include, so that its class is known here,
 * and a row.
 */
#include "core/CommandTable.h"

#include "convert/ConvtoNurbsCmd.h"
#include "convert/ConvtoSolidCmd.h"
#include "convert/ConvtoSurfaceCmd.h"
#include "cv/CvRemoveCmd.h"
#include "cv/CvVisibility.h"
#include "cv/CvaddCmd.h"
#include "edgeedit/ChamferEdgeCmd.h"
#include "edgeedit/FilletEdgeCmd.h"
#include "extrude/ExtrudeCmd.h"
#include "loft/LoftCmd.h"
#include "intersect/IntersectCmd.h"
#include "meshes/3dface/3dFaceCmd.h"
#include "meshes/3dmesh/3DMeshCmd.h"
#include "meshes/3dpoly/3DPolyCmd.h"
#include "meshes/convtomesh/ConvtoMeshCmd.h"
#include "meshes/donut/DonutCmd.h"
#include "meshes/mesh/MeshCmd.h"
#include "meshes/pface/PFaceCmd.h"
#include "meshes/surftab/RevsurfCmd.h"
#include "meshes/surftab/RulesurfCmd.h"
#include "meshes/surftab/TabsurfCmd.h"
#include "planesurf/PlanesurfCmd.h"
#include "pointcloud/PointCloudStylizeCmd.h"
#include "primitives/box/BoxCmd.h"
#include "primitives/cone/ConeCmd.h"
#include "primitives/helix/HelixCmd.h"
#include "primitives/polysolid/PolysolidCmd.h"
#include "primitives/pyramid/PyramidCmd.h"
#include "primitives/sphere/SphereCmd.h"
#include "primitives/torus/TorusCmd.h"
#include "primitives/wedge/WedgeCmd.h"
#include "revolve/RevolveCmd.h"
#include "transforms/DxbinCmd.h"
#include "transforms/Mirror3dCmd.h"
#include "transforms/GizmoRotateCmd.h"
#include "transforms/Move3dCmd.h"
#include "transforms/Regen3Cmd.h"
#include "transforms/Rotate3dCmd.h"
#include "transforms/Scale3dCmd.h"
#include "transforms/VPointCmd.h"
#include "transforms/VPointDialog.h"
#include "sections/FlatShotCmd.h"
#include "sections/InterfereCmd.h"
#include "sections/LiveSectionCmd.h"
#include "sections/MasspropCmd.h"
#include "sections/SectionCmd.h"
#include "sections/SectionPlaneCmd.h"
#include "sections/SectionPlaneJogCmd.h"
#include "sections/SectionPlaneToBlockCmd.h"
#include "sections/SliceCmd.h"
#include "sections/SubInterfereCmd.h"
#include "imprint/ImprintCmd.h"
#include "xedges/XEdgesCmd.h"
#include "solidedit/SolidEditCmd.h"
#include "surfoffset/SurfOffsetCmd.h"
#include "sweep/SweepCmd.h"
#include "thicken/ThickenCmd.h"
#include "subtract/SubtractCmd.h"
#include "union/UnionCmd.h"

// Writes one row as a braced list, so the values must stay in the member order of CommandRow. The
// class is given once and fills both templates, which keeps the creator and the entry function of
// a row on the same command. The Cylinder row, for example, becomes the name Cylinder, the id
// 63006, the default local name Cylinder, flags 0, and then createCommand and commandEntry, both
// instantiated for CCylinderCmd.
#define QV_COMMAND_ROW(global, id, local, flags, Class) \
  { global, id, local, flags, createCommand<Class>, commandEntry<Class> }

// Callers share one vector through a constant reference, so they can loop over it without a copy
// and can't alter it. The global name registered is the one in the row, not what cmdClassName
// returns: CONVTOSOLID is registered under that name although its class answers CONVTOSOLIDCMD.
const std::vector<CommandRow>& modellingCommands() {
  // Built on the first call and reused by later ones. Rows are registered in this order, which is
  // not the order of the ids: PYRAMID with 63008 stands before Torus with 63007. The id selects
  // the local name, so a row copied for a new command needs an id of its own, or both would look
  // up the same text. The flags are passed on as written; for CONVTOSOLID the class also returns 2
  // from commandFlags, so a change to one leaves the two different unless the other follows.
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
      QV_COMMAND_ROW(L"3dFace", 63283, L"3dFace", 0, CQv3dFaceCmd),
      QV_COMMAND_ROW(L"3DMesh", 63339, L"3DMesh", 0, CQv3DMeshCmd),
      QV_COMMAND_ROW(L"PFACE", 63147, L"PFACE", 0, CQvPFaceCmd),
      QV_COMMAND_ROW(L"DONUT", 63227, L"DONUT", 0, CQvDonutCmd),
      QV_COMMAND_ROW(L"3DPOLY", 63080, L"3DPOLY", 0, CQv3DPolyCmd),
      QV_COMMAND_ROW(L"Revsurf", 63262, L"Revsurf", 0, CQvRevsurfCmd),
      QV_COMMAND_ROW(L"Rulesurf", 63241, L"Rulesurf", 0, CQvRulesurfCmd),
      QV_COMMAND_ROW(L"Tabsurf", 63242, L"Tabsurf", 0, CQvTabsurfCmd),
      QV_COMMAND_ROW(L"Mesh", 63340, L"Mesh", 0, CQvMeshCmd),
      QV_COMMAND_ROW(L"CONVTOMESH", 64437, L"CONVTOMESH", 2, CQvConvtoMeshCmd),
      QV_COMMAND_ROW(L"EXTRUDE", 63011, L"EXTRUDE", 2, CQvExtrudeCmd),
      QV_COMMAND_ROW(L"Revolve", 63012, L"Revolve", 65538, CQvRevolveCmd),
      QV_COMMAND_ROW(L"IMPRINT", 63129, L"IMPRINT", 0, CQvImprintCmd),
      QV_COMMAND_ROW(L"XEdges", 63286, L"XEdges", 65538, CTvXEdges),
      QV_COMMAND_ROW(L"CHAMFEREDGE", 64416, L"CHAMFEREDGE", 0, CTvCharmerEdge),
      QV_COMMAND_ROW(L"FILLETEDGE", 63044, L"FILLETEDGE", 0, CTvFilletEdge),
      QV_COMMAND_ROW(L"SOLIDEDIT", 63022, L"SOLIDEDIT", 0, CTvSolidEditCmd),
      QV_COMMAND_ROW(L"LOFT", 63014, L"LOFT", 2, CQvLoftCmd),
      QV_COMMAND_ROW(L"SWEEP", 63013, L"SWEEP", 6, CTvSweepCmd),
      QV_COMMAND_ROW(L"3DMOVE", 63049, L"3DMOVE", 65602, CQv3dMoveCmd),
      QV_COMMAND_ROW(L"3DROTATE", 63048, L"3DROTATE", 65602, CQv3dRotateCmd),
      QV_COMMAND_ROW(L"ROTATE3d", 63047, L"ROTATE3d", 0x2000002, CQvRotate3dCmd),
      // The host's string tables stop at 65535, so this id always falls
      // back to the global name.
      QV_COMMAND_ROW(L"3DSCALE", 630491, L"3DSCALE", 65602, CQv3dScaleCmd),
      QV_COMMAND_ROW(L"Mirror3d", 63085, L"Mirror3d", 0x2000002, Mirror3dCmd),
      QV_COMMAND_ROW(L"-VPoint", 63207, L"-VPoint", 65600, CQvSubVPointCmd),
      QV_COMMAND_ROW(L"VPoint", 64426, L"VPoint", 64, CDdvPointCmd),
      QV_COMMAND_ROW(L"REGEN3", 64438, L"REGEN3", 33619988, CQvRegen3Cmd),
      QV_COMMAND_ROW(L"Dxbin", 63256, L"Dxbin", 0, CQvDxbinCmd),
      QV_COMMAND_ROW(L"Union", 63019, L"Union", 0, CQvUnionCmd),
      QV_COMMAND_ROW(L"SUBTRACT", 63020, L"SUBTRACT", 0, CQvSubtractCmd),
      QV_COMMAND_ROW(L"Intersect", 63021, L"Intersect", 0, CTvIntersectCmd),
      QV_COMMAND_ROW(L"Thicken", 63279, L"Thicken", 6, CQvThickenCmd),
      QV_COMMAND_ROW(L"CONVTONURBS", 64429, L"CONVTONURBS", 2, CQvConvtoNurbsCmd),
      QV_COMMAND_ROW(L"CONVTOSOLID", 64430, L"CONVTOSOLID", 2, CQvConvtosolidCmd),
      QV_COMMAND_ROW(L"SURFOFFSET", 64431, L"SURFOFFSET", 6, CQvSurfOffsetCmd),
      QV_COMMAND_ROW(L"CONVTOSURFACE", 64434, L"CONVTOSURFACE", 2, CQvConvtosurfaceCmd),
      QV_COMMAND_ROW(L"PLANESURF", 64435, L"PLANESURF", 6, CQvPlanesurfCmd),
      QV_COMMAND_ROW(L"CVREMOVE", 64445, L"CVREMOVE", 6, CQvCvRemoveCmd),
      QV_COMMAND_ROW(L"CVSHOW", 64447, L"CVSHOW", 6, CQvCvShowCmd),
      QV_COMMAND_ROW(L"CVHIDE", 64448, L"CVHIDE", 6, CQvCvHideCmd),
      QV_COMMAND_ROW(L"CVADD", 64439, L"CVADD", 6, CQvCvaddCmd),
      QV_COMMAND_ROW(L"SectionPlane", 63284, L"SectionPlane", 64, CQvSectionPlaneCmd),
      QV_COMMAND_ROW(L"LiveSection", 64392, L"LiveSection", 6, CQvLiveSectionCmd),
      QV_COMMAND_ROW(L"SectionPlaneJog", 64391, L"SectionPlaneJog", 6, CQvSectionPlaneJogCmd),
      QV_COMMAND_ROW(L"SECTION", 63010, L"SECTION", 0, CQvSectionCmd),
      QV_COMMAND_ROW(L"SLICE", 63018, L"SLICE", 0, CTvSliceCmd),
      QV_COMMAND_ROW(L"FLATSHOT", 63391, L"FLATSHOT", 64, CQvFlatShotCmd),
      QV_COMMAND_ROW(L"Massprop", 63270, L"Massprop", 0x90000, CQvMasspropCmd),
      QV_COMMAND_ROW(L"-INTERFERE", 63230, L"-INTERFERE", 64, CQvSubInterfereCmd),
      QV_COMMAND_ROW(L"INTERFERE", 63017, L"INTERFERE", 64, CQvInterfereCmd),
      QV_COMMAND_ROW(L"POINTCLOUDSTYLIZE", 64450, L"POINTCLOUDSTYLIZE", 4, CTvPointCloudStylizeCmd),
      QV_COMMAND_ROW(L"SECTIONPLANETOBLOCK", 64400, L"SECTIONPLANETOBLOCK", 66, CQvSectionPlaneToBlockCmd),
  };
  // The reference stays valid after the return because the vector is static.
  return rows;
}
