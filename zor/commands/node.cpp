/*
 * Builds, searches and edits the status tree, in which each folder owns its children and a node
 * stores its parent's path as text instead of a pointer. Paths are walked one component at a time
 * through findChild, and a trailing "/" decides whether the last component means a folder or a
 * file. Adding goes through insertSorted, which keeps siblings of one kind in collating order.
 * Node addresses stay the same while siblings are inserted, because the child lists hold owning
 * pointers.
 */
#include "commands/node.h"

#include <algorithm>

#include "zor/strings.h"

std::wstring gCommandNode::path() const
{
    // parentPath is either empty or ends in "/", so the parts join without a separator: "a/" and
    // "b" give "a/b/" for a folder.
    return parentPath + name + (isFolder() ? L"/" : L"");
}

std::wstring gCommandNode::oldPath() const
{
    return oldParentPath + oldName + (isFolder() ? L"/" : L"");
}

namespace {

gCommandNode *findChild(gCommandNode *folder, const std::wstring &name, bool wantFolder)
{
    for (auto &child : folder->children) {
        if (child->isFolder() == wantFolder && gStrcasecmpW(child->name.c_str(), name.c_str()) == 0)
            return child.get();
    }
    return nullptr;
}

// Before the first sibling of the same kind that collates after it.
gCommandNode *insertSorted(gCommandNode *folder, std::unique_ptr<gCommandNode> node)
{
    auto &children = folder->children;
    // The siblings of a kind are in collating order, and the index lists
    // its paths nearly in that order: a node that collates after the last
    // of its kind goes to the end without a walk over every sibling.
    auto last = std::find_if(children.rbegin(), children.rend(),
                             [&node](const auto &child) { return child->isFolder() == node->isFolder(); });
    // With no sibling of the kind, -1 sends the node to the end. Given files "b" and "d", a new
    // "c" compares below "d", so the walk finds "d" and inserts before it. An equal name goes
    // after its twin.
    int order = last == children.rend() ? -1 : gStricollW((*last)->name.c_str(), node->name.c_str());
    if (order == -1 || order == 0) {
        children.push_back(std::move(node));
        return children.back().get();
    }
    auto at = children.begin();
    for (; at != children.end(); ++at) {
        if ((*at)->isFolder() == node->isFolder() && gStricollW((*at)->name.c_str(), node->name.c_str()) > 0)
            break;
    }
    return children.insert(at, std::move(node))->get();
}

} // namespace

std::unique_ptr<gCommandNode> xNodeRoot(const std::wstring &workdir)
{
    auto root = std::make_unique<gCommandNode>();
    root->name = workdir;
    root->flags = xNodeFolder;
    return root;
}

bool xNodeAddPath(gCommandNode *root, const std::wstring &path)
{
    // Checked whole first, so that a bad path leaves no folder behind.
    if (path.empty() || path.back() == L'/' || path.front() == L'/' || path.find(L"//") != std::wstring::npos)
        return false;
    gCommandNode *folder = root;
    std::wstring parent;
    size_t start = 0;
    // For "a/b/c.txt" the rounds handle "a" and "b", making the folders that are missing, and
    // leave start at 4, where the file name begins.
    for (size_t slash; (slash = path.find(L'/', start)) != std::wstring::npos; start = slash + 1) {
        std::wstring name = path.substr(start, slash - start);
        gCommandNode *child = findChild(folder, name, true);
        if (!child) {
            auto made = std::make_unique<gCommandNode>();
            made->parentPath = parent;
            made->name = name;
            made->flags = xNodeFolder;
            child = insertSorted(folder, std::move(made));
        }
        parent = child->path();
        folder = child;
    }
    std::wstring name = path.substr(start);
    // A name already present as a file or folder counts as success and leaves the tree unchanged,
    // so adding a path twice is harmless.
    if (findChild(folder, name, false) || findChild(folder, name, true))
        return true;
    auto file = std::make_unique<gCommandNode>();
    file->parentPath = path.substr(0, start);
    file->name = name;
    insertSorted(folder, std::move(file));
    return true;
}

// "a/b/" finds the folder b and "a/b" the file b. An empty component, or a step below a file,
// gives NULL.
gCommandNode *xNodeFind(gCommandNode *root, const std::wstring &path)
{
    gCommandNode *node = root;
    size_t start = 0;
    while (node && start < path.size()) {
        size_t slash = path.find(L'/', start);
        bool folder = slash != std::wstring::npos;
        std::wstring name = path.substr(start, folder ? slash - start : std::wstring::npos);
        if (name.empty() || !node->isFolder())
            return nullptr;
        node = findChild(node, name, folder);
        start = folder ? slash + 1 : path.size();
    }
    return node;
}

void xNodeMarkAncestors(gCommandNode *root, const std::wstring &path, uint32_t bits)
{
    // Works from the innermost folder outwards: "a/b/c.txt" marks "a/b/" and then "a/". The top
    // node is not marked, and folders absent from the tree are skipped. The test for slash > 0
    // keeps slash - 1 from wrapping round.
    for (size_t slash = path.rfind(L'/'); slash != std::wstring::npos && slash > 0;
         slash = path.rfind(L'/', slash - 1)) {
        gCommandNode *folder = xNodeFind(root, path.substr(0, slash + 1));
        if (folder)
            folder->flags |= bits;
    }
}

// Folders of the same name are passed over, and a folder that loses its last file stays in the
// tree, so it can still carry change marks.
void xNodeRemoveFile(gCommandNode *root, const std::wstring &path)
{
    size_t slash = path.rfind(L'/');
    gCommandNode *folder = slash == std::wstring::npos ? root : xNodeFind(root, path.substr(0, slash + 1));
    if (!folder)
        return;
    std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
    auto &children = folder->children;
    for (auto at = children.begin(); at != children.end(); ++at) {
        if (!(*at)->isFolder() && gStrcasecmpW((*at)->name.c_str(), name.c_str()) == 0) {
            children.erase(at);
            // Leaves at once, since erasing has invalidated the iterator.
            return;
        }
    }
}
