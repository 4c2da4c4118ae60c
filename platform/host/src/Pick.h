// Reading a pick: "#HANDLE[>#HANDLE...][/F<n>|/E<n>][@x,y,z]" names an
// entity of the current space by its handle (and, inside block references,
// the entities picked in them), possibly one of its faces or edges by
// number, with the pick point in the current UCS.
#pragma once
#include <string>

#include "host/Selection.h"

namespace qvhost {
bool readPick(const std::wstring& input, QvEdPick& pick);
}
