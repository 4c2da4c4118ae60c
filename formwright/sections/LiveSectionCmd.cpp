/*
 * Inverts the live section state of one section object, chosen through chooseSectionObject.
 */
#include "sections/LiveSectionCmd.h"

#include "core/OpenObject.h"
#include "host/ResBuf.h"
#include "oda/DbSection.h"
#include "sections/SectionObjectPick.h"

RXCOMMAND_DEFINE_DESC(CQvLiveSectionCmd)

int CQvLiveSectionCmd::execute() {
  OdDbObjectId chosen;
  bool refused = false;
  const int picked = chooseSectionObject({2400, 2401, 2402}, chosen, refused);
  // After a refusal there is no object to switch, so the code of the choice becomes the command's
  // result.
  if (refused)
    return picked;
  OdDbSection* section = nullptr;
  if (openObjectAs(section, chosen, OdDb::kForWrite) != eOk)
    return RTERROR;
  section->enableLiveSection(!section->isLiveSectionEnabled());
  section->close();
  return RTNORM;
}
