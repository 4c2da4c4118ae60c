// REVOLVE: curves, regions and surfaces turned about an axis into solids
// or revolved surfaces, with the angle dragged over a preview; DELOBJ
// decides which profiles and which axis object go.
#pragma once
#include <memory>
#include <vector>

#include "oda/DbObjectId.h"
#include "oda/DbSubentId.h"
#include "oda/GeExtents3d.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class OdDbEntity;

// The distinct corners and normal of a 3D face, trace or 2D solid; false,
// saying why when there are corners, when they make no usable outline.
bool faceCorners(const OdDbEntity* face, OdArray<OdGePoint3d>& points, OdGeVector3d& normal);

// One selected object or sub-entity to revolve. Its curves are the loose
// entities made for it (owned here), or else the object (or sub-entity)
// itself.
struct RevolveProfile {
  OdDbObjectId objectId;
  OdDbFullSubentPath path;
  OdArray<OdDbEntity*> looseEntities;
  // Cleared once one of its curves is dropped or fails to revolve: the
  // object then stays whatever DELOBJ says.
  bool whollyBuilt = true;

  RevolveProfile() = default;
  RevolveProfile(const RevolveProfile&) = delete;
  RevolveProfile& operator=(const RevolveProfile&) = delete;
  ~RevolveProfile();
  bool hasPath() const { return !path.objectIds().isEmpty(); }
};

class CQvRevolveCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  ~CQvRevolveCmd() override;
  const wchar_t* cmdClassName() const override { return L"RevolveCmd"; }
  int commandFlags() const override { return 6; }
  int execute() override;

  // The closed-profile creation mode of the module: true for Solid (the
  // mode when the module loads), false for Surface.
  static bool solidMode();
  static void setSolidMode(bool solid);
  // Asks the creation mode for closed profiles (also from the selection's
  // keyword).
  int askCreationMode();

private:
  // Selection and preparation of the profiles.
  int selectRevolveProfiles();
  // The pick-first set, when PICKFIRST is on and it holds something
  // (taken set, the set then the caller's to free): RTNORM, RTCAN when the
  // mode asked after it was cancelled, RTERROR when it can't be read.
  int takePickFirst(int64_t* set, bool& taken);
  int collectSelection(const int64_t* set, int32_t& removed);
  bool addRevolveProfile(OdDbEntity* object, const OdDbEntity* subent, const OdDbFullSubentPath& path);
  void reportRejected(int32_t removed);
  // The outline of a 3D face, trace or 2D solid as a closed polyline (a
  // region in Solid mode), appended to outline; false, with the reason
  // said, when its corners make none.
  bool faceOutline(const OdDbEntity* face, OdArray<OdDbEntity*>& outline) const;

  int askAxis(OdGePoint3d& axisPoint, OdGeVector3d& axisDir);
  int axisFromObject(OdGePoint3d& axisPoint, OdGeVector3d& axisDir);
  void checkProfiles(const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir);
  int buildAndPost(const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir, double startAngle,
                   double revAngle);
  int resolveDefiningObjects();
  void printFailures() const;

  bool m_quiet = false;
  bool m_contextFlag = false;
  std::vector<int> m_rejectedTypes;
  std::vector<std::unique_ptr<RevolveProfile>> m_profiles;
  OdArray<OdDbObjectId> m_solidProfileIds;
  OdArray<OdDbObjectId> m_surfaceProfileIds;
  OdDbObjectId m_axisObjectId;
  OdArray<OdDbObjectId> m_createdIds;
  uint32_t m_profileCount = 0;
  int32_t m_failureCount = 0;
  bool m_cancelled = false;
  bool m_modeAsked = false;
  OdGePoint3d m_extentsMin{1e20, 1e20, 1e20};
  OdGePoint3d m_extentsMax{-1e20, -1e20, -1e20};
};
