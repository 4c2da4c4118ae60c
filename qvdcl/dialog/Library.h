// The library's load and unload: the extension-module resource chain with
// the empty dialog template, the manager, and the resource module.
#pragma once

namespace DCLNamespace {
// False when the library cannot take part in the resource chain.
bool dclProcessAttach();
void dclProcessDetach();
}  // namespace DCLNamespace
