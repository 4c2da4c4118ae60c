/*
 * Asks for the first point of a box and starts the drag that does the rest. The Center keyword
 * leads to a second point prompt and the centre jig; a plain point goes to the corner jig, still
 * in UCS.
 */
#include "primitives/box/BoxCmd.h"

#include <cwchar>

#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "primitives/box/BoxJig.h"

RXCOMMAND_DEFINE_DESC(CQvBoxCmd)

int CQvBoxCmd::execute() {
  return runBoxJigs();
}

int runBoxJigs(bool isMesh) {
  if (qvedInitGet(513, loadKwResString(20280, L"Center _Center").text()) != RTNORM)
    return RTERROR;
  qv_point first;
  int result = qvedGetPoint(nullptr, loadResString(1803, L"\n指定第一个角点或 [中心(C)]: ").text(), first);
  if (result == RTKWORD) {
    wchar_t keyword[256] = L"";
    qvedGetInput(keyword, 256);
    if (wcscasecmp(keyword, L"Center") != 0 && wcscasecmp(keyword, L"_Center") != 0)
      return RTKWORD;
    // runOtherCorner loads the defaults and converts the point only for the corner jig, so both
    // are done here before it is called.
    CTvCenterBoxJIg jig(isMesh);
    if (jig.loadDefaults() == RTERROR)
      return RTERROR;
    qvedInitGet(513, nullptr);
    qv_point centre;
    result = qvedGetPoint(nullptr, loadResString(1804, L"\n指定中心: ").text(), centre);
    if (result != RTNORM)
      return result;
    qv_point world;
    qvdbUcs2Wcs(centre, world, false);
    jig.center.set(world[0], world[1], world[2]);
    jig.corner1 = jig.corner2 = jig.center;
    return jig.runOtherCorner(nullptr);
  }
  if (result != RTNORM)
    return result;
  CTvAngularPointBoxJIg jig(isMesh);
  OdGePoint3d firstPoint(first[0], first[1], first[2]);
  return jig.runOtherCorner(&firstPoint);
}
