// Commands of the host itself.
#pragma once

namespace qvhost {
// DBLIST: lists every entity of the current drawing's model space.
void listDatabase();
// SAVE: writes the current drawing to the file named at the prompt.
void saveDrawing();
}  // namespace qvhost
