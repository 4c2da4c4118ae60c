// Reading a pick: "#HANDLE[@x,y,z]" names an entity of the current space
// by its handle, with the pick point in the current UCS.
#pragma once
#include <string>

#include "host/Selection.h"

namespace qvhost {
bool readPick(const std::wstring& input, QvEdPick& pick);
}
