// The string table that every resource module exports under the name
// "qvResStringTable", and the look-up that the module functions use.
#pragma once
#include <cstddef>

#define QVRES_API __attribute__((visibility("default")))

struct QvResString {
  unsigned id;
  const wchar_t* text;
};

struct QvResStringTable {
  const QvResString* entries;
  size_t count;
};

// REQUIRES: module is a handle returned by dlopen (or null).
// Returns the text of the id, or null when the module has no table or no
// such id. The text lives as long as the module stays loaded.
QVRES_API const wchar_t* qvresFindString(void* module, unsigned id);
