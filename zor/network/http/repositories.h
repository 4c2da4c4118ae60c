// The repositories the server has open: a request borrows an open handle
// and gives it back, so that a repository is not opened for every request.
// Handles of one folder are never shared: each borrower has its own.
#ifndef ZOR_NETWORK_HTTP_REPOSITORIES_H
#define ZOR_NETWORK_HTTP_REPOSITORIES_H

#include "common/held.h"

// An open handle of the bare repository in the folder, or NULL with the
// error raised when it does not open.
gRepository *xRepositoryBorrow(const wchar_t *folder);
// Takes the handle back to be lent again (or closed when too many wait).
void xRepositoryGiveBack(gRepository *repository);
// Closes the waiting handles of the folder and of every folder below it,
// after the repository moved or went; an empty folder closes them all.
void xRepositoryForget(const wchar_t *folder);

// The repository's id; one without an id is given one. Requests on several
// threads may ask at once: one of them gives the id, the others read it.
const gOid *xRepositoryGivenId(gRepository *repository);
// Makes a bare repository in the folder and gives it its id; a listing
// that finds it meanwhile waits for that id instead of giving another.
gRepository *xRepositoryMake(const wchar_t *folder);

using xRepositoryLease = xHeld<gRepository, xRepositoryGiveBack>;

#endif
