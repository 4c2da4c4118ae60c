/*
 * Revolves selected profiles about an axis into solids or surfaces. execute drives the whole
 * command: selection, axis, a check that drops unusable profiles, the angle drag on preview items,
 * then posting and the fate of the source objects. Records in m_profiles pass from step to step,
 * while created ids and failures gather in members that the last steps read. After the axis is
 * asked for, a failed step sets the status instead of returning, so that previews are released,
 * created objects erased and failures reported.
 */
#include "revolve/RevolveCmd.h"

#include <cmath>

#include "core/CommandContext.h"
#include "core/CreationSettings.h"
#include "core/DefObjSetting.h"
#include "core/InputFunctions.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/DbCurve.h"
#include "oda/DbDatabase.h"
#include "oda/DbRay.h"
#include "oda/DbRevolvedSurface.h"
#include "oda/DbXline.h"
#include "revolve/RevolveJig.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

RXCOMMAND_DEFINE_DESC(CQvRevolveCmd)

namespace {

// Shared by all runs of the command, so the chosen mode lasts until it is changed.
bool g_solidMode = true;

void printText(unsigned id, const wchar_t* defaultText) {
  // The text goes through %s so that a percent sign in it is not read as a format.
  qvutPrintf(L"%s", loadResString(id, defaultText).text());
}

OdGePoint3d toWorld(const qv_point ucs) {
  qv_point world;
  qvdbUcs2Wcs(ucs, world, false);
  return OdGePoint3d(world[0], world[1], world[2]);
}

// Takes UCS coordinates, as LASTPOINT holds them, and lets the next relative input start from this
// point.
void setLastPoint(const qv_point ucs) {
  resbuf rb{};
  rb.restype = RT3DPOINT;
  for (int i = 0; i < 3; ++i)
    rb.resval.rpoint[i] = ucs[i];
  qvedSetVar(L"LASTPOINT", &rb);
}

// The curves a record revolves: its loose entities, else its object opened
// for read (opened set; the caller closes it).
std::vector<OdDbEntity*> curvesOf(const RevolveProfile& profile, OdDbEntity*& opened) {
  opened = nullptr;
  // Loose entities come first because checkProfiles turns a picked subentity into one. The
  // pointers returned are borrowed: the record or the opened object still owns them.
  if (!profile.looseEntities.isEmpty())
    return std::vector<OdDbEntity*>(profile.looseEntities.begin(), profile.looseEntities.end());
  if (oddbOpenObjectAs(opened, profile.objectId, OdDb::kForRead) != eOk)
    return {};
  return {opened};
}

}  // namespace

// A record owns its loose entities, so one removed from the list earlier must be deleted by
// whoever removes it.
RevolveProfile::~RevolveProfile() {
  for (OdDbEntity* entity : looseEntities)
    delete entity;
}

CQvRevolveCmd::~CQvRevolveCmd() = default;

bool CQvRevolveCmd::solidMode() {
  return g_solidMode;
}

void CQvRevolveCmd::setSolidMode(bool solid) {
  g_solidMode = solid;
}

int CQvRevolveCmd::askCreationMode() {
  m_modeAsked = true;
  const int status = askSolidMode(250080, 3332, L"\n闭合轮廓创建模式 [实体(SO)/曲面(SU)]<实体>: ", g_solidMode);
  // A cancel is also kept in a member, besides being returned.
  if (status == RTCAN)
    m_cancelled = true;
  return status;
}

int CQvRevolveCmd::execute() {
  m_contextFlag = getActiveCommandContext()->askModeAfterSelection();
  m_quiet = tvutads::isCalledLispOrArx();
  // The value shown if the variable can't be read.
  short isolines = 4;
  tvutads::getVar(L"ISOLINES", isolines);
  promptCreationSettings(isolines, g_solidMode);

  int status = selectRevolveProfiles();
  if (status != RTNORM)
    return status;

  OdGePoint3d axisPoint;
  OdGeVector3d axisDir;
  status = askAxis(axisPoint, axisDir);
  // The axis point moves along the axis level with the middle of the
  // profiles, where the preview measures its angles from.
  if (!axisDir.isZeroLength()) {
    axisDir.normalize();
    OdGePoint3d centre;
    // Extents with the minimum above the maximum mean nothing was measured, and the origin is used
    // instead.
    if (m_extentsMin.x <= m_extentsMax.x)
      centre = m_extentsMin + (m_extentsMax - m_extentsMin) / 2;
    // Takes off the part of the offset that runs along the axis. For a Z axis through the origin
    // and profiles from Z 2 to Z 6, the middle is at 4 and the axis point moves to 0,0,4.
    axisPoint -= axisDir * (axisPoint - centre).dotProduct(axisDir);
  }

  if (status == RTNORM) {
    // Counted before checkProfiles removes records, because printFailures words its message by how
    // many there were at first.
    m_profileCount = static_cast<uint32_t>(m_profiles.size());
    checkProfiles(axisPoint, axisDir);
    if (m_profiles.empty())
      status = RTERROR;
  }
  std::vector<std::unique_ptr<RevolvePreviewItem>> items;
  if (status == RTNORM)
    status = buildPreviewItems(m_profiles, g_solidMode, axisPoint, axisDir, items);
  double startAngle = 0, revAngle = 2 * M_PI;
  if (status == RTNORM) {
    std::vector<RevolvePreviewItem*> itemPointers;
    for (const auto& item : items)
      itemPointers.push_back(item.get());
    // The jig borrows the item pointers, so its scope ends before the items are released.
    RevolveJig jig(axisPoint, axisDir);
    const int dragged = jig.run(itemPointers);
    // Enter counts as success too, and the angles are then read from the jig just as after a pick.
    status = dragged == QvEdJig::kNormal || dragged == QvEdJig::kNull ? RTNORM : RTERROR;
    startAngle = jig.startAngle();
    revAngle = jig.revolutionAngle();
    // The drag can hand back another axis direction, so building uses the jig's and not the one
    // asked for.
    axisDir = jig.axisDirection();
  }
  releasePreviewItems(items);

  if (status == RTNORM)
    status = buildAndPost(axisPoint, axisDir, startAngle, revAngle);
  if (status == RTNORM)
    status = resolveDefiningObjects();
  // Also undoes objects already posted when the question about the source objects is cancelled.
  if (status != RTNORM)
    eraseEntities(m_createdIds);
  printFailures();
  return status;
}

// Enter at the first prompt means Object, the default. The direction comes back as a unit vector
// from two points or a UCS axis, but at full length from an object; execute normalizes it.
int CQvRevolveCmd::askAxis(OdGePoint3d& axisPoint, OdGeVector3d& axisDir) {
  for (;;) {
    int status = qvedInitGet(0, loadKwResString(30092, L"Object X Y Z _Object X Y Z").text());
    if (status != RTNORM)
      return status;
    qv_point start;
    status = qvedGetPoint(nullptr,
                          loadResString(4011, L"\n指定轴起点或根据以下选项之一定义轴 [对象(O)/X/Y/Z] <对象>: ").text(),
                          start);
    if (status == RTNONE)
      return axisFromObject(axisPoint, axisDir);
    if (status == RTNORM) {
      axisPoint = toWorld(start);
      setLastPoint(start);
      for (;;) {
        // Flags from qvedInitGet last for one input call, so they are set again on each turn.
        // Enter is refused here because an end point has no default.
        qvedInitGet(1, nullptr);
        qv_point end;
        status = qvedGetPoint(start, loadResString(4014, L"\n指定轴端点: ").text(), end);
        if (status == RTCAN)
          return RTCAN;
        if (status != RTNORM)
          continue;
        const OdGePoint3d endPoint = toWorld(end);
        setLastPoint(end);
        // Equal points have no direction to normalize; the command ends here instead of asking for
        // the end again.
        if (endPoint.isEqualTo(axisPoint)) {
          printText(4015, L"\n不允许零长度轴。");
          return RTERROR;
        }
        axisDir = (endPoint - axisPoint).normal();
        return RTNORM;
      }
    }
    if (status == RTKWORD) {
      wchar_t keyword[64] = L"";
      qvedGetInput(keyword, 64);
      const OdString word(keyword);
      if (word.iCompare(L"Object") == 0)
        return axisFromObject(axisPoint, axisDir);
      OdGeMatrix3d ucs;
      qvedGetCurrentUCS(ucs);
      OdGePoint3d origin;
      OdGeVector3d axes[3];
      ucs.getCoordSystem(origin, axes[0], axes[1], axes[2]);
      const int letter = word.iCompare(L"X") == 0 ? 0 : word.iCompare(L"Y") == 0 ? 1 : word.iCompare(L"Z") == 0 ? 2 : -1;
      // A word that is not one of the keywords asks for the axis start again.
      if (letter < 0)
        continue;
      // X, Y and Z mean the axes of the current UCS through its origin, not the world axes.
      axisPoint = origin;
      axisDir = axes[letter].normal();
      return RTNORM;
    }
    if (status == RTCAN)
      return RTCAN;
  }
}

// Takes the axis from an open curve or edge as the straight line between its two ends, so an arc
// gives its chord. Once the selection has succeeded, the set has to be freed on every way out.
int CQvRevolveCmd::axisFromObject(OdGePoint3d& axisPoint, OdGeVector3d& axisDir) {
  ads_name set;
  if (qvedSSGet(L"_:S:U-I-M", nullptr, nullptr, nullptr, set) != RTNORM)
    return RTERROR;
  int32_t length = 0;
  ads_name name;
  OdDbObjectId id;
  // With several objects in the set, the last one is used.
  if (qvedSSLength(set, &length) != RTNORM || length < 1 || qvedSSName(set, length - 1, name) != RTNORM ||
      oddbGetObjectId(id, name) != eOk) {
    qvedSSFree(set);
    return RTERROR;
  }
  int status = RTERROR;
  if (tvutads::isObjLocked(id, 0)) {
    printText(4029, L"\n该对象在锁定的图层上。");
  } else if (tvutads::isRefEditting() && !tvutads::isObjInWorkset(id, 0)) {
    printText(6418, L"\n此对象不在工作集中。");
  } else {
    OdDbEntity* object = nullptr;
    if (oddbOpenObjectAs(object, id, OdDb::kForRead) == eOk) {
      OdDbFullSubentPathArray paths;
      qvedGetFullSubentPathsForCurrentSelection(id, paths);
      // subentPtr hands over a new entity, which is freed here, while the object itself is only
      // opened and must be closed.
      std::unique_ptr<OdDbEntity> subent(paths.isEmpty() ? nullptr : object->subentPtr(paths[paths.size() - 1]));
      const OdDbEntity* axis = paths.isEmpty() ? object : subent.get();
      auto* curve = odrxCast<OdDbCurve>(axis);
      OdGePoint3d start, end;
      if (axis) {
        // A face is no axis, but the user learns what is wrong with it too.
        OdArray<OdGePoint3d> corners;
        OdGeVector3d normal;
        faceCorners(axis, corners, normal);
      }
      if (!curve) {
        // Also reached when a subentity was picked but could not be made.
        printText(4013, L"\n轴必须是曲线或边。");
      } else if (odrxCast<OdDbRay>(axis) || odrxCast<OdDbXline>(axis) || curve->isClosed() ||
                 curve->getStartPoint(start) != eOk || curve->getEndPoint(end) != eOk || start.isEqualTo(end)) {
        printText(4012, L"\n不能从闭合曲线或边中获取轴方向。");
      } else {
        // An edge of a larger object is not recorded, so the later deletion of the axis can't take
        // the whole object with it.
        if (paths.isEmpty())
          m_axisObjectId = id;
        // The axis runs away from the end picked nearer to.
        qv_point picked, direction;
        // Without a pick point the start stands in for it, and the axis then runs from start to
        // end.
        OdGePoint3d pick = start;
        OdGeVector3d view = tvutads::getCurViewDirection();
        if (qvedGetSelectPoint(set, 0, picked, direction) == RTNORM)
          pick.set(picked[0], picked[1], picked[2]);
        const OdGePoint3d startSeen = CTvThrDimenComnFun::getPrjInBasePlane(pick, view, start);
        const OdGePoint3d endSeen = CTvThrDimenComnFun::getPrjInBasePlane(pick, view, end);
        axisPoint = start;
        // For a line from 0,0,0 to 10,0,0 picked at 8,0,0 the end is nearer, so the axis points
        // along negative X. The axis point can stay at the start, since both ends lie on the same
        // line.
        axisDir = startSeen.distanceTo(pick) <= endSeen.distanceTo(pick) ? end - start : start - end;
        status = RTNORM;
      }
      object->close();
    }
  }
  qvedSSFree(set);
  return status;
}

// Drops what can't be revolved about this axis and counts each failure. The three flags go unused
// here; buildAndPost asks for them again for each curve.
void CQvRevolveCmd::checkProfiles(const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir) {
  const OdDbRevolveOptions options;
  bool closed = false, onAxis = false, planar = false;
  // Runs backwards so that erasing a record does not shift those still to be checked.
  for (size_t r = m_profiles.size(); r-- > 0;) {
    RevolveProfile& profile = *m_profiles[r];
    bool keep = true;
    if (!profile.looseEntities.isEmpty()) {
      for (unsigned i = profile.looseEntities.size(); i-- > 0;) {
        if (options.checkRevolveCurve(profile.looseEntities[i], axisPoint, axisDir, closed, onAxis, planar, true) ==
            eOk)
          continue;
        delete profile.looseEntities[i];
        profile.looseEntities.removeAt(i);
        // The object stays whatever DELOBJ says: not all of it revolves.
        profile.whollyBuilt = false;
        // Loose entities count one by one, so a single record can add several failures.
        ++m_failureCount;
      }
      keep = !profile.looseEntities.isEmpty();
    } else {
      OdDbEntity* object = nullptr;
      if (oddbOpenObjectAs(object, profile.objectId, OdDb::kForRead) != eOk) {
        keep = false;
      } else {
        std::unique_ptr<OdDbEntity> subent(profile.hasPath() ? object->subentPtr(profile.path) : nullptr);
        OdDbEntity* curve = profile.hasPath() ? subent.get() : object;
        keep = curve && options.checkRevolveCurve(curve, axisPoint, axisDir, closed, onAxis, planar, true) == eOk;
        if (keep && profile.hasPath())
          profile.looseEntities.append(subent.release());
        object->close();
      }
      m_failureCount += keep ? 0 : 1;
    }
    if (!keep)
      m_profiles.erase(m_profiles.begin() + static_cast<std::ptrdiff_t>(r));
  }
}

int CQvRevolveCmd::buildAndPost(const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir, double startAngle,
                                double revAngle) {
  const OdDbRevolveOptions options;
  for (const auto& record : m_profiles) {
    RevolveProfile& profile = *record;
    OdDbEntity* opened = nullptr;
    bool madeSurface = false;
    for (OdDbEntity* curve : curvesOf(profile, opened)) {
      bool closed = false, onAxis = false, planar = false;
      // Checked again because the drag may have changed the axis direction, and because the choice
      // between solid and surface needs the flags.
      if (options.checkRevolveCurve(curve, axisPoint, axisDir, closed, onAxis, planar, true) != eOk) {
        ++m_failureCount;
        profile.whollyBuilt = false;
        continue;
      }
      // The mode alone does not decide: a profile can give a surface in solid mode, depending on
      // whether it is closed, on the axis or planar.
      const bool solid = revolvesToSolid(g_solidMode, closed, onAxis, planar);
      OdDbEntity* made = nullptr;
      OdResult result;
      if (solid) {
        made = new OdDb3dSolid;
        CTvThrDimenComnFun::setSoildHistory(made);
        result = static_cast<OdDb3dSolid*>(made)->createRevolvedSolid(curve, axisPoint, axisDir.normal(), revAngle,
                                                                     startAngle, options);
      } else {
        made = new OdDbRevolvedSurface;
        result = static_cast<OdDbRevolvedSurface*>(made)->createRevolvedSurface(curve, axisPoint, axisDir, revAngle,
                                                                              startAngle, options);
      }
      const OdDbObjectId posted = result == eOk ? tvutads::postToDb(made, nullptr, nullptr, true) : OdDbObjectId();
      if (posted.isNull()) {
        // An entity that was not posted still belongs to this function.
        delete made;
        ++m_failureCount;
        profile.whollyBuilt = false;
        continue;
      }
      m_createdIds.append(posted);
      madeSurface = madeSurface || !solid;
    }
    if (opened)
      opened->close();
    // Objects built in part, or picked by subentity, join neither list and so are not erased
    // later. One surface among a record's results is enough to put its object with the surface
    // profiles.
    if (profile.whollyBuilt && profile.objectId.isValid() && !profile.hasPath())
      (madeSurface ? m_surfaceProfileIds : m_solidProfileIds).append(profile.objectId);
  }
  // One created object is enough for success; the failures are still reported.
  return m_createdIds.isEmpty() ? RTERROR : RTNORM;
}

// Decides which source objects go once the results exist. Solid and surface profiles are kept
// apart because separate answers from resolve govern them.
int CQvRevolveCmd::resolveDefiningObjects() {
  sDefObjSetting settings;
  settings.setQuiet(m_quiet);
  settings.init(!m_solidProfileIds.isEmpty(), !m_surfaceProfileIds.isEmpty(), true);
  OdArray<OdDbObjectId> kept = m_surfaceProfileIds;
  if (m_axisObjectId.isValid())
    kept.append(m_axisObjectId);
  settings.inheritDrawOrder(kept);
  bool deleteProfiles = false, deletePaths = false, deleteAxis = false;
  const int status = settings.resolve(deleteProfiles, deletePaths, deleteAxis);
  // Nothing has been erased yet, so execute can remove the new objects and leave the drawing's
  // profiles as they were.
  if (status != RTNORM)
    return status;
  if (deleteProfiles)
    eraseEntities(m_solidProfileIds);
  if (deletePaths)
    eraseEntities(m_surfaceProfileIds);
  if (deleteAxis && m_axisObjectId.isValid())
    eraseEntities(OdArray<OdDbObjectId>{m_axisObjectId});
  // Comes after the erasing and covers every created object as soon as one profile gave a surface.
  if (!m_surfaceProfileIds.isEmpty())
    for (const OdDbObjectId& id : m_createdIds) {
      OdArray<OdDbObjectId> pieces;
      settings.convertToNurbsSurface(id, pieces);
    }
  return RTNORM;
}

void CQvRevolveCmd::printFailures() const {
  // The singular message needs one record and one failure; one failure among three records prints
  // the counted message with 1. Without failures nothing is printed.
  if (m_failureCount == 1 && m_profileCount == 1)
    printText(4023, L"\n无法旋转选定的对象。");
  else if (m_failureCount > 0)
    qvedPrompt(fillText(loadResString(4024, L"\n无法旋转 %d 个选定的对象。").text(), {std::to_wstring(m_failureCount)})
                   .c_str());
}
