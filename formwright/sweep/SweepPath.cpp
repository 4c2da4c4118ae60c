// The path prompt of SWEEP with its options Alignment, Base point, Scale
// and Twist/Bank, and the end of the path the sweep starts from.
#include <cmath>

#include "core/ResString.h"
#include "core/RunningCommand.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/DbCurve.h"
#include "oda/DbDatabase.h"
#include "oda/DbSurface.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "sweep/SweepCmd.h"

namespace {

// execute reads this key at the start of each run, so it must match the string there.
constexpr const wchar_t* kBankKey = L"g_KeyDefaultSweepIsBank";

void printText(unsigned id, const wchar_t* defaultText) {
  qvutPrintf(L"%ls", loadResString(id, defaultText).text());
}

// Gives the number as it is shown in prompt defaults. When formatting fails, the prompt shows a
// message in its place, and the stored value is unaffected.
std::wstring realText(double value) {
  wchar_t text[256] = L"";
  if (tvutads::FormatReal(value, text, 256) != RTNORM)
    return L"*转换数值到字符串失败*";
  return text;
}

// Stores 1 for on and 0 for off, the form execute tests for. The key is registered before it is
// set; without a store the choice lasts for this run only.
void rememberBank(bool bank) {
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance()) {
    store->reg(1, kBankKey);
    store->set(kBankKey, static_cast<short>(bank ? 1 : 0));
  }
}

// Whether the object is an entity of the current space.
bool inCurrentSpace(const OdDbObjectId& id) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  const bool inside = entity->ownerId() == oddbHostApplicationServices()->workingDatabase()->currentSpaceId();
  entity->close();
  return inside;
}

}  // namespace

// Only notes the keyword. The option's own prompts cannot run inside the selection, so
// promptPathAndOptions starts them once qvedSSGet has returned.
resbuf* CTvSweepCmd::onPathKeyword(const wchar_t* keyword) {
  CTvSweepCmd* sweep = runningCommandOf<CTvSweepCmd>();
  if (keyword && sweep)
    sweep->m_pendingKeyword = keyword;
  return nullptr;
}

// Repeats the selection until a valid path is found, running options in between. On true,
// m_pathPath is set and the options know which end to start from. Success returns from inside the
// loop and the other ways out fall to the end, so activeIPM is matched by deActiveIPM on both
// routes.
bool CTvSweepCmd::promptPathAndOptions() {
  const std::wstring selectPrompt =
      loadResString(3309, L"\n选择扫掠路径或 [对齐(A)/基点(B)/比例(S)/扭曲(T)]: ").text();
  const std::wstring removePrompt = loadResString(3303, L"\n删除对象: ").text();
  const wchar_t* prompts[2] = {selectPrompt.c_str(), removePrompt.c_str()};
  activeIPM();
  for (;;) {
    QvEdSSKwordCallback saved = nullptr;
    qvedSSGetKwordCallbackPtr(&saved);
    qvedSSSetKwordCallbackPtr(&CTvSweepCmd::onPathKeyword);
    ads_name set;
    const int status = qvedSSGet(L"_:S:$:U:C:K:P-M", prompts,
                                 L"Alignment Base Scale Twist _Alignment Base Scale Twist", nullptr, set);
    qvedSSSetKwordCallbackPtr(saved);
    if (status == RTERROR) {
      short errNo = 0;
      tvutads::getVar(L"ERRNO", errNo);
      // ERRNO 52 ends the prompt, and so does an option the user cancelled, which returns false.
      // An option that finished leads back to the selection with its new setting in m_options.
      if (errNo == 52 || (!m_pendingKeyword.isEmpty() && !runPathOption(m_pendingKeyword)))
        break;
      continue;
    }
    if (status != RTNORM)
      break;

    qv_point picked, direction;
    const bool hasPickPoint = qvedGetSelectPoint(set, 0, picked, direction) == RTNORM;
    OdGePoint3d pickPoint;
    if (hasPickPoint) {
      pickPoint.set(picked[0], picked[1], picked[2]);
      // LASTPOINT is kept in user coordinates, while the pick arrives in world coordinates and is
      // used as such for pickPoint.
      qv_point ucs;
      qvdbWcs2Ucs(picked, ucs, false);
      tvutads::setVar(L"LASTPOINT", OdGePoint3d(ucs[0], ucs[1], ucs[2]));
    }
    OdDbObjectId candidate;
    // After a pick at a point, an unusable object leads to another prompt; a selection without a
    // point ends the command when nothing in it fits.
    bool keepPrompting = hasPickPoint;
    int32_t length = 0;
    qvedSSLength(set, &length);
    // Runs from the last object to the first and stops at the first one that fits.
    for (int32_t i = length; i-- > 0;) {
      ads_name name;
      OdDbObjectId id;
      if (qvedSSName(set, i, name) != RTNORM || oddbGetObjectId(id, name) != eOk)
        continue;
      // For a point pick the search ends here and the prompt returns; otherwise the remaining
      // objects still get their chance.
      if (tvutads::isObjLocked(id, 1)) {
        printText(3330, L"\n该对象在锁定的图层上。");
        if (hasPickPoint)
          break;
        continue;
      }
      // During reference editing, an object outside the working set ends the command, even after a
      // point pick.
      if (tvutads::isRefEditting() && !tvutads::isObjInWorkset(id, 1)) {
        printText(6418, L"\n此对象不在工作集中。");
        keepPrompting = false;
        break;
      }
      if (inCurrentSpace(id)) {
        candidate = id;
        break;
      }
      printText(3304, L"\n该对象不在当前空间中。");
    }
    qvedSSFree(set);
    if (candidate.isNull()) {
      if (keepPrompting)
        continue;
      break;
    }

    SweepHolder path;
    if (!path.open(candidate))
      continue;
    // Starts as a whole-object path and is narrowed to an edge below when one was picked.
    m_pathPath = OdDbFullSubentPath(candidate, OdDbSubentId());
    const bool solidOrSurface =
        path.get()->isKindOf(OdDb3dSolid::desc()) || path.get()->isKindOf(OdDbSurface::desc());
    if (!solidOrSurface) {
      bool isProfile = false;
      // A curve cannot be both profile and path. Solids and surfaces skip this test, so an edge
      // may serve as path even when a face of the same solid is a profile.
      for (const OdDbFullSubentPath& profile : m_profilePaths)
        isProfile = isProfile || profile.objectIds()[0] == candidate;
      if (isProfile) {
        printText(3326, L"\n不能选择轮廓曲线作为路径曲线。");
        continue;
      }
    } else {
      OdDbFullSubentPathArray edges;
      qvedGetFullSubentPathsForCurrentSelection(candidate, edges);
      if (!edges.isEmpty()) {
        m_pathPath = edges.first();
        // The edge replaces its owner in the holder. If no edge was picked, the solid or surface
        // stays there, fails the curve test below and is refused as an invalid path.
        path.hold(path.get()->subentPtr(m_pathPath));
      }
    }
    if (path.get() && path.get()->isKindOf(OdDbCurve::desc()) && m_options.checkPathCurve(path.get(), true) == eOk) {
      m_definingIds.append(candidate);
      m_options.setAlignStart(computeAlignStart(path.get(), pickPoint));
      deActiveIPM();
      return true;
    }
    printText(3325, L"\n选定的路径曲线无效。");
  }
  deActiveIPM();
  return false;
}

// True means that the sweep starts at the path's start point. Closed paths, coinciding ends and
// failed measurements fall back to true.
bool CTvSweepCmd::computeAlignStart(OdDbEntity* path, const OdGePoint3d& pickPoint) const {
  auto* curve = odrxCast<OdDbCurve>(path);
  if (!curve)
    return false;
  OdGePoint3d start, end, closest;
  if (curve->isClosed() || curve->getStartPoint(start) != eOk || curve->getEndPoint(end) != eOk ||
      start.isEqualTo(end))
    return true;
  // The point of the path under the pick, seen along the view.
  const OdGeVector3d view = tvutads::getCurViewDirection();
  double startDist = 0, endDist = 0, pickDist = 0;
  if (curve->getClosestPointTo(pickPoint, view, closest, false) != eOk || curve->getDistAtPoint(start, startDist) != eOk ||
      curve->getDistAtPoint(end, endDist) != eOk || curve->getDistAtPoint(closest, pickDist) != eOk)
    return true;
  // Distances run along the curve, so a strongly bent path is judged by its length and not by how
  // near its ends lie. On a path 10 long, a pick at 3 gives 3 <= 7 and the start; at 8 it gives 8
  // <= 2, false, and the end; the middle counts as the start.
  return pickDist - startDist <= endDist - pickDist;
}

// The options share one convention: false means the user cancelled and the command ends, true
// means prompt for the path again. An unknown keyword therefore returns true.
bool CTvSweepCmd::runPathOption(const OdString& keyword) {
  if (keyword.iCompare(L"Alignment") == 0)
    return askAlignment();
  if (keyword.iCompare(L"Base") == 0)
    return askBasePoint();
  if (keyword.iCompare(L"Scale") == 0)
    return askScale();
  if (keyword.iCompare(L"Twist") == 0)
    return askTwist();
  return true;
}

bool CTvSweepCmd::askAlignment() {
  const bool alignedNow = m_options.align() == OdDbSweepOptions::kAlignSweepEntityToPath;
  qvedInitGet(0, loadKwResString(10001, L"Yes No _Yes No").text());
  const ResText prompt =
      alignedNow ? loadResString(3307, L"\n扫掠前对齐垂直于路径的扫掠对象 [是(Y)/否(N)] <是>: ")
                 : loadResString(3308, L"\n扫掠前对齐垂直于路径的扫掠对象 [是(Y)/否(N)] <否>: ");
  wchar_t answer[256] = L"";
  const int status = qvedGetKword(prompt.text(), answer, 256);
  if (status == RTCAN)
    return false;
  if (status != RTNORM && status != RTNONE)
    return true;
  // An empty answer keeps the present setting, which is also the default shown in the prompt.
  bool align = alignedNow;
  if (status == RTNORM && OdString(answer).iCompare(L"Yes") == 0)
    align = true;
  else if (status == RTNORM && OdString(answer).iCompare(L"No") == 0)
    align = false;
  m_options.setAlign(align ? OdDbSweepOptions::kAlignSweepEntityToPath
                           : OdDbSweepOptions::kTranslateSweepEntityToPath);
  return true;
}

bool CTvSweepCmd::askBasePoint() {
  qv_point ucs, world;
  const int status = qvedGetPoint(nullptr, loadResString(3310, L"\n指定基点: ").text(), ucs);
  if (status == RTCAN)
    return false;
  if (status == RTNORM) {
    // The prompt answers in user coordinates, but the options hold the base point in world
    // coordinates.
    qvdbUcs2Wcs(ucs, world, false);
    m_options.setBasePoint(OdGePoint3d(world[0], world[1], world[2]));
  }
  return true;
}

bool CTvSweepCmd::askScale() {
  const std::wstring prompt =
      fillText(loadResString(3311, L"\n输入比例因子或 [参照(R)] <%s>: ").text(), {realText(m_options.scaleFactor())});
  qvedInitGet(6, loadKwResString(35021, L"Reference _Reference").text());
  double scale = 0;
  const int status = qvedGetReal(prompt.c_str(), &scale);
  if (status == RTNORM) {
    m_options.setScaleFactor(scale);
    return true;
  }
  if (status == RTCAN)
    return false;
  if (status != RTKWORD)
    return true;
  wchar_t keyword[133] = L"";
  qvedGetInput(keyword, 133);
  if (OdString(keyword).iCompare(L"Reference") != 0)
    return true;
  // A start length of 2 and an end length of 4 give the factor 0.5. The end is asked for only
  // after the start was accepted. Both lengths stay in members as defaults for the next Reference
  // in this run, and execute resets them to 1.
  int answered = askReferenceLength(3312, L"\n指定起点参照长度 <%s>: ", m_startReferenceLength);
  if (answered == RTNORM)
    answered = askReferenceLength(3313, L"\n指定端点参照长度 <%s>: ", m_endReferenceLength);
  if (answered == RTCAN)
    return false;
  // The start length over the end length, as the command always took it.
  if (answered == RTNORM)
    m_options.setScaleFactor(m_startReferenceLength / m_endReferenceLength);
  return true;
}

// An empty answer, seen either as RTNONE or as an error with ERRNO 52, accepts the default and
// returns RTNORM with length unchanged. Other errors return RTERROR, on which askScale leaves the
// factor as it was.
int CTvSweepCmd::askReferenceLength(unsigned id, const wchar_t* defaultText, double& length) {
  const std::wstring prompt = fillText(loadResString(id, defaultText).text(), {realText(length)});
  qvedInitGet(6, nullptr);
  double value = length;
  const int status = qvedGetDist(nullptr, prompt.c_str(), &value);
  short errNo = 0;
  if (status == RTNORM)
    length = value;
  else if (status == RTCAN)
    return RTCAN;
  else if (status != RTNONE && !(status == RTERROR && tvutads::getVar(L"ERRNO", errNo) == RTNORM && errNo == 52))
    return RTERROR;
  return RTNORM;
}

// Offers twist and bank as alternatives, with the one in force as the default. Angles are held in
// radians and shown in degrees: 0.7854 times 180 / pi reads as about 45. An empty answer changes
// neither setting.
bool CTvSweepCmd::askTwist() {
  const std::wstring prompt =
      m_options.bank()
          ? std::wstring(loadResString(3314, L"\n输入扭曲角度或允许非平面扫掠路径倾斜 [倾斜(B)] <倾斜>: ").text())
          : fillText(loadResString(3315, L"\n输入扭曲角度或允许非平面扫掠路径倾斜 [倾斜(B)] <%s>: ").text(),
                     {realText(m_options.twistAngle() * 180 / M_PI)});
  qvedInitGet(0, loadKwResString(35046, L"Bank _Bank").text());
  // The host takes a typed angle as it is, whatever ANGBASE says.
  double angle = m_options.twistAngle();
  const int status = qvedGetAngle(nullptr, prompt.c_str(), &angle);
  if (status == RTNORM) {
    // A typed angle switches banking off and that is remembered for the next run; the angle itself
    // is not stored.
    m_options.setTwistAngle(angle);
    m_options.setBank(false);
    rememberBank(false);
  } else if (status == RTKWORD) {
    wchar_t keyword[133] = L"";
    qvedGetInput(keyword, 133);
    if (OdString(keyword).iCompare(L"Bank") == 0) {
      // The twist angle in the options is left as it is when banking is turned on.
      m_options.setBank(true);
      rememberBank(true);
    }
  } else if (status == RTCAN) {
    return false;
  }
  return true;
}
