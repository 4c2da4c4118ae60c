// The server's hold on its root folder: one server process owns a root, and
// what a killed writer left there is cleared before anyone writes.
#ifndef ZOR_NETWORK_SERVERROOT_H
#define ZOR_NETWORK_SERVERROOT_H

// Takes the exclusive lock of the root for this process, checks that the
// root and the repositories folder can be written, and removes the lock
// files of references in every repository and what failed deletes left of
// repositories: while the root is held no other writer can be alive. False
// with the setting named in the error.
bool xServerHoldRoot(const wchar_t *root, const wchar_t *repos);
// Lets the root go.
void xServerReleaseRoot(void);

// Removes the lock files of the repository's references (the files git
// leaves as "<name>.lock" when its writer dies). REQUIRES: no writer of the
// repository is at work (the server holds the root and writes one request
// at a time).
void xRepositoryDropStaleLocks(const wchar_t *folder);

#endif
