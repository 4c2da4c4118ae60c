// Where a working copy's history is cut. A copy fetches the commits it
// checks out, not every commit between them: a commit whose parents were
// never fetched is listed in the repository's "shallow" file, one id a
// line, as git records the boundary of a shallow clone, so that git reads
// the copy whole.
#ifndef ZOR_OBJECTS_SHALLOW_H
#define ZOR_OBJECTS_SHALLOW_H

#include <git2.h>

#include <map>
#include <string>

#include "zor/oid.h"
#include "zor/repository.h"

// Lists the stored object when it is a commit one of whose parents is not
// stored whole (a killed fetch may have left a parent without its tree);
// true when nothing needed listing or the list was written whole (raised
// otherwise). Called before anything can name the commit.
bool xShallowRecord(gRepository *repository, const gOid *commit);

// Whether the tree and everything below it is stored; known holds the
// trees already answered (by raw id), for callers asking many times.
bool xTreeStoredWhole(git_repository *git, git_odb *odb, const git_oid *tree, std::map<std::string, bool> &known);

#endif
