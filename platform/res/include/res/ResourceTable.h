// The typed resources (byte blocks by type name and numeric id) that a
// resource module exports under the name "qvResResourceTable", and the
// look-up that the resource functions of the win area use.
#pragma once
#include <cstddef>

#include "res/StringTable.h"

struct QvResResource {
  const wchar_t* type;
  unsigned id;
  const unsigned char* bytes;
  size_t size;
};

struct QvResResourceTable {
  const QvResResource* entries;
  size_t count;
};

// REQUIRES: module is a handle returned by dlopen (or null).
// Returns the resource of that type (compared without regard to ASCII case)
// and id, or null when the module has no table or no such resource. The
// entry lives as long as the module stays loaded.
QVRES_API const QvResResource* qvresFindResource(void* module, const wchar_t* type, unsigned id);
