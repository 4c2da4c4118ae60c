/*
 * Frees and looks up the tile nodes of one tree, leaving borrowed built-in nodes to the tree that
 * owns them.
 */
#include "language/DCLAst.h"

namespace DCLNamespace {

void DCLAst::clear() {
  for (auto& [name, node] : names)
    if (builtIn || !node->builtIn)
      delete node;
  names.clear();
  forwardRefs.clear();
}

TileNode* DCLAst::find(const std::string& name) const {
  auto found = names.find(name);
  return found == names.end() ? nullptr : found->second;
}

}  // namespace DCLNamespace
