/*
 * Finds the section object a command works on. A lone section object already picked is taken at
 * once; otherwise the user is asked until one is picked, the pick is cancelled or an unexpected
 * error occurs. In a layout the choice is refused unless a model viewport is active.
 */
#include "sections/SectionObjectPick.h"

#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/Selection.h"
#include "oda/DbSection.h"
#include "sharedkit/tvutads.h"

namespace {

// The class must match exactly; an object of a derived class is not accepted.
bool isSectionObject(const OdDbObjectId& id) {
  return !id.isNull() && id.objectClass() == OdDbSection::desc();
}

// The pick-first set's only object when it is a section object; the set
// stays picked only then.
OdDbObjectId pickFirstSection() {
  OdDbObjectId found;
  ads_name set;
  if (qvedSSGet(L"I", nullptr, nullptr, nullptr, set) != RTNORM)
    return found;
  int32_t length = 0;
  ads_name member;
  OdDbObjectId id;
  if (qvedSSLength(set, &length) == RTNORM && length == 1 && qvedSSName(set, 0, member) == RTNORM &&
      oddbGetObjectId(id, member) == eOk && isSectionObject(id))
    found = id;
  // Any other pick-first set is cleared, so it does not stay highlighted during the prompt.
  qvedSSSetFirst(found.isNull() ? nullptr : set, nullptr);
  qvedSSFree(set);
  return found;
}

}  // namespace

int chooseSectionObject(const SectionPickTexts& texts, OdDbObjectId& chosen, bool& refused) {
  refused = false;
  chosen = OdDbObjectId();
  short tilemode = 1;
  if (tvutads::getVar(L"TILEMODE", tilemode) != RTNORM)
    tilemode = 1;
  if (tilemode == 0) {
    short viewport = 1;
    const int read = tvutads::getVar(L"CVPORT", viewport);
    if (viewport == 1) {
      qvutPrintf(L"%s", loadResString(texts.modelSpaceOnly, L"\n** Command only valid in Model space **").text());
      // The status returned here can be RTNORM although nothing was chosen, so callers must test
      // refused as well.
      refused = true;
      return read;
    }
  }
  chosen = pickFirstSection();
  if (!chosen.isNull())
    return RTNORM;
  const ResText prompt = loadResString(texts.selectPrompt, L"\nSelect section object: ");
  for (;;) {
    ads_name entity;
    qv_point point = {0, 0, 0};
    const int result = qvedEntSel(prompt.text(), entity, point);
    if (result == RTCAN)
      return RTCAN;
    if (result == RTNORM) {
      OdDbObjectId id;
      if (oddbGetObjectId(id, entity) != eOk)
        continue;
      if (isSectionObject(id)) {
        chosen = id;
        return RTNORM;
      }
      qvedPromptF(L"%s", loadResString(texts.notASection, L"\nObject is not a section object.").text());
      continue;
    }
    short error = 0;
    tvutads::getVar(L"ERRNO", error);
    // These two codes ask again. If ERRNO cannot be read, error stays 0 and the choice ends with
    // RTERROR.
    if (result == RTERROR && (error == 7 || error == 52))
      continue;
    if (result == RTNONE)
      continue;  // Enter at the pick: the host answers it as an empty response
    return RTERROR;
  }
}
