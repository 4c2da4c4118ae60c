// Texts that the drawing library hands out through out-pointers belong to
// the caller, who releases them with odutDelBuffer.
#pragma once
#include "oda/OdString.h"

// A new zero-ended copy of the text.
QVODA_API wchar_t* odutNewBuffer(const OdString& text);
// Releases a copy and sets the pointer to null; null is allowed.
QVODA_API void odutDelBuffer(wchar_t*& buffer);
