/* Working-copy transactions: the small files of a repository folder (index,
 * configuration, HEAD, references) locked with a byte copy of their content,
 * restored on rollback, kept when the transaction is freed, and recovered
 * after a crash from the lock files left behind. */
#ifndef ZOR_TRANSACTION_H
#define ZOR_TRANSACTION_H

#include "zor/repository.h"

ZOR_BEGIN_DECLS

typedef struct gTransaction gTransaction;

ZOR_API gTransaction *gTransactionNew(gRepository *repository);
/* The commit: every lock is released, the files keep their new content. */
ZOR_API void gTransactionFree(gTransaction *transaction);
/* Locking a file twice takes one lock, released once. A keep of zero
 * restores the file from its copy before the lock is released. */
ZOR_API bool gTransactionLockReference(gTransaction *transaction, const wchar_t *name);
ZOR_API bool gTransactionUnlockReference(gTransaction *transaction, const wchar_t *name, int keep);
ZOR_API bool gTransactionLockHead(gTransaction *transaction);
ZOR_API bool gTransactionUnlockHead(gTransaction *transaction, int keep);
ZOR_API bool gTransactionLockBranch(gTransaction *transaction, const wchar_t *branch);
ZOR_API bool gTransactionUnlockBranch(gTransaction *transaction, const wchar_t *branch, int keep);
ZOR_API bool gTransactionLockUpstream(gTransaction *transaction, const wchar_t *remote, const wchar_t *branch);
ZOR_API bool gTransactionUnlockUpstream(gTransaction *transaction, const wchar_t *remote, const wchar_t *branch,
                                        int keep);
ZOR_API bool gTransactionLockIndex(gTransaction *transaction);
ZOR_API bool gTransactionUnlockIndex(gTransaction *transaction, int keep);
ZOR_API bool gTransactionLockConfig(gTransaction *transaction);
ZOR_API bool gTransactionUnlockConfig(gTransaction *transaction, int keep);
/* Restores every file in the order locked; the locks stay held. */
ZOR_API bool gTransactionRollback(gTransaction *transaction);
/* Puts back the index, HEAD and references from lock files left behind. */
ZOR_API bool gTransactionRecover(gRepository *repository);

ZOR_END_DECLS

#endif
