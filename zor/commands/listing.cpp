// The two listings answered from a connection's status tree: one folder's
// children, and the changes at or below a set of paths.
#include "commands/connection.h"
#include "commands/gitkeep.h"
#include "commands/node.h"
#include "zor/command.h"
#include "zor/status.h"
#include "zor/strings.h"

namespace {

// A node can carry several flags and the first match wins: one that is both renamed and changed is
// reported as renamed, and a conflict hides everything else.
gStatus statusOf(const gCommandNode &node)
{
    if (node.has(xNodeConflicted))
        return gStatusConflicted;
    if (node.has(xNodeAdded))
        return gStatusAdded;
    if (node.has(xNodeRenamed))
        return gStatusRenamed;
    return node.has(xNodeChanged) ? gStatusModified : gStatusUnchanged;
}

std::wstring oldPathOf(const gCommandNode &node, gStatus status)
{
    return status == gStatusRenamed ? node.oldPath() : std::wstring();
}

// A path's key in the change list, with its node (NULL for a deletion).
using Changes = std::map<std::wstring, const gCommandNode *>;

bool movedOrAdded(const gCommandNode &node)
{
    return node.has(xNodeAdded | xNodeRenamed);
}

// A folder that came with its placeholder: changed, its first child added
// or moved and named ".gitkeep".
bool isNewFolder(const gCommandNode &folder)
{
    if (!folder.has(xNodeChanged) || folder.children.empty())
        return false;
    const gCommandNode &first = *folder.children.front();
    return movedOrAdded(first) && gStrcasesameW(first.name.c_str(), kGitkeep);
}

// Gathers the marked nodes at and below node, then the deletions recorded under its path. A folder
// that is merely xNodeChanged gets no entry of its own, since that flag says that something below
// it changed.
void collect(const gCommandConnection &connection, const gCommandNode &node, Changes &changes)
{
    bool marked = movedOrAdded(node) || (!node.isFolder() && node.has(xNodeChanged | xNodeConflicted));
    // The top node is named by the working directory, so its path() would not match the relative
    // keys. The empty string used instead is a prefix of every deleted path.
    std::wstring path = &node == connection.root.get() ? std::wstring() : node.path();
    // A marked node that is already a key was collected for an earlier, overlapping path, so its
    // subtree is not walked again.
    if (marked && !changes.emplace(path, &node).second)
        return;
    if (!node.isFolder())
        return;
    for (const auto &child : node.children)
        collect(connection, *child, changes);
    // A moved folder's deletions were recorded under its old place.
    std::wstring prefix = node.has(xNodeRenamed) ? node.oldPath() : path;
    // The map is sorted, so paths sharing a prefix are neighbours: for "a/" with "a/x", "a/y" and
    // "b" recorded, the loop takes two and stops at "b". Since emplace keeps an existing key, a
    // node collected above wins over a deletion of the same path.
    for (auto at = connection.deleted.lower_bound(prefix);
         at != connection.deleted.end() && at->first.compare(0, prefix.size(), prefix) == 0; ++at)
        changes.emplace(at->first, nullptr);
}

// Finds the node to collect for one given path. For "new/a.txt", added beside an added
// "new/.gitkeep", the loop climbs to "new/" and ends there, as that folder is itself neither added
// nor renamed. A path without a node adds nothing.
void select(const gCommandConnection &connection, const wchar_t *path, Changes &changes)
{
    gCommandNode *root = connection.root.get();
    const gCommandNode *node = xNodeFind(root, path ? path : L"");
    // A path inside a new or moved folder stands for the whole folder.
    while (node && movedOrAdded(*node) && !node->parentPath.empty()) {
        const gCommandNode *parent = xNodeFind(root, node->parentPath);
        if (!parent)
            return;
        if (!parent->has(xNodeRenamed) && !isNewFolder(*parent))
            break;
        node = parent;
    }
    if (node)
        collect(connection, *node, changes);
}

} // namespace

bool gCommandList(const wchar_t *workdir, const wchar_t *folder, gCommandEntryFn callback, void *user)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    if (!connection || !callback)
        return false;
    gCommandNode *node = xNodeFind(connection->root.get(), folder ? folder : L"");
    if (!node || !node->isFolder())
        return false;
    // A callback that returns false ends the listing early, and the result is still true. The
    // callback must not cause xCommandReload on this connection, which frees the nodes being
    // walked.
    for (const auto &child : node->children) {
        std::wstring path = child->path();
        if (xGitkeepEndsWith(path))
            continue;
        gStatus status = statusOf(*child);
        if (!callback(status, oldPathOf(*child, status).c_str(), path.c_str(), user))
            break;
    }
    return true;
}

bool gCommandChangelist(const wchar_t *workdir, size_t count, const wchar_t *const *paths, gCommandEntryFn callback,
                        void *user)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    if (!connection)
        return false;
    // Keyed by path, so overlapping arguments give one entry each, reported in path order. The
    // values are borrowed from the status tree and are valid until its next reload.
    Changes changes;
    for (size_t i = 0; paths && i < count; ++i)
        select(*connection, paths[i], changes);
    if (!callback)
        return true;
    for (const auto &change : changes) {
        std::wstring path = xGitkeepStrip(change.first.c_str());
        if (!change.second) {
            callback(gStatusDeleted, L"", path.c_str(), user);
            continue;
        }
        gStatus status = statusOf(*change.second);
        std::wstring oldPath = xGitkeepStrip(oldPathOf(*change.second, status).c_str());
        callback(status, oldPath.c_str(), path.c_str(), user);
    }
    return true;
}
