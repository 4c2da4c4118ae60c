/*
 * Takes memory from malloc and gives it back through free.
 */
#include "oda/Alloc.h"

#include <cstdlib>

void* odrxAlloc(size_t size) {
  return std::malloc(size);
}

void odrxFree(void* memory) {
  std::free(memory);
}
