// Whether a creating command deletes the objects that defined its result
// (profiles, paths and other defining objects), from DELOBJ,
// SURFACEASSOCIATIVITY and SURFACEMODELINGMODE, asking the user when
// DELOBJ is negative. The last answer is remembered for the life of the
// host ("EDITCMD_DeleteOpt").
#pragma once
#include <cstdint>
#include <vector>

#include "oda/DbEntity.h"
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"

struct sDefObjSetting {
  bool hasProfiles = false;
  bool hasPaths = false;
  bool quiet = false;
  int16_t delObj = 0;
  int16_t surfaceAssociativity = 0;
  int16_t surfaceModelingMode = 0;

  // Stores the two flags and reads DELOBJ, then (when asked) SURFACE-
  // ASSOCIATIVITY, then SURFACEMODELINGMODE, stopping at the first read
  // that fails: its result, else RTNORM. quiet is left as it is.
  int init(bool profiles, bool paths, bool readAssociativity);
  void setQuiet(bool value) { quiet = value; }
  // The decision for all three kinds: RTNORM, or RTCAN when the question
  // was cancelled (the results as far as they got).
  int resolve(bool& deleteProfiles, bool& deletePaths, bool& deleteOthers);

  // Kept path curves take their place in the draw order beside what they
  // made: only with associative surfaces, paths, and no NURBS modelling.
  void inheritDrawOrder(const OdArray<OdDbObjectId>& ids) const;

  // With NURBS modelling on, replaces the surface by the NURBS surfaces it
  // converts into, posted to the current space with its properties; ids
  // takes their ids. True when all were posted (the surface is erased) or
  // it was a NURBS surface already (ids untouched); false otherwise, with
  // nothing changed in the drawing (ids emptied when the surface could
  // not be opened).
  bool convertToNurbsSurface(const OdDbObjectId& surfaceId, OdArray<OdDbObjectId>& ids) const;

  // The same rules for a caller that handles one kind at a time.
  int resolveKind(bool isProfile, bool& deleteIt, bool& asked);
  // RTNONE when DELOBJ applies to the kind, RTNORM when not.
  int isKindAffected(bool isProfile, bool& deleteIt);
  // RTNONE when DELOBJ is not negative, else the question's result.
  int askIfNegative(bool& answer, bool& asked);
  // Clears deleteOthers when |DELOBJ| is 1. RTNORM.
  int applyDelObjOne(bool& deleteOthers);

private:
  // A negative DELOBJ counts as positive without questions: quiet, or
  // run from LISP or another application.
  void positiveWhenQuiet();
  // Whether DELOBJ leaves paths alone whatever it says.
  bool pathsStay() const;
};

// The question "delete defining objects?" with the remembered answer as
// default: RTNORM (answer set and remembered, or false without either
// when the input ended otherwise), RTCAN on a cancel.
int askDeleteDefiningObjects(bool& answer);
// Appends the NURBS surfaces the open surface converts into, each with
// its properties and in no database, to entities (the caller's): true
// when entities is not empty afterwards.
bool convertSurfaceToNurbsList(const OdDbEntity* surface, std::vector<OdDbEntity*>& entities);
// Remembers the answer: RTNORM, or RTERROR without a store.
int setDeleteAnswer(bool answer);
// False without a store or a remembered answer; else the answer.
bool getDeleteAnswer(bool& answer);
