// The plug-in's 24 commands of the group "ZOR", registered at load in
// table order and removed, one by one, at unload (the loader's commands of
// the same group stay).
#pragma once
#include <cstddef>
#include <cstdint>

#include "win/Types.h"

namespace zorcollab {

struct CommandRow {
  const wchar_t* name;
  int32_t flags;
  bool withResources;  // registered with the resource module
};

// The table, in registration order.
size_t commandCount();
const CommandRow& commandRow(size_t index);
void registerCommands(HINSTANCE resourceModule);
void removeCommands();

}  // namespace zorcollab
