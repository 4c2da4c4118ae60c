// Commands of the host itself.
#pragma once
#include "oda/DbObjectId.h"

class OdDbEntity;
class QvApDocument;

namespace qvhost {
// Appends the entity to the current space of the working drawing and
// closes it; deletes it when it can't (the null id then).
OdDbObjectId post(OdDbEntity* entity);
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
// REGION: the closed loops among the selected curves become regions, one
// per loop; DELOBJ decides whether the curves of the loops go.
void makeRegions();
// ZOOM: Extents (and All) fit the current view to the drawing's extents.
void zoom();
// AUDIT: the drawing is checked; it never holds errors to fix.
void audit();
// QSAVE, SAVEAS, SAVEALL, CLOSE, CLOSEALL, CLOSEOTHERS and QUIT on the
// command stack (group "QVAD"), and OPTIONS and +OPTIONS.
void registerDocumentCommands();
void registerOptionsCommands();
// Saves the document (see CTvSystem::saveDocument).
bool saveDocument(QvApDocument* document, bool useName);
}  // namespace qvhost
