// EXTRUDE: curves, regions, planar surfaces and faces become solids (closed
// profiles in Solid mode) or surfaces, by a dragged height, along a
// direction or a path, optionally tapered; DELOBJ decides which profiles
// and which path go afterwards.
#pragma once
#include <memory>
#include <vector>

#include "oda/DbEntity.h"
#include "oda/DbObjectId.h"
#include "oda/DbSubentId.h"
#include "oda/DbSweepOptions.h"
#include "oda/GeMatrix3d.h"
#include "oda/OdArray.h"
#include "oda/OdString.h"
#include "verbhub3d/RxCommand.h"

class CQvExtrudeEntity;

// What the sweep check says of a profile.
struct SweepCurveCheck {
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  OdGePoint3d point;
  OdGeVector3d vector;
  bool closed = false;
  double length = 0;

  OdResult run(OdDbEntity* entity, bool displayErrorMessages) {
    OdDbSweepOptions options;
    return options.checkSweepCurve(entity, planarity, point, vector, closed, length, displayErrorMessages);
  }
};

// One profile of a selected object.
struct ExtrudeProfile {
  // The selected object opened for read (owned false: closed on release),
  // or an entity the command made from it (owned: deleted on release).
  OdDbEntity* entity = nullptr;
  bool owned = false;
  // The face or edge it was picked as; the null path for a whole object.
  OdDbFullSubentPath path;
  // Filled by the profile analysis.
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  OdGeVector3d vector;  // plane normal, or the line's direction
  bool closed = false;
  // Origin on the profile, Z the direction a height extrudes it.
  OdGeMatrix3d system;

  ~ExtrudeProfile();
};

// One selected object and the profiles taken from it.
struct ExtrudeSelectionItem {
  OdDbObjectId id;
  std::vector<std::unique_ptr<ExtrudeProfile>> profiles;
  // Faces or edges of the object were picked, not the object.
  bool subentitySelected = false;
  // A profile of the object was dropped or failed: the object never goes
  // under DELOBJ, since part of it became nothing.
  bool lostProfile = false;
};

class CQvExtrudeCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  CQvExtrudeCmd();
  ~CQvExtrudeCmd() override;
  const wchar_t* cmdClassName() const override { return L"EXTRUDECMD"; }
  int commandFlags() const override { return 2; }
  int execute() override;

  // The keyword callback of the selections (reaches the running command).
  static resbuf* onSelectKeyword(const wchar_t* keyword);
  // The member the height jig calls at each sample: the trial objects
  // rebuilt at that height. RTNORM, or RTERROR when none could be.
  int previewAtHeight(CQvExtrudeEntity* preview, double height);

private:
  // Selection and profiles.
  int selectProfiles();
  int askCreationMode();
  bool collectProfiles(OdDbEntity* picked, std::vector<OdDbEntity*>& made);
  bool explodeRegionOrSurface(OdDbEntity* entity, std::vector<OdDbEntity*>& made);
  void addProfile(ExtrudeSelectionItem& item, OdDbEntity* entity, bool owned,
                  const OdDbFullSubentPath& path = OdDbFullSubentPath());
  int pruneSelection(int& unusable, int& rejected);
  int checkProfilesOfItem(ExtrudeSelectionItem& item);
  void releaseItems();
  void releasePath();

  // Height, taper, path and direction.
  int promptExtrusion();
  int promptHeight();
  int promptTaperAngle(double& angle);
  int askAndStoreTaper();
  int selectPathOption();
  int pickPath(OdDbObjectId& id);
  bool isProfileUsedAsPath(const OdDbObjectId& id) const;
  int getDirectionVector(OdGeVector3d& vector);
  bool areProfilesCoplanar() const;
  bool setProfilesVisible(bool visible);

  // Creation and the defining objects.
  int createExtrusions();
  bool buildPreviewObjects();
  void clearPreviewObjects();
  OdDbEntity* newResultFor(const ExtrudeProfile& profile) const;
  OdDbObjectId extrudeAlongVector(const OdGeVector3d& vector);
  OdDbObjectId extrudeAlongPath();
  bool isPathTangentToProfile(const ExtrudeProfile& profile) const;
  int handleDefiningObjects();
  void dropProfile(ExtrudeSelectionItem& item, size_t index);

  OdArray<OdDbObjectId> createdIds;
  OdArray<OdDbObjectId> solidProfileIds;
  OdArray<OdDbObjectId> surfaceProfileIds;
  OdArray<OdDbEntity*> previewProfiles;
  OdArray<OdDbEntity*> previewObjects;
  OdArray<OdGeVector3d> previewDirections;
  OdDbEntity* currentProfile = nullptr;
  OdDbEntity* currentResult = nullptr;
  int32_t extrusionKind = 0;  // 0 height, 1 path, 2 direction
  OdString keyword;
  OdGeMatrix3d profileSystem;
  std::vector<std::unique_ptr<ExtrudeSelectionItem>> items;
  int32_t mode = 1;  // 1 solid, 0 surface
  double taperAngle = 0;
  double height = 0;
  OdGeVector3d direction;
  // The path: the object opened for read, or the copy of the face or edge
  // picked (pathSubentPath not null) that the command owns.
  OdDbEntity* pathEntity = nullptr;
  OdDbFullSubentPath pathSubentPath;
  OdDbObjectId pathId;
  bool calledFromProgram = false;
  bool askModeAfterSelection = false;
  bool modeAsked = false;
  bool taperKeywordSeen = false;
  bool cancelled = false;
};
