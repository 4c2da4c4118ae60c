// Heights and projections against the current UCS and view, ortho and
// polar suspension, solid history flags, extents and mesh limits for the
// 3D commands. Points are world points.
#pragma once
#include <string>

#include "oda/DbEntity.h"
#include "win/Types.h"
#include "verbhub3d/Export.h"

class CQvEdRegistry;

class VERBHUB3D_API CTvThrDimenComnFun {
public:
  static double getBoxHeight(const OdGePoint3d& base, const OdGePoint3d& point);
  static double getHeightBasePlan(const OdGePoint3d& base, const OdGeVector3d& normal, const OdGePoint3d& point);
  static bool isViewdirParallelUcsZ();
  static double calculateHeight(const OdGePoint3d& base, const OdGePoint3d& point);
  static double calculateHeightBasePlan(const OdGePoint3d& base, const OdGeVector3d& planeNormal,
                                        const OdGeVector3d& secondNormal, const OdGePoint3d& point);
  static OdGePoint3d getPtInBasePtPlane(const OdGePoint3d& base, const OdGePoint3d& point);
  static OdGePoint3d getPtInBasePlane(const OdGePoint3d& planePoint, const OdGeVector3d& normal,
                                      const OdGePoint3d& point);
  static OdGePoint3d getPrjInXYPlane(const OdGePoint3d& base, const OdGePoint3d& point);
  static OdGePoint3d getPrjInBasePlane(const OdGePoint3d& planePoint, const OdGeVector3d& normal,
                                       const OdGePoint3d& point);
  static bool isPointFromSnap(const OdGePoint3d& point);
  static void calXYAxisLength(const OdGePoint3d& p1, const OdGePoint3d& p2, double& x, double& y);
  static double calDistanceToXYPlane(const OdGePoint3d& point, const OdGePoint3d& base);
  static double calDistanceToPlane(const OdGePoint3d& point, const OdGePoint3d& base, const OdGeVector3d& normal);
  // 1 when ORTHOMODE was turned off, 8 when the polar bit of AUTOSNAP was
  // cleared, 0 when neither was on; resumeOrthoOrSnap undoes it.
  static int closeOrthoOrSnap();
  static int resumeOrthoOrSnap(int what);
  static bool isOnTheSamelineOf3p(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c);
  static void getUcsPosAndDir(OdGePoint3d& origin, OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z);
  // Applies SOLIDHIST and SHOWHIST to a 3D solid; other entities stay.
  static void setSoildHistory(OdDbEntity*& entity);
  static bool getBoundBox(const OdDbObjectId& id, OdGePoint3d& min, OdGePoint3d& max);
  static bool getBoundBox(OdDbEntity*& entity, OdGePoint3d& min, OdGePoint3d& max);
  static bool isObjectCouldGetInfo(const OdDbObjectId& id);
  static void deleteOrCloseEntity(OdDbEntity*& entity, bool erase);
  static bool isRightMeshSmoothLevel(short level, bool report);
  // Asks for an expression until it evaluates to a distance: RTNORM with
  // the value, RTNONE for an empty answer, the input's result on a cancel,
  // RTERROR without a calculator. The compass letters E, S, N and W are
  // refused.
  static int calExpress(double& value);

  // Registry values under the current user. Each returns the result of
  // opening the key (0 on success). A value that can't be read leaves
  // the output alone.
  static int ReadCurSetupParamFromReg(const wchar_t* keyPath, const wchar_t* valueName, DWORD& value);
  // Stores 1 when value is 1, else 0, creating the key when missing.
  static int WriteCurSetupParamToReg(CQvEdRegistry& key, const wchar_t* keyPath, const wchar_t* valueName,
                                     int value);
  // The current profile's key: the product's "Profiles" key and the
  // profile named by its value " ".
  static int GetCurrentRegistryPath(std::wstring& path);
};
