// The command facade's connections: per working-directory text, the
// repository opened on it, the status tree of its index with the change
// marks of each path, and the paths deleted from the index since HEAD.
#ifndef ZOR_COMMANDS_CONNECTION_H
#define ZOR_COMMANDS_CONNECTION_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zor/repository.h"

// Marks of a status node.
enum : uint32_t {
    xNodeFolder = 0x1,
    xNodeAdded = 0x10,
    xNodeChanged = 0x20, // a modified file, or a folder holding changes
    xNodeRenamed = 0x40, // the old location is set
    xNodeConflicted = 0x80 // a conflicted file, or a folder holding conflicts
};

// One path of the status tree. Paths are relative to the working directory;
// folder paths end in "/"; an empty parent path means "directly under the
// top" (the top's name is the working directory itself).
struct gCommandNode {
    std::wstring parentPath;
    std::wstring name;
    std::wstring oldParentPath;
    std::wstring oldName;
    uint32_t flags = 0;
    std::vector<std::unique_ptr<gCommandNode>> children; // folders only

    bool isFolder() const { return flags & xNodeFolder; }
    bool has(uint32_t bits) const { return flags & bits; }
    // The parent path and name, plus "/" for a folder.
    std::wstring path() const;
    // Where a renamed node was: the old parent path and old name, plus "/"
    // for a folder.
    std::wstring oldPath() const;
};

struct gCommandConnection {
    gRepository *repository = nullptr; // owned
    std::unique_ptr<gCommandNode> root;
    std::map<std::wstring, int> deleted; // path -> 1

    ~gCommandConnection();
};

// The cached connection of exactly that text, or NULL.
gCommandConnection *xCommandLookup(const wchar_t *workdir);

// Rebuilds the connection's status tree and deleted paths from its index;
// false, with the tree left as it was, when the index cannot be opened.
bool xCommandReload(gCommandConnection *connection);

#endif
