// What the multileader commands share: the selection of
// multileaders and the ids a selection set holds, the largest group of them that lie in one plane, and their highlighting
// while a command works on them.
#pragma once
#include "host/EntityName.h"
#include "oda/DbObjectId.h"

#include <vector>

// Asks for multileaders (with blocksOnly, those carrying a block) until
// the selection holds one at least or ends otherwise: the selection's
// status, the set in set on RTNORM.
int selectMultileaders(const OdString& prompt, bool blocksOnly, ads_name set);
// The objects of the selection set in selection order (names that no
// longer name an object left out).
std::vector<OdDbObjectId> selectionSetIds(const ads_name set);
// The selection set's multileaders in selection order, grouped by plane
// (a multileader joins every group it is coplanar with): the ids of the
// largest group, the earliest on a tie. With blockStartsGroup only a
// multileader with a block and content extents starts a group. When some
// of the set is left out, the message (a format taking their number as
// %d) is printed.
OdDbObjectIdArray largestCoplanarGroup(const ads_name set, bool blockStartsGroup, const OdString& leftOutMessage);
void highlightEntities(const OdDbObjectIdArray& ids, bool on);
