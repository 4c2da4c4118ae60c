// The parser's actions: what each rule adds to the parse tree, the name
// resolution against the tree and the built-in tree, the attribute type
// checks, include handling, and the errors that actions raise.
#pragma once
#include <antlr3.h>

#include <deque>
#include <string>

#include "language/DCLAst.h"
#include "language/ParseContext.h"

namespace DCLNamespace {

using BaseRefList = std::vector<std::unique_ptr<TileBaseRef>>;

class TreeBuilder {
 public:
  explicit TreeBuilder(ParseContext& context) : context_(context) {}
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  // REQUIRES: called once, before the parse, with the parser's recognizer.
  void attach(pANTLR3_BASE_RECOGNIZER recognizer) { recognizer_ = recognizer; }

  // Lists that collect a rule's bases and entries. The builder owns them, so
  // that what a failed rule made is freed with the parse.
  EntryList* newEntryList();
  BaseRefList* newBaseRefList();

  bool stopped() const { return context_.stopped; }
  // Called just inside a body's opening brace: when the body nests too
  // deeply, reports it and skips the body's tokens up to its closing brace.
  void limitNesting(ANTLR3_UINT32 ruleDepth);

  void defineBaseTile(pANTLR3_COMMON_TOKEN word, EntryList* entries);
  void defineTile(pANTLR3_COMMON_TOKEN name, BaseRefList* bases, EntryList* entries);
  void addBaseTileReference(BaseRefList* bases, pANTLR3_COMMON_TOKEN word);
  void addNamedReference(BaseRefList* bases, pANTLR3_COMMON_TOKEN name);

  void addBaseTileChild(EntryList* entries, pANTLR3_COMMON_TOKEN word);
  void addNamedChild(EntryList* entries, pANTLR3_COMMON_TOKEN name);
  void addAnonymousChild(EntryList* entries, BaseRefList* bases, EntryList* body);
  void addAnonymousCluster(EntryList* entries, EntryList* body);

  // Keep the value token's text for the assignment; return the kind.
  int takeValue(AttributeValueKind kind, pANTLR3_COMMON_TOKEN value);
  int takeStringValue(pANTLR3_COMMON_TOKEN value);
  // A kind below 0 (the value failed) adds nothing.
  void addAttribute(EntryList* entries, pANTLR3_COMMON_TOKEN name, bool isWord, int kind);

  // Parses the named file into the tree; returns its dclFile result.
  bool include(pANTLR3_COMMON_TOKEN fileName);

 private:
  TileNode* builtInNode(const std::string& name) const;
  // The node a name used as child or base stands for: the tree's placeholder
  // or definition, the built-in one, else a new placeholder.
  TileNode* resolveName(pANTLR3_COMMON_TOKEN name);
  std::unique_ptr<TileBaseRef> chooseBase(BaseRefList* bases) const;
  std::unique_ptr<TileAttribute> newEntry() const;
  // Reports an action error at the token after the construct, or at the
  // given token.
  void raise(ANTLR3_UINT32 type, const char* name, pANTLR3_COMMON_TOKEN at = nullptr);

  ParseContext& context_;
  pANTLR3_BASE_RECOGNIZER recognizer_ = nullptr;
  std::deque<EntryList> entryLists_;
  std::deque<BaseRefList> baseRefLists_;
  std::string value_;
};

}  // namespace DCLNamespace
