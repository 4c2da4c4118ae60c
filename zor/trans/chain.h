// Helpers shared by the working-copy operations that run as a chain of
// steps over one context: failure messages and the optional remote.
#ifndef ZOR_TRANS_CHAIN_H
#define ZOR_TRANS_CHAIN_H

#include <stdint.h>

#include <string>

#include "zor/remote.h"
#include "zor/branch.h"
#include "zor/transaction.h"

// Sets the message of the failed step from a message key, formatted with
// the value when the text takes one, and writes the log line.
void xChainFail(const wchar_t *source, uint64_t line, const wchar_t *key, const wchar_t *value = nullptr);
#define X_CHAIN_FAIL(source, ...) xChainFail((source), __LINE__, __VA_ARGS__)

// Opens the repository's remote into *remote: true with none for a
// repository without a server, false when one exists but cannot be opened.
bool xChainOpenRemote(gRepository *repository, gNotify *notify, gRemote **remote);
void xChainCloseRemote(gRemote *remote);

// Locks the reference file of a branch in the transaction; on failure the
// name to report (the reference's full name when it can be read) is in name.
bool xChainLockBranch(gTransaction *transaction, gBranch *branch, std::wstring &name);

// "HEAD", or the first eight hexadecimal digits of the id, in the ring.
const wchar_t *xChainShortRevision(const gOid *id);

#endif
