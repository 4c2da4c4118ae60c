// How EXTRUDE extrudes: the dragged height and its keywords, the taper,
// the path and the direction, and the check that the profiles share a
// plane.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/FaceProfiles.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "extrude/ExtrudeCmd.h"
#include "extrude/ExtrudeJig.h"
#include "extrude/ExtrudeSurfaces.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/Graphics.h"
#include "host/Ucs.h"
#include "oda/DbCurve.h"
#include "oda/DbLine.h"
#include "oda/DbRegion.h"
#include "oda/GePlane.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

const wchar_t* const kTaperKey = L"EXTRUDE_Taper";
const wchar_t* const kHeightKey = L"EXTRUDE_Height";
// Tapers from this angle on (either way) are refused.
const double kTaperLimit = 89.99995 * M_PI / 180;

// The key is registered as part of every store, so no earlier set-up is needed. Without a variable
// store the call does nothing.
void storeDouble(const wchar_t* key, double value) {
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance()) {
    store->reg(2, key);
    store->set(key, value);
  }
}

bool readDouble(const wchar_t* key, double& value) {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  return store && store->get(key, value) == 0;
}

// A variable that cannot be read counts as 0, which switches off whatever option depends on it.
short shortVar(const wchar_t* name) {
  short value = 0;
  return tvutads::getVar(name, value) == RTNORM ? value : 0;
}

// A profile for the plane test: a face made a region when its corners
// allow, a surface its first region; otherwise the entity itself.
// The returned entity is the caller's when it differs from the one given.
OdDbEntity* asRegion(OdDbEntity* entity) {
  OdArray<OdGePoint3d> corners;
  bool collinear = false, planar = true, valid = false;
  if (!getProfileFromFace(entity, corners, collinear, planar, valid, nullptr) || corners.size() < 3 || collinear ||
      !planar || !valid)
    return entity;
  // The lines are temporary and freed on return; curves only borrows them for the region call.
  std::vector<std::unique_ptr<OdDbLine>> edges;
  std::vector<OdDbEntity*> curves;
  for (unsigned i = 0; i < corners.size(); ++i) {
    edges.push_back(std::make_unique<OdDbLine>());
    edges.back()->setStartPoint(corners[i]);
    // The modulo joins the last corner to the first: with four corners, the edge for i = 3 ends at
    // corner 0.
    edges.back()->setEndPoint(corners[(i + 1) % corners.size()]);
    curves.push_back(edges.back().get());
  }
  std::vector<OdDbRegion*> regions;
  OdDbRegion::createFromCurves(curves, regions);
  // Only a single region can stand for the face. With none or several, the results are deleted and
  // the entity itself is used.
  if (regions.size() == 1)
    return regions.front();
  for (OdDbRegion* region : regions)
    delete region;
  return entity;
}

}  // namespace

// Returns once extrusionKind and the value it needs are settled: height for 0, the path for 1,
// direction for 2. The taper is no kind of its own, so after it the height is asked again and any
// kind can follow.
int CQvExtrudeCmd::promptExtrusion() {
  for (;;) {
    int status = promptHeight();
    extrusionKind = 0;
    if (status != RTKWORD)
      return status;
    if (keyword.iCompare(L"Taper") == 0) {
      status = askAndStoreTaper();
      if (status != RTNORM)
        return status;
      continue;
    }
    if (keyword.iCompare(L"Path") == 0) {
      status = selectPathOption();
      extrusionKind = 1;
      if (status != RTNORM)
        return status;
      // One path has to suit all the profiles, so they must share a plane. A plain height has no
      // such test, since each profile then follows its own Z.
      if (!areProfilesCoplanar()) {
        qvutPrintf(L"%s", loadResString(2928, L"\n路径选项对非平面对象无效。").text());
        return RTCAN;
      }
      return RTNORM;
    }
    if (keyword.iCompare(L"Direction") == 0) {
      OdGeVector3d vector;
      status = getDirectionVector(vector);
      if (status == RTNORM)
        direction = vector;
      extrusionKind = 2;
      if (status != RTNORM)
        return status;
      if (!areProfilesCoplanar()) {
        qvutPrintf(L"%s", loadResString(2926, L"\n拉伸方向与扫掠曲线的平面平行。").text());
        return RTCAN;
      }
      return RTNORM;
    }
    // The expression writes straight into height, and extrusionKind is already 0, so the result is
    // built like a dragged height.
    if (keyword.iCompare(L"Expression") == 0)
      return CTvThrDimenComnFun::calExpress(height) == RTNORM ? RTNORM : RTERROR;
    return RTERROR;
  }
}

int CQvExtrudeCmd::askAndStoreTaper() {
  double angle = 0;
  const int status = promptTaperAngle(angle);
  if (status == RTNORM) {
    if (shortVar(L"ANGDIR") == 1)
      angle = -angle;
    taperAngle = angle;
    storeDouble(kTaperKey, taperAngle);
  }
  return status;
}

// Drags the trial objects to get a height. The UCS, the ortho or snap state and the visibility of
// the profiles are changed for the drag and put back before the result is looked at, so every
// outcome of the jig restores them.
int CQvExtrudeCmd::promptHeight() {
  const unsigned count = previewObjects.size();
  // Entries at the same index in the three arrays belong together, so unequal sizes would pair a
  // trial with the wrong profile or direction.
  if (count < 1 || previewProfiles.size() != count || previewDirections.size() != count)
    return RTCAN;
  CQvExtrudeEntity preview(previewObjects, previewProfiles, previewDirections);

  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis, zAxis;
  profileSystem.getCoordSystem(origin, xAxis, yAxis, zAxis);
  OdGeMatrix3d savedUcs;
  qvedGetCurrentUCS(savedUcs);
  OdGePoint3d inUcs;
  qvdbWcs2Ucs(&origin.x, &inUcs.x, false);
  const OdGeVector3d ucsZ = ucsXDir().crossProduct(ucsYDir());
  // The current UCS is kept if its Z matches that of the first profile and the profile's origin
  // lies in its XY plane. A profile at elevation 5 has inUcs.z = 5, so the UCS moves to it even
  // though the Z axes agree.
  if (!ucsZ.normal().isEqualTo(zAxis.normal()) || std::fabs(inUcs.z) >= 1e-10)
    qvedSetCurrentUCS(OdGeMatrix3d().setCoordSystem(origin, xAxis.normal(), yAxis.normal(), zAxis.normal()));
  const OdGePoint3d basePoint = origin;

  double remembered = 0;
  // A remembered height under 1e-6 either way would give a flat result and is not offered. The
  // prompt then shows no default, and the jig does not accept an empty answer.
  const bool haveDefault = readDouble(kHeightKey, remembered) && std::fabs(remembered) >= 1e-6;
  std::wstring defaultText;
  if (haveDefault) {
    wchar_t buffer[2049] = L"";
    tvutads::FormatReal(remembered, buffer, 2049);
    defaultText = fillText(L" <%s>", {buffer});
  }
  const bool associative = shortVar(L"SURFACEASSOCIATIVITY") != 0;
  // The order of these keywords matters: the jig's status 1 to 4 is the position in this list, and
  // the switch below turns it back into a name.
  const std::wstring keywords =
      associative
          ? loadKwResString(250082, L"Path Direction Taper Expression _Path Direction Taper Expression").text()
          : loadKwResString(25008, L"Path Direction Taper _Path Direction Taper").text();
  const std::wstring prompt = fillText(
      associative ? loadResString(2934, L"\n指定拉伸的高度或 [方向(D)/路径(P)/倾斜角(T)/表达式(E)]%s: ").text()
                  : loadResString(2904, L"\n指定拉伸的高度或 [方向(D)/路径(P)/倾斜角(T)]%s: ").text(),
      {defaultText});

  const int orthoOrSnap = CTvThrDimenComnFun::closeOrthoOrSnap();
  // Hides the originals so that only the trial objects show while dragging.
  setProfilesVisible(false);
  ExtrudeJig jig;
  jig.setAcceptEmpty(haveDefault);
  const int status = jig.run(
      &preview, [this](CQvExtrudeEntity* entity, const double& h) { return previewAtHeight(entity, h); },
      prompt.c_str(), keywords.c_str(), basePoint);
  setProfilesVisible(true);
  CTvThrDimenComnFun::resumeOrthoOrSnap(orthoOrSnap);
  qvedSetCurrentUCS(savedUcs);

  static const wchar_t* const kKeywords[] = {L"Path", L"Direction", L"Taper"};
  switch (status) {
    case QvEdJig::kNormal:
      height = jig.height();
      storeDouble(kHeightKey, height);
      return RTNORM;
    case 1:
    case 2:
    case 3:
      keyword = kKeywords[status - 1];
      return RTKWORD;
    // Only the associative list has a fourth keyword, so this status is not valid without it.
    case 4:
      if (!associative)
        return RTERROR;
      keyword = L"Expression";
      return RTKWORD;
    // Enter takes the default. It can come only when a remembered height was offered, and it is
    // already in the store.
    case QvEdJig::kNull:
      height = remembered;
      return RTNORM;
    case QvEdJig::kCancel:
      return RTCAN;
    default:
      return RTERROR;
  }
}

// Changes only profiles that are in the database; pieces made by the command have a null id and
// are skipped. True means that at least one was changed.
bool CQvExtrudeCmd::setProfilesVisible(bool visible) {
  bool handled = false;
  for (OdDbEntity*& profile : previewProfiles) {
    const OdDbObjectId id = profile->objectId();
    if (id.isNull())
      continue;
    // The profile is held open for read, so it is closed before the open for write. It is reopened
    // for read afterwards because the command goes on using it, and the loop variable is a
    // reference so that the array gets the reopened pointer.
    profile->close();
    OdDbEntity* writable = nullptr;
    if (oddbOpenObjectAs(writable, id, OdDb::kForWrite) == eOk && writable) {
      writable->setVisibility(visible ? OdDb::kVisible : OdDb::kInvisible);
      writable->close();
      ads_name name;
      if (oddbGetAdsName(name, id) == eOk)
        qvedRedraw(name, 1);
      handled = true;
    }
    OdDbEntity* reopened = nullptr;
    oddbOpenObjectAs(reopened, id, OdDb::kForRead);
    profile = reopened;
  }
  return handled;
}

// Gives the angle in radians, strictly between -90 and 90 degrees for typed or calculated input.
// An angle out of range prints the message and asks again; a cancelled prompt returns its status
// to the caller.
int CQvExtrudeCmd::promptTaperAngle(double& angle) {
  double stored = 0;
  readDouble(kTaperKey, stored);
  wchar_t defaultText[2049] = L"";
  qvdbAngToS(stored, -1, -1, defaultText, 2049);
  for (;;) {
    const bool associative = shortVar(L"SURFACEASSOCIATIVITY") != 0;
    const std::wstring prompt =
        fillText(associative ? loadResString(2935, L"\n指定拉伸的倾斜角度或 [表达式(E)]<%s>: ").text()
                             : loadResString(2914, L"\n指定拉伸的倾斜角度 <%s>: ").text(),
                 {defaultText});
    qvedInitGet(0, associative ? loadKwResString(250083, L"Expression _Expression").text() : nullptr);
    const int status = qvedGetAngle(nullptr, prompt.c_str(), &angle);
    if (status == RTNORM) {
      // Brings angles above 180 degrees into the negative half: 350 degrees becomes -10 and
      // passes, while 270 becomes -90 and is refused.
      if (angle > M_PI)
        angle -= 2 * M_PI;
      if (angle > -M_PI / 2 && angle < M_PI / 2 && std::fabs(angle) < kTaperLimit)
        return RTNORM;
      qvutPrintf(L"%s", loadResString(2915, L"\n角度必须大于 -90 度且小于 90 度。").text());
      angle = 0;
      continue;
    }
    if (status == RTNONE) {
      angle = stored;
      return RTNORM;
    }
    if (status != RTKWORD)
      return status;
    if (!associative)
      return RTKWORD;
    double degrees = 0;
    if (CTvThrDimenComnFun::calExpress(degrees) != RTNORM)
      return RTERROR;
    // The expression is in degrees, so the limit is compared before converting. The negated form
    // also refuses a result that is not a number, which a plain >= test would let through.
    if (!(std::fabs(degrees) < 89.99995)) {
      qvutPrintf(L"%s", loadResString(2915, L"\n角度必须大于 -90 度且小于 90 度。").text());
      taperAngle = 0;
      continue;
    }
    // An expression giving 30 is stored as about 0.5236, since the taper is kept in radians like a
    // typed angle.
    angle = degrees * M_PI / 180;
    taperAngle = angle;
    storeDouble(kTaperKey, taperAngle);
    return RTNORM;
  }
}

// Leaves pathEntity set even when the path is refused; execute calls releasePath after
// createExtrusions whatever it returned.
int CQvExtrudeCmd::selectPathOption() {
  OdDbObjectId id;
  const int status = pickPath(id);
  if (status != RTNORM)
    return status;
  if (!pathEntity || id.isNull())
    return RTERROR;
  if (isProfileUsedAsPath(id)) {
    qvutPrintf(L"%s", loadResString(2923, L"\n不能选择轮廓曲线作为路径曲线。").text());
    return RTCAN;
  }
  OdDbSweepOptions options;
  options.setAlign(OdDbSweepOptions::kAlignSweepEntityToPath);
  if (options.checkPathCurve(pathEntity, false) != eOk) {
    qvutPrintf(L"%s", loadResString(2908, L"\n无法沿该路径拉伸。").text());
    return RTCAN;
  }
  // The id is kept only for a whole object. For a picked face or edge it stays null, so
  // handleDefiningObjects does not erase the object that the face or edge belongs to.
  if (pathSubentPath == OdDbFullSubentPath())
    pathId = id;
  return RTNORM;
}

int CQvExtrudeCmd::pickPath(OdDbObjectId& id) {
  std::wstring prompt = loadResString(2913, L"选择拉伸路径或 [倾斜角(T)]: ").text();
  bool firstPass = true;
  for (;;) {
    RxSelectSet set;
    set.setSingleOnly(true, false);
    set.setSubentity(true);
    if (firstPass)
      set.setKeywordCallback(L"Taper _Taper", &CQvExtrudeCmd::onSelectKeyword);
    firstPass = false;
    int status = set.userSelect(nullptr, prompt.c_str());
    if (status != RTNORM) {
      // A selection ended by the Taper keyword looks like a failed one, and only this flag sets it
      // apart. It is cleared at once so that a later cancel is taken as a cancel.
      if (!taperKeywordSeen)
        return RTCAN;
      taperKeywordSeen = false;
      status = askAndStoreTaper();
      if (status != RTNORM)
        return status;
      prompt = loadResString(2912, L"选择拉伸路径: ").text();
      continue;
    }
    OdDbObjectId candidate;
    set.objectIdAt(set.length() - 1, candidate);
    // Objects on locked layers, and below those outside the working set of a reference being
    // edited, are refused with a message, and the pick is repeated.
    if (tvutads::isObjLocked(candidate, true)) {
      qvutPrintf(L"%s", loadResString(2922, L"\n该对象在锁定的图层上。\n").text());
      continue;
    }
    if (tvutads::isRefEditting() && !tvutads::isObjInWorkset(candidate, true)) {
      qvedPromptF(L"%s\n", loadResString(6418, L"\n此对象不在工作集中。").text());
      continue;
    }
    id = candidate;
    OdDbEntity* entity = nullptr;
    // Returns RTNORM with pathEntity still null; selectPathOption checks for that and reports the
    // error.
    if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk || !entity)
      return RTNORM;
    OdDbFullSubentPathArray paths;
    qvedGetFullSubentPathsForCurrentSelection(id, paths);
    // Goes from the last path back and stops at the first that yields an entity, so that only one
    // copy is made and owned.
    for (unsigned i = paths.size(); i-- > 0 && !pathEntity;) {
      if (OdDbEntity* sub = entity->subentPtr(paths[i])) {
        pathSubentPath = paths[i];
        pathEntity = sub;
      }
    }
    // A face or edge copy stands by itself and the object can be closed. Otherwise the open object
    // is the path and releasePath closes it.
    if (pathEntity)
      entity->close();
    else
      pathEntity = entity;
    return RTNORM;
  }
}

// Compares like with like: a whole object with a whole object, a face or edge with a face or edge.
// The edge of a region may therefore be the path for that whole region, and an object may be the
// path for a profile picked from one of its own edges.
bool CQvExtrudeCmd::isProfileUsedAsPath(const OdDbObjectId& id) const {
  const bool wholePath = pathSubentPath == OdDbFullSubentPath();
  for (const auto& item : items) {
    if (item->id != id)
      continue;
    if (!item->subentitySelected) {
      if (wholePath)
        return true;
      continue;
    }
    if (wholePath)
      continue;
    for (const auto& profile : item->profiles)
      if (profile->path == pathSubentPath)
        return true;
  }
  return false;
}

int CQvExtrudeCmd::getDirectionVector(OdGeVector3d& vector) {
  OdGePoint3d p1, p2;
  qvedInitGet(1, nullptr);
  int status = qvedGetPoint(nullptr, loadResString(2910, L"\n指定方向的起点: ").text(), &p1.x);
  if (status != RTNORM)
    return status;
  for (;;) {
    qvedInitGet(1, nullptr);
    status = qvedGetPoint(&p1.x, loadResString(2911, L"\n指定方向的端点: ").text(), &p2.x);
    if (status != RTNORM)
      return status;
    // When both points coincide there is no direction, so only the end point is asked again and
    // the start point is kept.
    if (!p2.isEqualTo(p1, OdGeTol(1e-10, 1e-12)))
      break;
    qvutPrintf(L"%s", loadResString(2921, L"\n点重合。").text());
  }
  vector = p2 - p1;
  // The picked points are in UCS coordinates, while the profiles' Z axes it is later compared with
  // are in WCS. It is converted as a vector, so the UCS origin plays no part.
  qvdbUcs2Wcs(&vector.x, &vector.x, true);
  return RTNORM;
}

// Reduces each profile to a line or a plane, then tests neighbours in the lists against each other
// and finally the lines against the planes. A single profile passes, and one that fails the sweep
// check adds nothing to compare. An object that cannot be opened makes the answer false.
bool CQvExtrudeCmd::areProfilesCoplanar() const {
  struct Line {
    OdGePoint3d point;
    OdGeVector3d direction;
  };
  std::vector<Line> lines;
  std::vector<OdGePlane> planes;
  OdDbFullSubentPathArray paths;
  for (const auto& item : items) {
    if (!item->subentitySelected) {
      paths.append(OdDbFullSubentPath(item->id, OdDbSubentId()));
      continue;
    }
    // Each picked face or edge is tested once, even when several profiles came from it and carry
    // the same path.
    for (const auto& profile : item->profiles)
      if (profile->path != OdDbFullSubentPath() && !paths.contains(profile->path))
        paths.append(profile->path);
  }
  for (const OdDbFullSubentPath& path : paths) {
    OdDbEntity* opened = nullptr;
    if (path.objectIds().isEmpty() || oddbOpenObjectAs(opened, path.objectIds()[path.objectIds().size() - 1], OdDb::kForRead) != eOk ||
        !opened)
      return false;
    OdDbEntity* sub = path.subentId().type() == OdDb::kNullSubentType ? nullptr : opened->subentPtr(path);
    OdDbEntity* piece = sub ? sub : opened;
    OdDbEntity* profile = asRegion(piece);
    SweepCurveCheck check;
    if (check.run(profile, false) == eOk) {
      if (check.planarity == OdDb::kLinear)
        lines.push_back({check.point, check.vector});
      else if (check.planarity == OdDb::kPlanar)
        planes.emplace_back(check.point, check.vector);
    }
    // Up to three entities are alive here: the opened object, the copy of its face or edge, and a
    // region made from either. Comparing pointers avoids deleting the opened object or freeing the
    // copy twice.
    if (profile != piece)
      delete profile;
    delete sub;
    opened->close();
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    const Line &previous = lines[i - 1], &current = lines[i];
    const OdGeVector3d across = current.point - previous.point;
    // Two parallel lines that lie apart span a plane, which joins the plane test below. Lines on
    // the same axis fix no plane and add none.
    if (previous.direction.isParallelTo(current.direction)) {
      if (across.isZeroLength() || across.isParallelTo(current.direction))
        continue;
      planes.emplace_back(previous.point, across.crossProduct(current.direction));
      continue;
    }
    const OdGeVector3d normal = current.direction.crossProduct(previous.direction);
    // The offset between the lines along their common normal is the distance between them, and
    // above the tolerance they are skew. The X axis and a line along Y through (0,0,2) are 2
    // apart, so no plane holds both.
    if (std::fabs(across.dotProduct(normal.normal())) > OdGeContext::gTol.equalPoint())
      return false;
    planes.emplace_back(current.point, normal);
  }
  const OdGeTol planeTol(1e-8, 1e-10);
  // Parallel normals are not enough, because planes can be stacked: z = 0 and z = 0.001 have equal
  // normals but an offset of 0.001, above 1e-8, and fail.
  for (size_t i = 1; i < planes.size(); ++i)
    if (!planes[i].normal().isParallelTo(planes[i - 1].normal(), planeTol) ||
        std::fabs((planes[i].pointOnPlane() - planes[i - 1].pointOnPlane()).dotProduct(planes[i - 1].normal())) >
            1e-8)
      return false;
  if (!lines.empty() && !planes.empty()) {
    const OdGePlane& plane = planes.front();
    // The line must run at right angles to the plane's normal and also have its point in the
    // plane. The other lines are already tied to the first by the pairwise test.
    if (std::fabs(lines.front().direction.normal().dotProduct(plane.normal())) > OdGeContext::gTol.equalVector() ||
        std::fabs((lines.front().point - plane.pointOnPlane()).dotProduct(plane.normal())) >
            OdGeContext::gTol.equalPoint())
      return false;
  }
  return true;
}
