/*
 * Gives definitions the attributes of their prototypes and refuses tables whose children form a
 * cycle or nest too deeply. The structure check walks the children with a path of its own instead
 * of recursion and changes nothing. The inheritance pass goes through the table in name order, but
 * resolves a base before the definition built on it, and the resolved flag keeps a definition from
 * inheriting twice. When the inheritance pass fails, it empties the table.
 */
#include "loader/Inheritance.h"

#include <vector>

#include "loader/SemanticErrors.h"
#include "support/MessageText.h"

namespace DCLNamespace {

namespace {

class Resolver {
 public:
  Resolver(TileDefTable& table, DCLMessageList& messages) : table_(table), messages_(messages) {}

  // Fails only for a control that directly holds another control. A base that fails hands nothing
  // down here and does not fail this definition; checkTable fails the table when it reaches that
  // base itself.
  bool resolve(TileDefinition& definition) {
    if (definition.resolved)
      return true;
    if (definition.tileClass == kControlClass && hasControlChild(definition)) {
      messages_.append(messageText(kFileSemanticErrorText));
      return false;
    }
    auto found = table_.find(definition.base);
    if (found == table_.end()) {
      definition.resolved = true;
      return true;
    }
    TileDefinition& base = *found->second;
    bool inherits = false;
    // A definition without a prototype has its own name as base, which marks the root of a chain.
    if (base.base == base.name) {
      base.resolved = true;
      inherits = true;
    } else if (&base != &definition && depth_ < kMaxDefinitionDepth) {
      ++depth_;
      inherits = base.resolved || resolve(base);
      --depth_;
    }
    if (inherits) {
      inherit(base, definition);
      definition.resolved = true;
    }
    // A resolved base already carries the root's name, so it passes down the chain: with a built
    // on b and b on button, the base of a changes from b to button.
    definition.base = base.base;
    return true;
  }

  // Named children are left out, since they are table entries of their own.
  bool resolveInline(TileDefinition& definition) {
    for (TileDefItem& item : definition.items)
      if (item.isChild && item.inlineChild && (!resolveInline(*item.child) || !resolve(*item.child)))
        return false;
    return true;
  }

 private:
  static bool hasControlChild(const TileDefinition& definition) {
    for (const TileDefItem& item : definition.items)
      if (item.isChild && item.child && item.child->tileClass == kControlClass)
        return true;
    return false;
  }

  // Each own attribute overrides the first inherited one of its name not yet
  // overridden; the rest are appended in the base's order.
  static void inherit(const TileDefinition& base, TileDefinition& definition) {
    // Matching is one for one. A root is passed in as its own base, and then each attribute
    // overrides itself, so nothing is appended to the list being read.
    std::vector<bool> overridden(base.items.size(), false);
    for (const TileDefItem& own : definition.items) {
      if (own.isChild)
        continue;
      for (size_t i = 0; i < base.items.size(); ++i) {
        if (!base.items[i].isChild && !overridden[i] && base.items[i].name == own.name) {
          overridden[i] = true;
          break;
        }
      }
    }
    for (size_t i = 0; i < base.items.size(); ++i) {
      const TileDefItem& inherited = base.items[i];
      if (inherited.isChild || overridden[i])
        continue;
      // Copied by field because the item owns its inline child through a unique_ptr and cannot be
      // copied whole.
      TileDefItem copy;
      copy.kind = inherited.kind;
      copy.name = inherited.name;
      copy.value = inherited.value;
      definition.items.push_back(std::move(copy));
    }
  }

  TileDefTable& table_;
  DCLMessageList& messages_;
  size_t depth_ = 0;
};

}  // namespace

bool checkTable(TileDefTable& table, DCLMessageList& messages) {
  Resolver resolver(table, messages);
  for (auto& [name, definition] : table) {
    switch (definition->tileClass) {
      case kDialogClass:
      case kClusterClass:
      case kSpacerClass:
        if (!resolver.resolve(*definition) || !resolver.resolveInline(*definition)) {
          // These classes do not fail in resolve, so the cause is an inline child, whose own
          // message comes first.
          messages.append(messageText(kSemanticErrorText));
          // The loop's definition is destroyed here, so the return has to follow at once.
          table.clear();
          return false;
        }
        break;
      case kControlClass:
        if (!resolver.resolve(*definition)) {
          table.clear();
          return false;
        }
        break;
      default:
        break;
    }
  }
  return true;
}

bool checkStructure(const TileDefTable& table, DCLMessageList& messages) {
  enum class Visit { OnPath, Done };
  std::map<const TileDefinition*, Visit> visits;
  struct Step {
    const TileDefinition* definition;
    size_t next;
  };
  for (const auto& [name, root] : table) {
    if (visits.count(root.get()))
      continue;
    std::vector<Step> path{{root.get(), 0}};
    visits[root.get()] = Visit::OnPath;
    while (!path.empty()) {
      Step& step = path.back();
      if (step.next == step.definition->items.size()) {
        visits[step.definition] = Visit::Done;
        path.pop_back();
        continue;
      }
      // next moves on before the child is pushed, so the walk resumes at the following item; step
      // must not be used after the push, which may move the path.
      const TileDefItem& item = step.definition->items[step.next++];
      if (!item.isChild || !item.child)
        continue;
      auto seen = visits.find(item.child);
      if (seen != visits.end() && seen->second == Visit::Done)
        continue;
      // A child seen but not Done is still on the path, so it contains itself. The root counts as
      // one: a path may hold 256 definitions, and a 257th is refused.
      if (seen != visits.end() || path.size() >= kMaxDefinitionDepth) {
        appendDefinitionError(messages, item.child->name, item.child->source, item.child->line);
        return false;
      }
      visits[item.child] = Visit::OnPath;
      path.push_back({item.child, 0});
    }
  }
  return true;
}

}  // namespace DCLNamespace
