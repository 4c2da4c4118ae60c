// Commands of the host itself.
#pragma once

namespace qvhost {
// DBLIST: lists every entity of the current drawing's model space.
void listDatabase();
// SAVE: writes the current drawing to the file named at the prompt.
void saveDrawing();
// LINE, CIRCLE (centre and radius) and ARC (three points): the curves a
// script needs to pick, drawn in the current space.
void drawLines();
void drawCircle();
void drawArc();
// PLINE: a lightweight polyline in the UCS plane, point by point, with
// straight segments and tangent arcs (Arc, Line), Undo and Close.
void drawPolyline();
}  // namespace qvhost
