// Switches the commands keep in the current profile's registry key (or in
// a key below it), such as "don't show this again" choices.
#pragma once
#include "win/Types.h"

// The value, or 0 when it or its key is missing or of another type.
DWORD profileValue(const wchar_t* name, const wchar_t* subKey = nullptr);
// Stores 1 for 1 and 0 for anything else, making the key when missing; a
// key that can't be made is skipped.
void setProfileValue(const wchar_t* name, int value, const wchar_t* subKey = nullptr);
