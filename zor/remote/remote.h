// What the remote's sources share: the source names of their log lines and
// the ways a failed step reaches the caller's error record and notify table.
#ifndef ZOR_REMOTE_REMOTE_H
#define ZOR_REMOTE_REMOTE_H

#include <cstdint>

#include "common/held.h"
#include "zor/commit.h"
#include "zor/diff.h"
#include "zor/json.h"
#include "zor/remote.h"
#include "zor/stream.h"
#include "zor/tag.h"

extern const wchar_t kRemoteSource[];
extern const wchar_t kHttpRemoteSource[];


// Logs the failure raised last, puts the text of the key (formatted with
// the values) into the error record's message, and returns false.
bool xRemoteFail(uint64_t line, const wchar_t *key, ...);

// The same, then reports the error detail as an error line.
bool xRemoteFailReported(gRemote *remote, uint64_t line, const wchar_t *key, ...);

// Whether the remote's rights allow changing shared references; without,
// permission denied is raised with its text.
bool xRemoteMayProcessRefs(gRemote *remote);

// Pushes what the server lacks of the commit's line, oldest first (only the
// newest, on the server's boundary, with squash); the published commit.
gObject *xRemotePushChain(gRemote *remote, const gOid *head, bool squash);

#endif
