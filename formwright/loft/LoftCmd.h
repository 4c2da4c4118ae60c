// LOFT: a solid or surface lofted through cross sections picked in order,
// optionally along guides or a path, with the loft options of the LOFT
// variables or the settings dialog. The result is posted from the second
// usable section on and rebuilt after every change, so it is the preview
// while the command runs; any end but a normal one erases it.
#pragma once
#include "oda/DbLoftOptions.h"
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class CQvLoftCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  ~CQvLoftCmd() override;
  const wchar_t* cmdClassName() const override { return L"LOFTCMD"; }
  int commandFlags() const override { return 2; }
  int execute() override;
  bool isSSGetFilterObject(const OdDbObjectId& id) override;

  // The closed-profile creation mode of the module: true for Solid (the
  // mode when the module loads), false for Surface.
  static bool solidMode();
  static void setSolidMode(bool solid);

  // The creation-mode prompt; true when it was cancelled.
  bool askCreationMode();

  // The result and its options, for the settings dialog.
  OdDbLoftOptions& options() { return m_options; }
  const OdDbObjectId& resultId() const { return m_resultId; }
  // Erases the result and lofts the sections again with the options:
  // RTNORM, or RTERROR with no result.
  int rebuildResult();
  // Options from the LOFT variables, then rebuildResult; says so when no
  // result came of it.
  int rebuildFromSysvars();
  int eraseResult();
  // Makes the result visible (rebuilding it when there is none: RTERROR).
  int showResult();
  int setResultVisible(bool visible);

  // What makes a cross section, guide or path.
  static bool isLoftableType(const OdDbObjectId& id);
  // Regions and surfaces of one face only (says so otherwise).
  static bool isSingleFaceProfile(const OdDbObjectId& id);
  // A 3D face, trace or 2D solid as a closed polyline appended to
  // profiles (the caller's); true with nothing for other objects.
  static bool faceToProfile(const OdDbObjectId& id, OdArray<OdDbEntity*>& profiles);
  // A region's or surface's boundary curves appended to curves (the
  // caller's); true with nothing for other objects.
  static bool regionToProfileCurves(const OdDbObjectId& id, OdArray<OdDbEntity*>& curves);
  static bool checkFaceProfile(const OdDbObjectId& id);
  static bool areSectionsCompatible(const OdArray<OdDbObjectId>& ids, const OdArray<OdDbEntity*>& profiles);
  static bool areGuidesValid(const OdArray<OdDbObjectId>& guideIds);
  // Opens every id for read into entities: RTNORM, RTNONE for no ids,
  // RTERROR (nothing left open) when one doesn't open.
  static int openEntities(const OdArray<OdDbObjectId>& ids, OdArray<OdDbEntity*>& entities);

private:
  int selectCrossSections(OdArray<OdDbObjectId>& ids);
  int selectPickFirst(OdArray<OdDbObjectId>& ids, const OdArray<OdDbObjectId>& picked);
  int promptOptions(OdArray<OdDbObjectId>& ids);
  int openSettings();
  int handleDefiningObjects(const OdDbObjectId& resultId, const OdArray<OdDbObjectId>& extraIds);

  bool acceptCrossSection(const OdDbObjectId& id);
  OdDbObjectId buildLoft(const OdArray<OdDbObjectId>& sectionIds);
  int postLofted(bool solid, const OdArray<OdDbEntity*>& sections, const OdArray<OdDbEntity*>& guides,
                 OdDbEntity* path, const OdDbLoftOptions& options);
  // Sections plus the face profiles, and guides, lofted with options from
  // the LOFT variables; unless previewOnly the defining objects follow.
  int loftWithGuides(const OdArray<OdDbObjectId>& sectionIds, const OdArray<OdDbObjectId>& guideIds,
                     bool previewOnly);
  int selectGuides(const OdArray<OdDbObjectId>& ids);
  int usePath(const OdArray<OdDbObjectId>& ids);
  int pickPath(OdDbObjectId& pathId);
  int trialLoftAlongPath(const OdDbObjectId& pathId);
  int loftAlongPath(const OdArray<OdDbObjectId>& ids, const OdDbObjectId& pathId);

  bool m_noninteractive = false;
  bool m_askModeAfterSelection = false;
  OdDbObjectId m_resultId;
  int m_selectMode = 0;
  OdArray<OdDbObjectId> m_curveSectionIds;
  OdDbLoftOptions m_options;
  OdArray<OdDbObjectId> m_faceSectionIds;
  // Profiles made from faces, regions and surfaces, in pick order; owned.
  OdArray<OdDbEntity*> m_faceProfiles;
  bool m_cancelled = false;
};
