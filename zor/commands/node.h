// Building and searching a connection's status tree.
#ifndef ZOR_COMMANDS_NODE_H
#define ZOR_COMMANDS_NODE_H

#include "commands/connection.h"

// A folder node named by the working directory, with no children.
std::unique_ptr<gCommandNode> xNodeRoot(const std::wstring &workdir);
// Adds an index path ("a/b/c.txt") with the folders it lies in; false, with
// nothing left behind, for a path with an empty component.
bool xNodeAddPath(gCommandNode *root, const std::wstring &path);
// The node of a path (folders end in "/"; "" is the top), or NULL. Names
// are compared without case.
gCommandNode *xNodeFind(gCommandNode *root, const std::wstring &path);
// ORs the bits into every folder that holds the path.
void xNodeMarkAncestors(gCommandNode *root, const std::wstring &path, uint32_t bits);
// Removes and frees the file node of the path, if there is one.
void xNodeRemoveFile(gCommandNode *root, const std::wstring &path);

#endif
