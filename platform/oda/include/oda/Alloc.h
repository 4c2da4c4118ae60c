/*
 * Declares the exported raw memory allocation call and its matching release.
 */
#pragma once
#include <cstddef>

#include "oda/Export.h"

QVODA_API void* odrxAlloc(size_t size);
QVODA_API void odrxFree(void* memory);
