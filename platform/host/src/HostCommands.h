// Commands of the host itself.
#pragma once

namespace qvhost {
// DBLIST: lists every entity of the current drawing's model space.
void listDatabase();
}  // namespace qvhost
