/*
 * Leads the user through a helix as a chain of stages: run() takes the centre, then each stage
 * function sets up its drag, loops on dragFresh() and calls the next stage itself. While a drag is
 * on, sampler() turns the cursor or typed value into fields and update() passes those fields to
 * the preview circle or the helix. A default taken with Enter brings no new sample, so the stage
 * functions fill the fields and call the update step themselves. Each way to a finished helix ends
 * in postHelix(), which writes the fields once more, posts the entity and remembers the values.
 */
#include "primitives/helix/HelixJig.h"

#include <cmath>
#include <cwchar>

#include "core/RememberedKeys.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

using Fun = CTvThrDimenComnFun;

const double kTiny = 1e-20;
// Compared with kTiny taken off, so that a radius of exactly 1e-5 still counts as usable.
const double kSmallestRadius = 1e-5;
// Checked both against turns typed by the user and against turns worked out from a height and a
// turn height.
const double kMostTurns = 500;

OdGeVector3d ucsZ() {
  return ucsXDir().crossProduct(ucsYDir()).normal();
}

// A remembered value when the store holds one that passes the test.
template <class T, class Test>
T remembered(const wchar_t* key, T fallback, Test test) {
  // The lookup writes into a copy, so a stored value that fails the test is dropped and the
  // untouched fallback is returned.
  T value = fallback;
  QvGlobalVarManager* store = QvGlobalVarManager::instancePtr();
  if (store && store->get(key, value) == QvGlobalVarManager::kOk && test(value))
    return value;
  return fallback;
}

double rememberedHeight() {
  // Zero and negative heights pass too; only infinities and NaN fall back to 1.
  return remembered(g_KeyDefaultHeightDoc, 1.0, [](double h) { return std::isfinite(h); });
}

// At least one of the radii is more than nothing, and neither is NaN.
bool radiiUsable(double base, double top) {
  return std::isfinite(base) && std::isfinite(top) &&
         (base >= kSmallestRadius - kTiny || top >= kSmallestRadius - kTiny);
}

std::wstring turnsText(double turns) {
  wchar_t text[256] = L"";
  qvdbRToS(turns, 2, -1, text, 256);
  return text;
}

const wchar_t* twistWord(int32_t twist) {
  return twist ? L"CCW" : L"CW";
}

}  // namespace

CQvHelixJig::CQvHelixJig() = default;

// postHelix() clears the helix pointer when it hands the entity over, which is how a posted helix
// escapes deletion here.
CQvHelixJig::~CQvHelixJig() {
  OdDbEntity* circle = previewCircle;
  Fun::deleteOrCloseEntity(circle, false);
  OdDbEntity* unposted = helix;
  Fun::deleteOrCloseEntity(unposted, false);
}

// The circle stands in for the helix only while the base radius is dragged. Both entities are made
// in runBaseRadius(), so before that there is nothing to show.
OdDbEntity* CQvHelixJig::entity() const {
  return stage == kBaseRadius ? static_cast<OdDbEntity*>(previewCircle) : helix;
}

// Must run before the first dragFresh() of a stage, since sampler(), update() and entity() all
// branch on the stage set here.
void CQvHelixJig::setDrag(int32_t nextStage, int32_t acquisition, const wchar_t* keywordList, int32_t controls) {
  stage = nextStage;
  mode = acquisition;
  basePoint = center;
  keywords = keywordList;
  userInputControls = controls;
  cursorType = 2;
}

QvEdJig::DragStatus CQvHelixJig::sampler() {
  DragStatus status = Tv3DJigBase::sampler();
  // On a keyword, Enter or cancel the fields keep what the last good sample gave them.
  if (status != kNormal)
    return status;
  switch (stage) {
    case kBaseRadius:
      // The typed number is kept apart from the radius, because baseRadius is measured from the
      // cursor here and runBaseRadius() replaces it with lastValue when the answer was typed.
      lastValue = value;
      startPoint = currentPoint;
      valueFromPoint = pointPicked;
      baseRadius = startPoint.distanceTo(center);
      break;
    case kTopRadius:
      // Holds the number as given, so it is a diameter once that option was taken; topAsGiven()
      // does the halving.
      topRadius = value;
      break;
    case kHeight:
      lastValue = value;
      heightPoint = currentPoint;
      valueFromPoint = pointPicked;
      // This height is signed, negative on the far side of the centre, while lastValue keeps the
      // number as entered.
      height = Fun::calculateHeight(center, heightPoint);
      break;
    case kAxisEndpoint: {
      height = value;
      axisEndpoint = currentPoint;
      axisVector = (axisEndpoint - center).normal();
      // The start lies across the axis, turned as the UCS X axis is from
      // the axis seen in plan.
      OdGeVector3d start = -axisVector.crossProduct(axisVector.perpVector());
      // The axis less its part along the UCS Z is its direction in plan. An axis along the UCS Z
      // has none, so the start is then left unturned.
      OdGeVector3d z = ucsZ();
      OdGeVector3d plan = axisVector - z * axisVector.dotProduct(z);
      if (!plan.isZeroLength())
        start.rotateBy(plan.angleTo(ucsXDir(), z), axisVector);
      // The start is put at the base radius from the centre, square to the new axis, so tilting
      // the axis does not change the base size.
      startPoint = center + start.normal() * baseRadius;
      break;
    }
  }
  return kNormal;
}

bool CQvHelixJig::update() {
  switch (stage) {
    case kBaseRadius:
      return updateBase();
    case kTopRadius:
      return updateTop();
    default:
      return updateHeight();
  }
}

bool CQvHelixJig::updateBase() {
  // With the cursor on the centre there is no direction to take, and under a LISP or ARX call the
  // cursor is not asked for one; the start then lies along the UCS X axis.
  if ((startPoint - center).isZeroLength() || tvutads::isCalledLispOrArx())
    startPoint = center + ucsXDir().normal() * baseRadius;
  axisVector = ucsZ();
  OdGePoint3d p = startPoint;
  double r = baseRadius;
  // A diameter of 10 gives a radius of 5, and the start point moves halfway in towards the centre
  // to match.
  if (!baseAsRadius) {
    p = center + (startPoint - center) / 2;
    r = baseRadius / 2;
  }
  previewCircle->setCenter(center);
  previewCircle->setNormal(axisVector);
  previewCircle->setRadius(r);
  helix->setAxisVector(axisVector);
  helix->setTwist(twist != 0);
  helix->setAxisPoint(center);
  helix->setStartPoint(p);
  helix->setBaseRadius(r);
  // The halved values go back into the fields, so baseRadius must be set afresh before each call
  // or a diameter would be halved again.
  startPoint = p;
  baseRadius = r;
  return true;
}

bool CQvHelixJig::updateTop() {
  double x = topAsGiven();
  // Written so that NaN fails it, as every guard below.
  if (!(x >= kSmallestRadius))
    return true;
  helix->setTopRadius(x);
  // The height is not known yet, so the top radius is previewed as a flat spiral.
  helix->setHeight(0);
  helix->setConstrain(OdDbHelix::kTurns);
  helix->setTurns(turns);
  return true;
}

// Either the turns stay fixed and the turn height follows from the height, or a given turn height
// stays fixed and the turns follow. The second way is used only when a turn height was given and
// turns were not.
bool CQvHelixJig::updateHeight() {
  helix->setTwist(twist != 0);
  helix->setAxisVector(axisVector);
  if (stage == kAxisEndpoint)
    helix->setStartPoint(startPoint);
  if (turnsGiven || !turnHeightGiven) {
    helix->setConstrain(OdDbHelix::kTurns);
    helix->setHeight(height);
    turnHeight = helix->turnHeight();
    return true;
  }
  if (!(turnHeight >= 0))
    return false;
  // A zero turn height cannot divide the height, so it stands for a flat spiral and keeps the
  // current turns.
  if (turnHeight == 0) {
    helix->setHeight(0);
    helix->setConstrain(OdDbHelix::kTurns);
    return true;
  }
  // A height of 10 with a turn height of 2.5 makes 4 turns; with 0.01 it would make 1000, over the
  // limit, and the update is refused.
  turns = std::fabs(height) / turnHeight;
  if (!(turns <= kMostTurns))
    return false;
  // The constraint has to be in place before the height is set, so that the turns give way and not
  // the turn height. It goes back to turns afterwards, as the other paths expect.
  helix->setConstrain(OdDbHelix::kTurnHeight);
  helix->setHeight(height);
  turns = helix->turns();
  helix->setConstrain(OdDbHelix::kTurns);
  return true;
}

int CQvHelixJig::run() {
  turns = remembered(g_KeyDefaultTurnsDoc, 3.0, [](double t) { return t > 0; });
  twist = remembered(g_KeyDefaultTwistDoc, static_cast<short>(1), [](short t) { return t == 0 || t == 1; });
  qvutPrintf(L"%s", fillText(loadResString(6510, L"\n圈数 = %s     扭曲=%s").text(), {turnsText(turns), twistWord(twist)})
                        .c_str());
  qv_point picked;
  int result = RTNONE;
  // There is no default centre, so Enter alone asks again.
  while (result == RTNONE) {
    qvedInitGet(512, nullptr);
    result = qvedGetPoint(nullptr, loadResString(6500, L"\n指定底面的中心点: ").text(), picked);
  }
  if (result != RTNORM)
    return result;
  qv_point world;
  // The prompt answers in UCS coordinates, while the jig keeps its points in world coordinates.
  qvdbUcs2Wcs(picked, world, false);
  center.set(world[0], world[1], world[2]);
  return runBaseRadius();
}

void CQvHelixJig::askRadius(bool asRadius, const wchar_t* radiusPrompt, double shown) {
  // Once Diameter is taken the keyword list is empty, so the prompt cannot go back to a radius.
  keywords = asRadius ? loadKwResString(25028, L"Diameter _ Diameter").text() : L"";
  std::wstring prompt = asRadius ? radiusPrompt : loadResString(6502, L"\n指定直径 <%s>: ").text();
  setDispPrompt(fillText(prompt.c_str(), {promptDistance(shown)}).c_str());
}

int CQvHelixJig::runBaseRadius() {
  helix = new OdDbHelix;
  previewCircle = new OdDbCircle;
  setDrag(kBaseRadius, 6, L"", 0xA0C2);
  // The remembered value is a true radius, so it is doubled to be shown as a diameter: 3 is
  // offered as 6.
  double r0 = remembered(g_KeyDefaultRadiusDoc, 1.0, [](double r) { return r >= 0; });
  for (;;) {
    double shown = baseAsRadius ? r0 : 2 * r0;
    askRadius(baseAsRadius, loadResString(6501, L"\n指定底面半径或 [直径(D)] <%s>: ").text(), shown);
    DragStatus status = dragFresh();
    // Keywords come back as their place in the list, so 1 is Diameter; the loop asks again with
    // the new prompt.
    if (status == 1) {
      baseAsRadius = 0;
      continue;
    }
    if (status == kNull) {
      // Enter on a diameter of 6 puts 6 in baseRadius for updateBase() to halve, while topRadius
      // takes the true radius 3 as the next default.
      baseRadius = shown;
      topRadius = r0;
      startPoint = center + ucsXDir().normal() * shown;
      updateBase();
    } else if (status == kNormal && !valueFromPoint) {
      baseRadius = topRadius = lastValue;
      if (!baseAsRadius)
        topRadius = lastValue / 2;
      updateBase();
    } else if (status == kNormal) {
      // After a pick the helix already holds the halved radius, so it is read back from there.
      baseRadius = topRadius = helix->baseRadius();
    } else {
      return RTNORM;
    }
    return runTopRadius();
  }
}

int CQvHelixJig::runTopRadius() {
  setDrag(kTopRadius, 5, L"", 0xA0C2);
  // Sampling overwrites topRadius during the drag, so the default is kept aside for the prompt and
  // for Enter.
  double t0 = topRadius;
  for (;;) {
    double shown = topAsRadius ? t0 : 2 * t0;
    askRadius(topAsRadius, loadResString(6503, L"\n指定顶面半径或 [直径(D)] <%s>: ").text(), shown);
    DragStatus status = dragFresh();
    if (status == 1) {
      topAsRadius = 0;
      continue;
    }
    if (status == kNormal) {
      // Either end may come to a point, but with both radii at nothing there is no helix; the user
      // is told and asked again.
      if (!radiiUsable(baseRadius, topRadius)) {
        printMessage(6511, L"\n底面半径和顶面半径不能同时为零。");
        continue;
      }
      return runHeight();
    }
    if (status != kNull)
      return RTNORM;
    topRadius = shown;
    if (!std::isfinite(baseRadius) || !std::isfinite(shown) ||
        (baseRadius <= kTiny && shown < kSmallestRadius - kTiny)) {
      printMessage(6511, L"\n底面半径和顶面半径不能同时为零。");
      continue;
    }
    // Enter gave no sample, so the helix has not yet seen this radius.
    updateTop();
    return runHeight();
  }
}

int CQvHelixJig::runHeight() {
  setDrag(kHeight, 6,
          loadKwResString(25029, L"Axisendpoint Turns turnHeight tWist _ Axisendpoint Turns turnHeight tWist").text(),
          0x82);
  double h0 = rememberedHeight();
  std::wstring prompt =
      fillText(loadResString(6504, L"\n指定螺旋高度或 [轴端点(A)/圈数(T)/圈高(H)/扭曲(W)] <%s>: ").text(),
               {promptDistance(h0)});
  // The stage ends with the result of its latest option prompt.
  int kept = RTNORM;
  for (;;) {
    setDispPrompt(prompt.c_str());
    DragStatus status = dragFresh();
    // Numbers 1 to 4 follow the order of the keyword list: axis endpoint, turns, turn height,
    // twist.
    switch (static_cast<int>(status)) {
      case kNormal:
        if (!valueFromPoint) {
          height = lastValue;
          short dynmode = 0;
          tvutads::getVar(L"DYNMODE", dynmode);
          // A typed height goes to the side the cursor is on.
          if (dynmode > 1 && Fun::calculateHeight(center, heightPoint) < 0)
            height = -height;
          if (!updateHeight())
            return RTERROR;
        }
        return postHelix() ? kept : RTERROR;
      case kNull:
        height = h0;
        if (!updateHeight())
          return RTERROR;
        return postHelix() ? kept : RTERROR;
      case 1:
        return runAxisEndpoint();
      case 2:
      case 3:
        kept = status == 2 ? askTurns() : askTurnHeight();
        // Turns and turn height together settle the height, so none is asked for: 3 turns at 0.25
        // give 0.75 and the helix is posted at once. With only one of them known the height prompt
        // returns.
        if (kept == RTNORM && (status == 2 ? turnHeightGiven : turnsGiven)) {
          height = turnHeight * turns;
          helix->setConstrain(OdDbHelix::kTurns);
          helix->setTurns(turns);
          helix->setConstrain(OdDbHelix::kTurns);
          helix->setTurnHeight(turnHeight);
          return postHelix() ? kept : RTERROR;
        }
        continue;
      case 4:
        kept = askTwist();
        continue;
      default:
        return kept;
    }
  }
}

int CQvHelixJig::runAxisEndpoint() {
  setDrag(kAxisEndpoint, 3, L"", 0x8A);
  for (;;) {
    setDispPrompt(loadResString(6505, L"\n指定轴端点: ").text());
    DragStatus status = dragFresh();
    if (status == kNormal) {
      // An endpoint on the centre gives the axis no direction, so it is asked for again; NaN is
      // turned away by the same test.
      if (!(std::fabs(height) > 1.1e-10))
        continue;
      return postHelix() ? RTNORM : RTERROR;
    }
    if (status != kNull)
      return RTNORM;
    // Enter gives up the free axis and stands the helix along the UCS Z at the remembered height.
    axisVector = ucsZ();
    height = rememberedHeight();
    if (!updateHeight())
      return RTERROR;
    return postHelix() ? RTNORM : RTERROR;
  }
}

int CQvHelixJig::askTurns() {
  double fallback = remembered(g_KeyDefaultTurnsDoc, 3.0, [](double t) { return t > 0; });
  std::wstring prompt = fillText(loadResString(6506, L"\n输入圈数 <%s>: ").text(), {turnsText(fallback)});
  qvedInitGet(6, nullptr);
  double typed = fallback;
  int result = qvedGetReal(prompt.c_str(), &typed);
  if (result != RTNORM && result != RTNONE)
    return result;
  if (result == RTNONE)
    typed = fallback;
  // A refused number, such as 600, still returns RTNORM but leaves turns and turnsGiven alone, so
  // runHeight() carries on with the earlier turns.
  if (!(typed < kMostTurns + 1e-14)) {
    printMessage(6507, L"\n圈数不能超过 500");
    return RTNORM;
  }
  turns = typed;
  turnsGiven = 1;
  helix->setConstrain(OdDbHelix::kTurns);
  helix->setTurns(turns);
  return RTNORM;
}

int CQvHelixJig::askTurnHeight() {
  double fallback = remembered(g_KeyDefaultTurnHeightDoc, 0.25, [](double h) { return h >= 0; });
  std::wstring prompt = fillText(loadResString(6508, L"\n指定圈间距 <%s>: ").text(), {promptDistance(fallback)});
  double typed = fallback;
  int result = qvedGetReal(prompt.c_str(), &typed);
  if (result != RTNORM && result != RTNONE)
    return result;
  if (result == RTNONE)
    typed = fallback;
  // Negative and NaN are refused with nothing changed. Zero is let through, as updateHeight()
  // treats it as a flat spiral.
  if (!(typed >= 0))
    return RTCAN;
  turnHeight = typed;
  turnHeightGiven = 1;
  helix->setConstrain(OdDbHelix::kTurnHeight);
  helix->setTurnHeight(turnHeight);
  return RTNORM;
}

int CQvHelixJig::askTwist() {
  std::wstring prompt = fillText(
      loadResString(6509, L"\n输入螺旋的扭曲方向 [顺时针(CW)/逆时针(CCW)] <%s>: ").text(), {twistWord(twist)});
  qvedInitGet(0, loadKwResString(25030, L"CW CCW _CW CCW").text());
  wchar_t keyword[256] = L"";
  // Any answer but the two keywords keeps the current twist. The new one reaches the helix at the
  // next updateHeight() or postHelix().
  int result = qvedGetKword(prompt.c_str(), keyword, 256);
  if (result == RTNORM && wcscasecmp(keyword, L"CW") == 0)
    twist = 0;
  else if (result == RTNORM && wcscasecmp(keyword, L"CCW") == 0)
    twist = 1;
  return result;
}

bool CQvHelixJig::postHelix() {
  // Everything is written again, because options and typed values may have changed fields since
  // the last drag update.
  helix->setAxisVector(axisVector);
  helix->setTwist(twist != 0);
  helix->setAxisPoint(center);
  helix->setStartPoint(startPoint);
  helix->setBaseRadius(baseRadius);
  helix->setTopRadius(topAsGiven());
  helix->setHeight(height);
  helix->setConstrain(OdDbHelix::kTurns);
  helix->setTurns(turns);
  // Read back so that the remembered values are those the helix really holds.
  turns = helix->turns();
  turnHeight = helix->turnHeight();
  height = helix->height();
  baseRadius = helix->baseRadius();
  // A helix the modeller could make no curve of (one too large for its
  // length to be a number) is not drawn.
  if (helix->numControlPoints() == 0) {
    printMessage(1927, L"\n*Invalid*");
    return false;
  }
  OdDbEntity* posted = helix;
  // Cleared before posting, so the destructor does not touch the entity whether or not the posting
  // succeeds.
  helix = nullptr;
  if (tvutads::postToDb(posted, nullptr, nullptr, true).isNull())
    return false;
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  // The keys are registered before their values are set.
  for (const wchar_t* key : {g_KeyDefaultRadiusDoc, g_KeyDefaultTurnsDoc, g_KeyDefaultTurnHeightDoc,
                             g_KeyDefaultTwistDoc, g_KeyDefaultHeightDoc})
    store->reg(2, key);
  store->set(g_KeyDefaultRadiusDoc, baseRadius);
  store->set(g_KeyDefaultTurnsDoc, turns);
  store->set(g_KeyDefaultTurnHeightDoc, turnHeight);
  store->set(g_KeyDefaultTwistDoc, static_cast<short>(twist ? 1 : 0));
  // Stored without its sign, so a helix drawn 5 downwards offers 5 upwards next time.
  store->set(g_KeyDefaultHeightDoc, std::fabs(height));
  return true;
}
