/*
 * Asks for a centre and a radius or diameter and posts half a sphere cut at that centre; the whole
 * sphere is left to the sphere jig. runHalfSphere chooses the prompts, getHalfSphereRadius loops
 * until it has a usable radius, and makeHalfSphere builds, places and slices a temporary solid.
 * The centre stays in UCS coordinates until makeHalfSphere converts it. A host result other than
 * RTNORM ends the input and goes back to the caller.
 */
#include "primitives/sphere/SphereCmd.h"

#include <cwchar>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "primitives/sphere/SphereJig.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

RXCOMMAND_DEFINE_DESC(CQvSphereCmd)
RXCOMMAND_DEFINE_DESC(CQvDishCmd)
RXCOMMAND_DEFINE_DESC(CQvDomeCmd)

namespace {

struct HalfTexts {
  unsigned centreId, radiusId, diameterId;
  const wchar_t *centre, *radius, *diameter;
};

const HalfTexts kDish = {5130, 5131, 5133, L"\n指定圆底中心: ", L"\n指定圆底半径或[直径(D)]:", L"\n指定圆底直径:"};
const HalfTexts kDome = {5134, 5135, 5136, L"\n指定圆顶中心:", L"\n指定圆顶半径或[直径(D)]:", L"\n指定圆顶直径:"};

int runHalfSphere(bool isDome) {
  const HalfTexts& texts = isDome ? kDome : kDish;
  qvedInitGet(1, nullptr);
  qv_point centre;
  int result = qvedGetPoint(nullptr, loadResString(texts.centreId, texts.centre).text(), centre);
  if (result != RTNORM)
    return result;
  double radius = 0;
  // Only this first call offers the keyword; the diameter call below passes none, so its answer is
  // final.
  result = getHalfSphereRadius(centre, loadResString(texts.radiusId, texts.radius).text(), radius, true);
  if (result == RTNORM)
    return makeHalfSphere(isDome, radius, centre);
  if (result != RTKWORD)
    return result;
  wchar_t keyword[20] = L"";
  qvedGetInput(keyword, 20);
  if (wcscasecmp(keyword, L"Diameter") != 0)
    return RTERROR;
  result = getHalfSphereRadius(centre, loadResString(texts.diameterId, texts.diameter).text(), radius, false);
  return result == RTNORM ? makeHalfSphere(isDome, radius, centre) : result;
}

}  // namespace

int CQvSphereCmd::execute() {
  CTvSphereJig jig;
  return runSphereJig(jig);
}

int CQvDishCmd::execute() {
  return runHalfSphere(false);
}

int CQvDomeCmd::execute() {
  return runHalfSphere(true);
}

int getHalfSphereRadius(const qv_point center, const wchar_t* prompt, double& radius, bool withKeyword) {
  for (;;) {
    ResText keywords = loadKwResString(35030, L"Diameter _Diameter");
    qvedInitGet(3, withKeyword ? keywords.text() : nullptr);
    double distance = 0;
    int result = qvedGetDist(center, prompt, &distance);
    if (result != RTNORM)
      return result;
    // Without the keyword the answer is a diameter: 10 gives radius 5. The limit is tested after
    // the halving, so a diameter of 1.5e-6 is refused.
    radius = withKeyword ? distance : distance / 2;
    if (radius >= 1e-6)
      return RTNORM;
    printMessage(5132, L"\n值必须为 非零。");
  }
}

int makeHalfSphere(bool isDome, double radius, const qv_point center) {
  qv_point world;
  qvdbUcs2Wcs(center, world, false);
  OdGePoint3d origin, ucsOrigin(world[0], world[1], world[2]);
  OdGeVector3d x, y, z;
  CTvThrDimenComnFun::getUcsPosAndDir(origin, x, y, z);
  OdGeMatrix3d placement;
  placement.setCoordSystem(ucsOrigin, x, y, z);
  OdDb3dSolid sphere;
  if (sphere.createSphere(radius) != eOk || sphere.transformBy(placement) != eOk)
    return RTERROR;
  OdDb3dSolid* other = nullptr;
  // getSlice keeps the part on the normal's side in sphere and hands back the other, so the normal
  // points away from the wanted half: -z yields the upper half for a dome.
  sphere.getSlice(OdGePlane(ucsOrigin, isDome ? -z : z), true, other);
  if (!other) {
    qvedPromptF(L"%s", loadResString(5137, L"\n值超出范围。").text());
    return RTERROR;
  }
  OdDbEntity* half = other;
  return tvutads::postToDb(half, nullptr, nullptr, true).isNull() ? RTERROR : RTNORM;
}
