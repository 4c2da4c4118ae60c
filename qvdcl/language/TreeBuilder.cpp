/*
 * Turns the parser's rule actions into nodes of the load's tree. Entries and bases collect in
 * lists held by the builder, and a define or add call then moves them into a node. A name used
 * before its definition gets a placeholder node, which defineTile fills in later. An include is
 * parsed on the spot by a nested parseSource that shares the context, and errors raised here are
 * reported without ending the rule that called.
 */
#include "language/TreeBuilder.h"

#include <algorithm>
#include <set>

#include "language/AttributeKinds.h"
#include "language/IncludePath.h"
#include "language/RuntimeText.h"
#include "language/StringValue.h"
#include "language/SyntaxErrors.h"
#include "language/TokenNames.h"

namespace DCLNamespace {

namespace {

// A token without an input leaves the source name empty.
void locate(TileNode& node, pANTLR3_COMMON_TOKEN token) {
  node.source = token->input ? textOf(token->input->fileName) : std::string();
  node.line = static_cast<int32_t>(token->getLine(token));
}

// Only a is lowered, so b has to be given in small letters.
bool sameIgnoringCase(const std::string& a, const char* b) {
  return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == y; });
}

}  // namespace

EntryList* TreeBuilder::newEntryList() { return &entryLists_.emplace_back(); }

BaseRefList* TreeBuilder::newBaseRefList() { return &baseRefLists_.emplace_back(); }

// The limit works out to 2 * 100 + 2, so depth 201 passes and 202 raises the error. The rest of
// the body is then skipped without building anything.
void TreeBuilder::limitNesting(ANTLR3_UINT32 ruleDepth) {
  // Each body nests two rule calls deeper: an item and its body.
  if (ruleDepth < 2 * kMaxBodyNesting + 2)
    return;
  raise(kBodyTooDeep, "org.antlr.runtime.BodyTooDeep");
  pANTLR3_INT_STREAM tokens = static_cast<pANTLR3_PARSER>(recognizer_->super)->tstream->istream;
  // The count starts at 1 for the body being given up. Over the tokens "a { } }" it goes 1, 2, 1,
  // 0, and the last brace is left unread for the rule to match.
  for (size_t open = 1;; tokens->consume(tokens)) {
    ANTLR3_UINT32 type = tokens->_LA(tokens, 1);
    if (type == ANTLR3_TOKEN_EOF)
      return;
    if (type == kOpenBrace)
      ++open;
    else if (type == kCloseBrace && --open == 0)
      return;
  }
}

TileNode* TreeBuilder::builtInNode(const std::string& name) const {
  return context_.builtIn ? context_.builtIn->find(name) : nullptr;
}

std::unique_ptr<TileAttribute> TreeBuilder::newEntry() const {
  auto entry = std::make_unique<TileAttribute>();
  // The level is stamped on each entry as it is made, so a later change of the tree's level does
  // not touch entries already built.
  entry->auditLevel = context_.tree.auditLevel;
  return entry;
}

// Gives the node for a name, looking among the pending placeholders, then in the tree, then in the
// built-in tree. A name found nowhere becomes a new placeholder, so the result is never null.
TileNode* TreeBuilder::resolveName(pANTLR3_COMMON_TOKEN token) {
  std::string name = tokenText(token);
  DCLAst& tree = context_.tree;
  if (auto forward = tree.forwardRefs.find(name); forward != tree.forwardRefs.end())
    return forward->second;
  if (TileNode* node = tree.find(name))
    return node;
  if (TileNode* node = builtInNode(name))
    return node;
  auto* placeholder = new TileNode;
  placeholder->name = name;
  placeholder->placeholder = true;
  placeholder->builtIn = tree.builtIn;
  locate(*placeholder, token);
  // The first map makes clear delete the placeholder; the second lets defineTile find it and
  // complete it.
  tree.names[name] = placeholder;
  tree.forwardRefs[name] = placeholder;
  return placeholder;
}

// The first base whose chain does not end at "tile" wins; a chain that loops
// ends where it meets a node for the second time.
std::unique_ptr<TileBaseRef> TreeBuilder::chooseBase(BaseRefList* bases) const {
  if (bases->empty())
    return nullptr;
  if (bases->size() == 1)
    return std::move(bases->front());
  // If p derives from tile and q from button, the list p, q gives q. When all chains end at tile,
  // the first base is taken below. The chosen reference is moved out of the list.
  for (auto& base : *bases) {
    const TileBaseRef* last = base.get();
    std::set<const TileNode*> visited;
    // The insert fails on a node seen before, which ends a loop such as a : b with b : a. A base
    // that is still a placeholder has no chain yet, so its own name is the one tested.
    while (last->node && last->node->base && visited.size() < kMaxBaseChain && visited.insert(last->node).second)
      last = last->node->base.get();
    if (!sameIgnoringCase(last->name, "tile"))
      return std::move(base);
  }
  return std::move(bases->front());
}

// Base tiles may be defined only in the built-in tree. They get no base of their own, so chains of
// bases end at them, and a repeated definition leaves the first in place.
void TreeBuilder::defineBaseTile(pANTLR3_COMMON_TOKEN word, EntryList* entries) {
  DCLAst& tree = context_.tree;
  if (!tree.builtIn) {
    raise(kTileNameisExisted, "org.antlr.runtime.TileNameisExisted");
    return;
  }
  std::string name = tokenText(word);
  if (tree.find(name))
    return;
  auto* node = new TileNode;
  node->name = name;
  node->entries = std::move(*entries);
  node->builtIn = true;
  locate(*node, word);
  tree.names[name] = node;
}

void TreeBuilder::defineTile(pANTLR3_COMMON_TOKEN token, BaseRefList* bases, EntryList* entries) {
  DCLAst& tree = context_.tree;
  std::string name = tokenText(token);
  if (builtInNode(name)) {
    raise(kTileNameisExisted, "org.antlr.runtime.TileNameisExisted");
    return;
  }
  TileNode* node = nullptr;
  if (auto forward = tree.forwardRefs.find(name); forward != tree.forwardRefs.end()) {
    // The same node is completed instead of replaced, because bases and children parsed earlier
    // already point to it.
    node = forward->second;
    node->placeholder = false;
    tree.forwardRefs.erase(forward);
  } else if (tree.find(name)) {
    raise(kTileNameisExisted, "org.antlr.runtime.TileNameisExisted");
    return;
  } else {
    node = new TileNode;
    node->name = name;
    node->builtIn = tree.builtIn;
    tree.names[name] = node;
  }
  node->base = chooseBase(bases);
  node->entries = std::move(*entries);
  // For a former placeholder this replaces the place of first use with that of the definition.
  locate(*node, token);
}

void TreeBuilder::addBaseTileReference(BaseRefList* bases, pANTLR3_COMMON_TOKEN word) {
  auto base = std::make_unique<TileBaseRef>();
  base->name = tokenText(word);
  base->node = builtInNode(base->name);
  bases->push_back(std::move(base));
}

void TreeBuilder::addNamedReference(BaseRefList* bases, pANTLR3_COMMON_TOKEN name) {
  auto base = std::make_unique<TileBaseRef>();
  base->node = resolveName(name);
  base->name = tokenText(name);
  bases->push_back(std::move(base));
}

void TreeBuilder::addBaseTileChild(EntryList* entries, pANTLR3_COMMON_TOKEN word) {
  auto entry = newEntry();
  entry->isTile = true;
  entry->name = tokenText(word);
  entry->node = builtInNode(entry->name);
  // The map only borrows this node; emplace keeps whatever already stands under the name.
  if (entry->node)
    context_.tree.names.emplace(entry->name, entry->node);
  entries->push_back(std::move(entry));
}

void TreeBuilder::addNamedChild(EntryList* entries, pANTLR3_COMMON_TOKEN name) {
  auto entry = newEntry();
  entry->isTile = true;
  entry->node = resolveName(name);
  entry->name = tokenText(name);
  entries->push_back(std::move(entry));
}

void TreeBuilder::addAnonymousChild(EntryList* entries, BaseRefList* bases, EntryList* body) {
  auto node = std::make_unique<TileNode>();
  node->base = chooseBase(bases);
  node->entries = std::move(*body);
  node->builtIn = context_.tree.builtIn;
  auto entry = newEntry();
  entry->isTile = true;
  // Both fields refer to one node, and the plain pointer has to be taken before ownership moves.
  // An anonymous node is not in the name map, so it is freed with its entry and not by clear.
  entry->node = node.get();
  entry->ownedNode = std::move(node);
  entries->push_back(std::move(entry));
}

void TreeBuilder::addAnonymousCluster(EntryList* entries, EntryList* body) {
  auto node = std::make_unique<TileNode>();
  node->name = "cluster";
  node->builtIn = context_.tree.builtIn;
  // A child tile called label is not a match; only an attribute is removed.
  auto label =
      std::find_if(body->begin(), body->end(), [](const auto& item) { return !item->isTile && item->name == "label"; });
  if (label != body->end())
    body->erase(label);
  node->entries = std::move(*body);
  auto entry = newEntry();
  entry->isTile = true;
  entry->node = node.get();
  entry->ownedNode = std::move(node);
  entries->push_back(std::move(entry));
}

// The text waits in value_ while the kind is returned, so addAttribute must run before another
// value is taken.
int TreeBuilder::takeValue(AttributeValueKind kind, pANTLR3_COMMON_TOKEN value) {
  value_ = tokenText(value);
  return kind;
}

int TreeBuilder::takeStringValue(pANTLR3_COMMON_TOKEN value) {
  value_ = processStringValue(tokenText(value));
  // The test runs after escapes are replaced, so a written \r\n is caught as well as a real line
  // end. The value is kept despite the error.
  if (value_.find("\r\n") != std::string::npos)
    raise(kTileParserError, "org.antlr.runtime.TileParserError");
  return StringValue;
}

void TreeBuilder::addAttribute(EntryList* entries, pANTLR3_COMMON_TOKEN name, bool isWord, int kind) {
  // A negative kind or a missing name means there is no usable attribute, and nothing is added.
  if (kind < 0 || !name)
    return;
  auto entry = newEntry();
  entry->kind = static_cast<AttributeValueKind>(kind);
  entry->name = tokenText(name);
  entry->value = value_;
  // Decided before the entry is moved away, and raised only after it is stored, so a rejected
  // value still stays in the tree.
  bool check = isWord && context_.tree.auditLevel >= 2 && !acceptsValue(entry->name, entry->kind, entry->value);
  entries->push_back(std::move(entry));
  if (check)
    raise(kTileAttributeTypeError, "org.antlr.runtime.TileAttributeTypeError");
}

bool TreeBuilder::include(pANTLR3_COMMON_TOKEN fileName) {
  std::string name = tokenText(fileName);
  // The result is not needed: a name that was not found goes on to the read below, whose failure
  // stops the load.
  resolveIncludePath(name, context_.sources.top());
  // The outermost file is in the list too, so 33 open files mean 32 nested includes, and one more
  // is refused.
  if (context_.openFiles.size() > kMaxIncludeDepth) {
    raise(kIncludeTooDeep, "org.antlr.runtime.IncludeTooDeep", fileName);
    return false;
  }
  context_.sources.push(name);
  std::string bytes;
  FileIdentity identity;
  if (!readSourceFile(name, bytes, identity)) {
    context_.stopped = true;  // the name stays on top for the loader's message
    return false;
  }
  // Files are compared by the identity obtained on reading, not by the names used to include them.
  if (std::find(context_.openFiles.begin(), context_.openFiles.end(), identity) != context_.openFiles.end()) {
    context_.sources.pop();
    raise(kIncludeCycle, "org.antlr.runtime.IncludeCycle", fileName);
    return false;
  }
  context_.openFiles.push_back(identity);
  bool ok = parseSource(bytes, name, context_);
  context_.openFiles.pop_back();
  // After a stop no level pops, so the unreadable file's name is still on top when the outermost
  // parse returns.
  if (!context_.stopped)
    context_.sources.pop();
  return ok;
}

// Reports an error found by an action. The runtime fills a new record from the current position,
// and a given token overrides that place, so an include error points at its file name.
void TreeBuilder::raise(ANTLR3_UINT32 type, const char* name, pANTLR3_COMMON_TOKEN at) {
  antlr3RecognitionExceptionNew(recognizer_);
  pANTLR3_EXCEPTION ex = recognizer_->state->exception;
  ex->type = type;
  ex->name = const_cast<char*>(name);
  if (at) {
    ex->token = at;
    ex->line = at->getLine(at);
    ex->charPositionInLine = at->getCharPositionInLine(at);
    ex->streamName = at->input ? at->input->fileName : nullptr;
  }
  recognizer_->reportError(recognizer_);
  // Clearing both flags lets the calling rule continue as if it had matched. The record itself is
  // already freed by the parser's reportError, so ex must not be used from here on.
  recognizer_->state->error = ANTLR3_FALSE;
  recognizer_->state->failed = ANTLR3_FALSE;
}

}  // namespace DCLNamespace
