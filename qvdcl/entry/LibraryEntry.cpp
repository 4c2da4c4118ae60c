// What the library does as the host's LISP engine loads and unloads it.
#include "dialog/Library.h"

namespace {

__attribute__((constructor)) void attach() { DCLNamespace::dclProcessAttach(); }
__attribute__((destructor)) void detach() { DCLNamespace::dclProcessDetach(); }

}  // namespace
