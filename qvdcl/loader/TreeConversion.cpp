/*
 * Converts parse-tree nodes into table definitions with wide text. Names are taken in sorted
 * order, but a definition that another one needs as child or prototype is converted at that
 * moment, and its presence in the table shows that it has been started. Inline children, named
 * children and prototypes all come back to convert, where one depth counter bounds the recursion.
 * Only the base name and the class are recorded here; attributes are inherited later. A failure is
 * passed up to convertTree, which empties the table.
 */
#include "loader/TreeConversion.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "loader/SemanticErrors.h"
#include "support/CodePageText.h"
#include "support/MessageText.h"
#include "support/TrimBlanks.h"

namespace DCLNamespace {

namespace {

// Surrounding blanks removed, then one pair of enclosing double quotes.
std::wstring itemValue(const std::string& narrow) {
  // Blanks go first, so those inside the quotes stay: a quoted text with blanks around it loses
  // only the outer ones.
  std::wstring value = trimBlanks(toWide(narrow));
  // The size test keeps a lone quote, which is both front and back, as it is.
  if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"')
    value = value.substr(1, value.size() - 2);
  return value;
}

class TableBuilder {
 public:
  TableBuilder(TileDefTable& table, DCLMessageList& messages) : table_(table), messages_(messages) {}

  bool convertTree(const DCLAst& tree) {
    std::vector<std::pair<std::wstring, const TileNode*>> nodes;
    for (const auto& [name, node] : tree.names)
      nodes.emplace_back(toWide(name), node);
    std::sort(nodes.begin(), nodes.end(),
              [](const auto& a, const auto& b) { return Utf16Less()(a.first, b.first); });
    for (const auto& [name, node] : nodes) {
      if (table_.count(name))
        continue;
      if (!convertNamed(name, node)) {
        table_.clear();
        return false;
      }
    }
    return true;
  }

 private:
  // Inserts the definition before converting it, so that references to it
  // met on the way find it.
  bool convertNamed(const std::wstring& name, const TileNode* node) {
    // Converting may insert more names; references into a std::map stay valid through that.
    auto& definition = table_[name];
    definition = std::make_unique<TileDefinition>();
    return convert(node, name, *definition);
  }

  // node is null for a base tile word that the built-in tree does not define.
  bool convert(const TileNode* node, const std::wstring& name, TileDefinition& definition) {
    definition.name = name;
    definition.resolved = false;
    if (node) {
      definition.source = node->source;
      definition.line = node->line;
    }
    if (depth_ >= kMaxDefinitionDepth) {
      appendDefinitionError(messages_, name, definition.source, definition.line);
      return false;
    }
    ++depth_;
    // The prototype is looked at only when the entries succeeded. A null node has no entries and
    // becomes a root under its own name.
    bool ok = (!node || convertEntries(*node, definition)) && convertPrototype(node, definition);
    --depth_;
    return ok;
  }

  bool convertEntries(const TileNode& node, TileDefinition& definition) {
    for (const auto& entry : node.entries) {
      TileDefItem item;
      item.isChild = entry->isTile;
      item.name = toWide(entry->name);
      if (!entry->isTile) {
        item.kind = entry->kind;
        item.value = itemValue(entry->value);
      } else if (entry->ownedNode) {
        item.kind = 1;
        item.inlineChild = std::make_unique<TileDefinition>();
        // The definition lives on the heap, so this pointer still holds after the item is moved
        // into the list.
        item.child = item.inlineChild.get();
        if (!convert(entry->node, toWide(entry->node->name), *item.child))
          return syntaxError();
      } else if (!referChild(item, entry->node, definition)) {
        return false;
      }
      definition.items.push_back(std::move(item));
    }
    return true;
  }

  // Refuses a definition that names itself directly. A longer cycle passes, because the started
  // definition is already in the table, and checkStructure finds it later.
  bool referChild(TileDefItem& item, const TileNode* node, const TileDefinition& definition) {
    item.kind = 0;
    if (item.name == definition.name)
      return syntaxError();
    auto found = table_.find(item.name);
    if (found == table_.end()) {
      if (!convertNamed(item.name, node))
        return syntaxError();
      found = table_.find(item.name);
    }
    // The table owns the definition through a unique_ptr, so the pointer survives moving the whole
    // table.
    item.child = found->second.get();
    return true;
  }

  bool convertPrototype(const TileNode* node, TileDefinition& definition) {
    const TileBaseRef* base = node ? node->base.get() : nullptr;
    if (!base) {
      // Base equal to name is what the inheritance pass recognises as a root.
      definition.base = definition.name;
      definition.tileClass = classify(definition.name);
      return true;
    }
    definition.base = toWide(base->name);
    // A base name without a node is classified by name alone and adds nothing to the table.
    if (!base->node) {
      definition.tileClass = classify(definition.base);
      return true;
    }
    if (prototypeClass(*base, definition.tileClass))
      return true;
    // Follows the more exact message that the chain walk left.
    messages_.append(messageText(kFileSemanticErrorText));
    return false;
  }

  // Walks the base chain to its end, converting each definition on the way;
  // the class is that of the last name. A chain that meets a node again is a
  // definition built on itself.
  bool prototypeClass(const TileBaseRef& reference, int32_t& tileClass) {
    std::set<const TileNode*> visited;
    // The step to the next base is valid because the body has returned when the node or its base
    // is null. For a built on b and b on dialog, the walk visits b, then dialog, and gives the
    // dialog class.
    for (const TileBaseRef* base = &reference;; base = base->node->base.get()) {
      std::wstring name = toWide(base->name);
      const TileNode* node = base->node;
      if (!node) {
        tileClass = classify(name);
        return true;
      }
      if (!visited.insert(node).second || visited.size() > kMaxDefinitionDepth) {
        appendDefinitionError(messages_, name, node->source, node->line);
        return false;
      }
      // A name already in the table may still be under conversion; skipping it keeps a circular
      // chain from recursing, so the visited set can report it.
      if (!table_.count(name) && !convertNamed(name, node))
        return false;
      if (!node->base) {
        tileClass = classify(name);
        return true;
      }
    }
  }

  bool syntaxError() {
    messages_.append(messageText(kSyntaxErrorText));
    return false;
  }

  TileDefTable& table_;
  DCLMessageList& messages_;
  size_t depth_ = 0;
};

}  // namespace

bool convertTree(const DCLAst& tree, TileDefTable& table, DCLMessageList& messages) {
  return TableBuilder(table, messages).convertTree(tree);
}

}  // namespace DCLNamespace
