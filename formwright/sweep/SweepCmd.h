// SWEEP: profiles (curves, regions, planar surfaces, 3D faces, traces, 2D
// solids and faces of solids) swept along one path curve or edge into
// swept solids or surfaces, with alignment, base point, scale, twist and
// bank; DELOBJ decides which profiles and whether the path go.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "host/ResBuf.h"
#include "oda/DbObjectId.h"
#include "oda/DbSubentId.h"
#include "oda/DbSweepOptions.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class OdDbEntity;

// An entity the sweep works on: either a database object opened for read
// (closed on release) or an entity made here (deleted on release).
class SweepHolder {
public:
  SweepHolder() = default;
  SweepHolder(const SweepHolder&) = delete;
  SweepHolder& operator=(const SweepHolder&) = delete;
  ~SweepHolder() { release(); }

  OdDbEntity* get() const { return m_entity; }
  // Opens the object for read; false (holding nothing) when it can't be.
  bool open(const OdDbObjectId& id);
  // Holds an entity made by the caller, which it now owns.
  void hold(OdDbEntity* made);
  void release();

private:
  OdDbEntity* m_entity = nullptr;
  bool m_owned = false;
};

class CTvSweepCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  ~CTvSweepCmd() override;
  const wchar_t* cmdClassName() const override { return L"SWEEPCMD"; }
  int commandFlags() const override { return 65538; }
  int execute() override;

  // The closed-profile creation mode of the module: true for Solid (the
  // mode when the module loads), false for Surface.
  static bool solidMode();
  // The creation-mode prompt (also from the selection's keyword).
  bool askCreationMode();
  // The selection's keyword callback: Mode asks the creation mode.
  static resbuf* onProfileKeyword(const wchar_t* keyword);
  // The path selection's keyword callback: the keyword waits for the
  // selection to end.
  static resbuf* onPathKeyword(const wchar_t* keyword);

private:
  int selectProfiles();
  int processSelection(const int64_t* set);
  bool acceptRegionOrSurface(OdDbEntity* object);
  int handleDefiningObjects();

  bool promptPathAndOptions();
  bool computeAlignStart(OdDbEntity* path, const OdGePoint3d& pickPoint) const;
  bool runPathOption(const OdString& keyword);
  bool askAlignment();
  bool askBasePoint();
  bool askScale();
  bool askTwist();
  int askReferenceLength(unsigned id, const wchar_t* defaultText, double& length);

  bool checkWholeProfile(SweepHolder& holder);
  bool checkSubentityProfile(OdDbEntity* entity);
  bool faceToRegion(OdDbEntity* entity, SweepHolder& holder, bool showMessages);
  bool surfaceToRegion(OdDbEntity* entity, SweepHolder& holder);
  bool splitRegion(OdDbEntity* region, OdArray<OdDbEntity*>& pieces);
  void computeSweepTransform();
  bool checkPathAgainstProfile(OdDbEntity* profile, OdDbEntity* path, bool& closed);
  bool openPath(SweepHolder& path);
  bool sweepProfiles(int& failed);
  bool sweepConvertedProfiles(int& failed);
  bool sweepToSolid(int index, SweepHolder& holder, OdDbEntity* path);
  // Sweeps the profile into a solid or surface and posts it; the kind it
  // made comes back in solid. False when nothing was posted.
  bool sweepOne(OdDbEntity* profile, OdDbEntity* path, bool closed, bool& solid);
  bool postSweep(OdDbEntity* entity);
  void eraseProfiles(const OdArray<int>& indexes);
  bool erasePath();

  OdString m_pendingKeyword;
  OdArray<OdDbFullSubentPath> m_profilePaths;
  OdDbFullSubentPath m_pathPath;
  OdArray<OdDbObjectId> m_definingIds;
  OdDbSweepOptions m_options;
  double m_startReferenceLength = 1.0;
  double m_endReferenceLength = 1.0;
  bool m_cancelled = false;
  bool m_modeAsked = false;
  OdArray<int> m_solidProfileIndexes;
  OdArray<int> m_surfaceProfileIndexes;
  OdArray<OdDbObjectId> m_createdIds;
  // Regions and surfaces converted for sweeping, by their index in
  // m_profilePaths: the regions or boundary curves they became (owned).
  std::map<int, OdArray<OdDbEntity*>> m_convertedProfiles;
  bool m_askModeAfterSelection = false;
};
