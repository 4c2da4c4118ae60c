/*
 * Runs both commands through one implementation that asks for the first point on the command line
 * and leaves the rest to a jig. A picked point starts the centre and radius jig; a keyword goes to
 * runOption, which reads it back and starts the jig that matches. The cylinder and mesh flags are
 * handed to the jig's constructor, so both shapes share this path.
 */
#include "primitives/cone/ConeCmd.h"

#include <cwchar>

#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "primitives/cone/ConeVariants.h"

RXCOMMAND_DEFINE_DESC(CQvConeCmd)
RXCOMMAND_DEFINE_DESC(CCylinderCmd)

namespace {

OdGePoint3d toWcs(const qv_point p) {
  qv_point to;
  qvdbUcs2Wcs(p, to, false);
  return {to[0], to[1], to[2]};
}

}  // namespace

int CQvConeCmd::execute() {
  CTvConeCmdImpl impl;
  return impl.run();
}

int CCylinderCmd::execute() {
  CTvConeCmdImpl impl;
  // The flag has to be set before run, which copies it into the jig it creates.
  impl.setCylinder(1);
  return impl.run();
}

int CTvConeCmdImpl::run() {
  ResText keywords = loadKwResString(20383, L"3P 2P Ttr Elliptical _3P 2P Ttr Elliptical");
  int result = qvedInitGet(513, keywords.text());
  if (result != RTNORM)
    return result;
  qv_point point;
  result = qvedGetPoint(
      nullptr, loadResString(1900, L"\n指定底面的中心点或 [三点(3P)/两点(2P)/切点、切点、半径(T)/椭圆(E)]: ").text(),
      point);
  if (result == RTNORM) {
    CTVConeJigCenter jig(isCylinder, isMesh, toWcs(point));
    return jig.run();
  }
  // Input that is neither a point nor a keyword ends the command with RTNORM, so a cancel here is
  // not reported as an error.
  return result == RTKWORD ? runOption() : RTNORM;
}

int CTvConeCmdImpl::runOption() {
  wchar_t keyword[260] = L"";
  qvedGetInput(keyword, 260);
  if (wcscasecmp(keyword, L"2P") == 0) {
    CTVConeJigTwoPoint jig(isCylinder, isMesh);
    return jig.run();
  }
  if (wcscasecmp(keyword, L"3P") == 0) {
    CTVConeJigThreePoint jig(isCylinder, isMesh);
    return jig.run();
  }
  if (wcscasecmp(keyword, L"Ttr") == 0) {
    CTVConeJigTangencyPoint jig(isCylinder, isMesh);
    return jig.run();
  }
  if (wcscasecmp(keyword, L"Elliptical") == 0) {
    CTVConeJigEllipse ellipse(isCylinder, isMesh);
    return ellipse.run();
  }
  return RTNORM;
}

int CTVConeJigEllipse::run() {
  ResText keywords = loadKwResString(20384, L"Center _Center");
  int result = qvedInitGet(513, keywords.text());
  if (result != RTNORM)
    return result;
  qv_point point;
  result = qvedGetPoint(nullptr, loadResString(1903, L"\n指定第一个轴的端点或 [中心(C)]: ").text(), point);
  if (result == RTNORM) {
    CTVConeJigEllipsePoint jig(isCylinder, isMesh, toWcs(point));
    return jig.run();
  }
  // Center is the one keyword offered, so it need not be read back.
  if (result == RTKWORD) {
    CTVConeJigEllipseCenterPoint jig(isCylinder, isMesh);
    return jig.run();
  }
  return result;
}
