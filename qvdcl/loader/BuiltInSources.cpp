/*
 * Parses the built-in DCL resources one after another into a single tree, stopping at the first
 * that cannot be loaded or leaves a message.
 */
#include "loader/BuiltInSources.h"

#include <string>

#include "language/ParseContext.h"
#include "support/CodePageText.h"
#include "support/MessageText.h"
#include "support/ResourceModule.h"
#include "win/Resource.h"

namespace DCLNamespace {

namespace {

bool parseResource(unsigned id, DCLAst& tree, DCLSourceStack& sources, DCLMessageList& messages) {
  HMODULE module = resourceModule();
  HRSRC resource = module ? FindResourceW(module, MAKEINTRESOURCEW(id), L"DCL") : nullptr;
  HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes)
    return false;
  std::string name = "res_" + std::to_string(id);
  sources.push(name);
  ParseContext context(tree, &tree, sources, &messages);
  // The size comes from the resource itself, since its bytes need not end in a zero.
  parseSource(std::string(static_cast<const char*>(bytes), SizeofResource(module, resource)), name, context);
  // This has to come before the stack is cleared, because the message names the source on top.
  if (context.stopped)
    messages.append(messageText(kCannotOpenFileText) + toWide(sources.top()));
  sources.clear();
  // The list is shared by all the resources, so a message already in it on entry also counts as
  // failure.
  return messages.empty();
}

}  // namespace

bool parseBuiltInSources(DCLAst& tree, DCLSourceStack& sources, DCLMessageList& messages) {
  for (unsigned id : kBuiltInSources)
    if (!parseResource(id, tree, sources, messages))
      return false;
  return true;
}

}  // namespace DCLNamespace
