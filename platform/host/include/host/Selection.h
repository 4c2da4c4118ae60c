// Object selection on the command line. A pick names the entity by its
// handle: "#A", or "#A@x,y,z" with the pick point in the current UCS (the
// pick direction is the view direction). A pick inside block references
// names the path down to the entity picked: "#B>#N@x,y,z" picks entity N
// of the block that reference B shows (deeper: "#B>#C>#N"). "W" asks for
// two corners and selects the entities of the current space whose extents
// lie inside the box they span in world X and Y. Enter ends the selection.
// A pick may end in a face or edge of the entity: "#A/F3" or "#A/E7" (also
// with "@x,y,z"); picking more sub-entities of an entity already selected
// adds them to its entry. The current document's selection filters see
// every addition.
#pragma once
#include <cstdint>
#include <vector>

#include "host/EntityName.h"
#include "host/ResBuf.h"
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"
#include "oda/DbSubentId.h"
#include "oda/GeMatrix3d.h"

struct QvEdPick {
  OdDbObjectId id;  // an entity of the current space
  bool hasPickPoint;
  OdGePoint3d pickPoint;  // world
  OdGeVector3d pickDirection;
  int64_t gsMarker;
  // A pick inside block references: the entities from the one inside id
  // down to the one picked, and where the picked one is placed in the
  // world. Empty for a pick of id itself.
  std::vector<OdDbObjectId> nested;
  OdGeMatrix3d nestedPlacement;
  // The faces and edges picked on the entity, in pick order; empty for a
  // pick of the whole entity.
  std::vector<OdDbSubentId> subents;
};

// The ids from the picked entity of the current space down to the one
// picked inside block references: the start of its sub-entity paths.
QVHOST_API OdDbObjectIdArray qvedPickPath(const QvEdPick& pick);

// Keywords a selection answers to: a typed keyword goes to the callback
// with its global name; an answer (a result buffer, freed here) lets the
// selection go on, no answer ends it with RTKWORD.
struct QvEdSelectKeywords {
  const wchar_t* list;  // in the host's form, "MOde _MOde"
  resbuf* (*callback)(const wchar_t* keyword);
};

// Asks until Enter (or, with singleOnly, one accepted pick). accept decides
// on each entity that the filters let through (null accepts all); a
// refused one is not added. RTNORM with at least one pick, RTNONE with
// none, RTCAN on Escape, RTKWORD for a keyword nobody answered. The picks
// become the current selection.
QVHOST_API int qvedSelect(const wchar_t* prompt, bool singleOnly, bool (*accept)(const OdDbObjectId&, void*),
                          void* context, std::vector<QvEdPick>& picked,
                          const QvEdSelectKeywords* keywords = nullptr);
// The faces and edges picked on the object in the current selection, as
// full paths (the entity's id after those of the references it was picked
// through), in pick order; none for an object picked whole or not picked.
QVHOST_API int qvedGetFullSubentPathsForCurrentSelection(const OdDbObjectId& id, OdDbFullSubentPathArray& paths);
// The keyword callback of the selections qvedSSGet makes with ":K" (the
// keyword list is its third argument); null for none.
typedef resbuf* (*QvEdSSKwordCallback)(const wchar_t* keyword);
QVHOST_API int qvedSSSetKwordCallbackPtr(QvEdSSKwordCallback callback);
QVHOST_API int qvedSSGetKwordCallbackPtr(QvEdSSKwordCallback* callback);

// A selection into a new selection set (its name in set), as LISP's ssget
// makes one. Of the mode's methods the host knows ":S" (one accepted pick
// ends the selection) and ":$" (prompts points to two texts, the first
// shown) and ":K" (keywords, listed by the third argument, answered by the
// keyword callback); the others are taken as the default. The mode "I" (or
// "_I", also with further methods: "I:L:R") asks nothing and takes the
// pick-first set, RTERROR when it holds no entity; "A" (or "X") asks nothing and takes every entity of model space
// that the filter lets through, RTERROR for none. A pick the filter
// refuses is not added. RTNORM with the set (ERRNO 0); RTERROR with ERRNO
// 52 when Enter selected nothing, with ERRNO 2 when a keyword ended it;
// RTCAN on Escape.
QVHOST_API int qvedSSGet(const wchar_t* mode, const void* prompts, const void* keywords, const resbuf* filter,
                         ads_name set);
// Whether the entity passes a selection filter: a chain of entity types
// (group 0: a name such as "SPLINE", or several separated by commas) that
// must all hold, with groups between -4 entries "<OR" and "OR>" (any holds),
// "<AND" and "AND>", "<NOT" and "NOT>". A whole-number group (60-79,
// 170-179, 270-299) that the entity's data list holds (host/EntGet.h) must
// equal it there; other groups are not looked at. A null filter passes
// everything.
QVHOST_API bool qvhostPassesFilter(const resbuf* filter, const OdDbObjectId& id);
// Where the set's member was picked and the view direction it was picked
// along (world). RTERROR for a member chosen without a pick point, an index
// out of range or a set that qvedSSGet did not make.
QVHOST_API int qvedGetSelectPoint(const ads_name set, int32_t index, qv_point point, qv_point direction);

// The pick-first set: the entities picked at the command prompt while
// PICKFIRST is on (a pick typed instead of a command); Escape there, and
// every command registered without the pick-set flag, clear it. A null
// set clears it too; unused is not looked at.
#define QVRX_CMD_USEPICKSET 0x2
QVHOST_API int qvedSSSetFirst(const ads_name set, const ads_name unused);
// Adds a picked entity to the pick-first set (the command prompt does).
QVHOST_API void qvhostAddToPickFirst(const OdDbObjectId& id);
