// The checks an object passes before the server lets it into a repository:
// what git's strictest consistency check would say of it, and that every
// object it names is there.
#ifndef ZOR_OBJECTS_OBJECTCHECK_H
#define ZOR_OBJECTS_OBJECTCHECK_H

#include <git2.h>

#include <functional>

#include "zor/object.h"
#include "zor/stream.h"

// Whether an object of that id is at hand (in the repository or in what
// arrives with the object).
using xObjectPresent = std::function<bool(const git_oid &)>;

// Whether the content parses as an object of the type and holds nothing
// that git refuses: a tree entry named "", ".", "..", ".git" (in any case
// or spelling a file system takes for it) or holding "/", an unknown or
// zero-padded mode, a null id, entries out of order or twice; a person line
// not of the form "name <mail> seconds +hhmm"; a tag whose name is not a
// reference name. Every object named must be present. False with the reason
// raised as invalid arguments.
bool xObjectContentChecked(git_object_t type, const char *data, size_t size, const xObjectPresent &present);

// Reads one object in its octet form (id, type, size, content), checks that
// the content hashes to the id and passes the checks above against the
// repository, and only then stores it. False with the reason raised; nothing
// is stored then.
bool xObjectImportChecked(gOid *out, gRepository *repository, gStream *stream);

// Receives a framed pack: it is indexed by libgit2's indexer in a folder of
// its own, every object in it is checked as above (links may lead into the
// pack or the repository), and the pack joins the repository only when all
// pass. False
// with the reason raised; the repository is unchanged then.
bool xPackReceiveChecked(gRepository *repository, gStream *stream);

#endif
