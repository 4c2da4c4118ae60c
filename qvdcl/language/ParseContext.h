// What the parsers of one load share: the tree they fill, the built-in tree
// they resolve names against, the source names and the messages, and the
// limits that keep a hostile source from exhausting the process.
#pragma once
#include <cstddef>
#include <vector>

#include "language/DCLAst.h"
#include "support/DCLMessageList.h"
#include "support/DCLSourceStack.h"
#include "support/SourceFile.h"

namespace DCLNamespace {

// Tokens cost their memory until the load ends; ordinary dialog files have
// a few thousand.
constexpr size_t kMaxTokensPerLoad = 1u << 20;
// Files included inside one another, the outermost file not counted.
constexpr size_t kMaxIncludeDepth = 32;
// Bodies nested inside one another.
constexpr size_t kMaxBodyNesting = 100;
// Steps along a chain of bases before it counts as ended.
constexpr size_t kMaxBaseChain = 256;

struct ParseContext {
  ParseContext(DCLAst& tree, const DCLAst* builtIn, DCLSourceStack& sources, DCLMessageList* messages)
      : tree(tree), builtIn(builtIn), sources(sources), messages(messages) {}

  DCLAst& tree;
  // The tree while the built-in sources are parsed into it; null when there
  // is none (it then counts as empty).
  const DCLAst* builtIn;
  DCLSourceStack& sources;
  // Null drops every message.
  DCLMessageList* messages;
  // Set when an included file cannot be read: every parse of the load ends,
  // and the file's name stays on top of the source stack.
  bool stopped = false;
  // The files being parsed, the outermost first.
  std::vector<FileIdentity> openFiles;
  size_t tokensLeft = kMaxTokensPerLoad;
};

// Parses one source into the context's tree; returns what its dclFile rule
// returns. Errors go to the context's messages.
bool parseSource(const std::string& bytes, const std::string& sourceName, ParseContext& context);

}  // namespace DCLNamespace
