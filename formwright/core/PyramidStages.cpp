/*
 * Holds the steps that the pyramid drags run before, between and after their samples. The asking
 * functions loop until they get a usable answer or the input ends, and pass the ending code on to
 * the caller. The prompt builders choose text and keywords from the current mode and the
 * remembered sizes. The frame functions are plain geometry on their arguments, and the sizes go in
 * and out of the global variable store, where a missing store is tolerated.
 */
#include "core/PyramidStages.h"

#include <cmath>
#include <cwchar>

#include "core/RememberedKeys.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

void ucsAxes(OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z) {
  OdGePoint3d origin;
  CTvThrDimenComnFun::getUcsPosAndDir(origin, x, y, z);
  x.normalize();
  y.normalize();
  z.normalize();
}

int loadPyramidSideCount() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  short count = 4;
  int result = store->get(g_KeyDefaultPyramidSideNumApp, count);
  // A first use writes 4 into the store, so later reads find a value.
  if (result == QvGlobalVarManager::kNoValue) {
    store->reg(1, g_KeyDefaultPyramidSideNumApp);
    store->set(g_KeyDefaultPyramidSideNumApp, static_cast<short>(4));
    count = 4;
  }
  // Fewer than 3 sides make no polygon, so a stored 2 gives 4. RTERROR comes back through the same
  // int as the count, so callers must test for it first.
  return count < 3 ? 4 : count;
}

std::wstring appendDefaultPrompt(unsigned id, const wchar_t* text, double value, bool hasValue) {
  std::wstring prompt = loadResString(id, text).text();
  if (!hasValue)
    return prompt + L": ";
  wchar_t formatted[256] = L"";
  tvutads::FormatReal(value, formatted, 256);
  return prompt + L" <" + formatted + L">: ";
}

int getPyramidBasePoint(bool& centreMode, OdGePoint3d& point, const std::function<int()>& askSides) {
  std::wstring list = loadKwResString(30011, L"Sides Edge _Sides Edge").text();
  std::wstring prompt = loadResString(3800, L"\n指定底面的中心点或 [边(E)/侧面(S)]: ").text();
  for (;;) {
    // The settings hold for the next input call only, so they are made again on every pass. An
    // empty list is passed as null.
    qvedInitGet(513, list.empty() ? nullptr : list.c_str());
    qv_point entered;
    int result = qvedGetPoint(nullptr, prompt.c_str(), entered);
    if (result == RTKWORD) {
      wchar_t keyword[256] = L"";
      qvedGetInput(keyword, 256);
      if (wcscasecmp(keyword, L"Edge") == 0) {
        // With the list emptied, the following pass offers neither Edge nor Sides, and the point
        // it takes is an edge end instead of the centre.
        list.clear();
        prompt = loadResString(3815, L"\n指定边的第一个端点: ").text();
        centreMode = false;
        continue;
      }
      if (wcscasecmp(keyword, L"Sides") == 0) {
        result = askSides();
        // Only a side count that was really set brings the prompt back; another result, such as a
        // cancel, ends the whole question.
        if (result == RTNORM)
          continue;
        return result;
      }
      return RTERROR;
    }
    if (result != RTNORM)
      return result;
    tvutads::setVar(L"LASTPOINT", OdGePoint3d(entered[0], entered[1], entered[2]));
    qv_point world;
    qvdbUcs2Wcs(entered, world, false);
    point.set(world[0], world[1], world[2]);
    return RTNORM;
  }
}

int askPyramidSideCount(const std::wstring& shownCount, bool endLisp, short& count) {
  const std::wstring prompt = fillText(loadResString(3817, L"\n输入侧面数 <%d>: ").text(), {shownCount});
  for (;;) {
    qvedInitGet(128, nullptr);
    int answer = 0;
    int result = qvedGetIntInRange(prompt.c_str(), 3, 32, &answer);
    if (result == RTNORM && answer >= 3 && answer <= 32) {
      count = static_cast<short>(answer);
      return RTNORM;
    }
    // A number outside 3 to 32 and a keyword are refused alike, with the message, and the loop
    // asks again. Whatever else ended the input falls through with count untouched.
    if (result == RTNORM || result == RTKWORD) {
      printMessage(3818, L"\n需要 3 和 32 之间的整数.\n");
      if (endLisp)
        acedTerminalLsp(0);
      continue;
    }
    return result;
  }
}

double pyramidHalfAngle(short sides) {
  // The inner angle of a regular polygon is (sides - 2) * pi / sides, and this is half of it: 30
  // degrees for 3 sides, 45 for 4 and 60 for 6. sides must not be 0.
  return (sides - 2) * M_PI / (2.0 * sides);
}

std::wstring pyramidSidesBanner(const std::wstring& count, bool circumscribed) {
  std::wstring mode = circumscribed ? loadResString(3820, L"外切").text() : loadResString(3821, L"内接").text();
  return fillText(loadResString(3822, L"\n %d 个侧面  %s\n").text(), {count, mode});
}

std::wstring baseRadiusKeywords(bool circumscribed) {
  return circumscribed ? loadKwResString(30003, L"Inscribed _Inscribed").text()
                       : loadKwResString(30004, L"Circumscribed _Circumscribed").text();
}

std::wstring baseRadiusPrompt(bool circumscribed, double defRadius, bool hasDefRadius) {
  return circumscribed ? appendDefaultPrompt(3801, L"\n指定底面半径或 [内接(I)]", defRadius, hasDefRadius)
                       : appendDefaultPrompt(3802, L"\n指定底面半径或 [外切(C)]", defRadius, hasDefRadius);
}

std::wstring pyramidHeightKeywords(bool withTop) {
  return withTop ? loadKwResString(30005, L"2Point Axis Top _2Point Axis Top").text()
                 : loadKwResString(30006, L"2Point Axis _2Point Axis").text();
}

std::wstring pyramidHeightPrompt(bool withTop, double defHeight, bool hasDefHeight) {
  return withTop ? appendDefaultPrompt(3811, L"\n指定高度或 [两点(2P)/轴端点(A)/顶面半径(T)]", defHeight, hasDefHeight)
                 : appendDefaultPrompt(3812, L"\n指定高度或 [两点(2P)/轴端点(A)]", defHeight, hasDefHeight);
}

// There is no flag for a missing default here, so the value is shown even when it is 0.
std::wstring topRadiusPrompt(double defTopRadius) {
  wchar_t formatted[256] = L"";
  tvutads::FormatReal(defTopRadius, formatted, 256);
  return fillText(loadResString(3810, L"\n指定顶面半径 <%s>: ").text(), {formatted});
}

bool isTooSmallHeight(double height) {
  // The second test widens the limit by 1e-10, so a height that rounding leaves just above 1e-6 is
  // refused as well. The sign plays no part.
  return std::fabs(height) < 1e-6 || std::fabs(std::fabs(height) - 1e-6) < 1e-10;
}

OdGeMatrix3d raisedFrame(const OdGeMatrix3d& baseFrame, const OdGePoint3d& baseCentre, double height) {
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  baseFrame.getCoordSystem(origin, x, y, z);
  OdGeMatrix3d frame;
  // The origin is measured from baseCentre, not from the base frame's own origin. A height of 10
  // puts it 5 along z; -10 puts it 5 the other way and reverses Z.
  frame.setCoordSystem(baseCentre + z * (height / 2), x, y, height > 0 ? z : -z);
  return frame;
}

OdGePoint3d edgeBaseCentre(const OdGePoint3d& edgeStart, const OdGeVector3d& inPlane, double halfAngle,
                           double radius, const OdGeVector3d& z) {
  // The line from a corner to the centre halves the inner angle there, so turning the edge
  // direction by halfAngle about z points at the centre. radius must be the distance from centre
  // to corner: a square with its first edge from (0,0) along X, 45 degrees and radius 1.414 gives
  // (1,1). The turn is counterclockwise about z, so the base lies to the left of the edge.
  OdGeVector3d towardsCentre = inPlane;
  towardsCentre.rotateBy(halfAngle, z);
  return edgeStart + towardsCentre.normal() * radius;
}

void savePyramidSizes(double height, double radius, double topRadius, bool circumscribed) {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return;
  // Each key is registered before it is set, as in loadPyramidSideCount. The side count is not
  // among the sizes saved here.
  store->reg(1, g_KeyDefaultObjectHeightApp);
  store->set(g_KeyDefaultObjectHeightApp, height);
  store->reg(1, keyDefaultObjectRad);
  store->set(keyDefaultObjectRad, radius);
  store->reg(1, keyDefaultObjectTopRad);
  store->set(keyDefaultObjectTopRad, topRadius);
  store->reg(1, key_Pyramid_isDefaultCircumscribed);
  store->set(key_Pyramid_isDefaultCircumscribed, static_cast<short>(circumscribed ? 1 : 0));
}
