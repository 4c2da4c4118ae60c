// What the remote's sources share: the source names of their log lines and
// the ways a failed step reaches the caller's error record and notify table.
#ifndef ZOR_REMOTE_REMOTE_H
#define ZOR_REMOTE_REMOTE_H

#include <cstdint>
#include <string>
#include <vector>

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

// Whether the blob at the path is a drawing; its table's id when it is.
bool xRemoteDrawingTable(gOid *table, gRepository *repository, const wchar_t *path, const gOid *blob);

// The tags of drawing tables as they were before a push sent the tables:
// the push stores the server's tag in each, and a commit that fails puts
// them back with the rest of the working copy.
class xTableTags {
public:
    // Notes the tag of the table of the drawing at the path, when the blob
    // is one; false after raising when it cannot be read.
    bool note(gRepository *repository, const wchar_t *path, const gOid *blob);
    // Puts every noted tag back (a tag the table lacked goes); false when
    // one could not be.
    bool restore(gRepository *repository);

private:
    struct Note {
        gOid table;
        bool present = false;
        std::string value;
    };
    std::vector<Note> notes_;
};

#endif
