// How LIVESECTION and SECTIONPLANEJOG find their section object: model
// space must be current, a single section in the pick-first set is taken
// as it is, otherwise the user picks one.
#pragma once
#include "oda/DbObjectId.h"

struct SectionPickTexts {
  unsigned modelSpaceOnly, selectPrompt, notASection;
};

// RTNORM with the section's id; RTCAN when the pick was cancelled; RTERROR
// for another pick failure. When model space is not current the message
// is printed, refused is set and the result is that of reading CVPORT.
int chooseSectionObject(const SectionPickTexts& texts, OdDbObjectId& chosen, bool& refused);
