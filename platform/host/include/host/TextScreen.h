// The host's text screen: the window that shows the command line's history
// in full. Headless there is no window; the host keeps which screen is in
// front and whether printing pauses page by page, and a list that pauses
// asks the script whether the user goes on ("@list cancel" or
// "@list continue", host/ScriptDrivers.h; without an answer the user goes
// on).
#pragma once
#include "host/Export.h"

QVHOST_API int qvedTextScr();
QVHOST_API int qvedGraphScr();
QVHOST_API bool qvhostTextScreenShown();
// Printing in pages: the listing stops at each full page for the user.
QVHOST_API void qvedSetPrintfPageMode(bool paging);
QVHOST_API bool qvhostPrintfPageMode();
// Whether the user ended the listing at its last page pause; takes the
// script's next queued answer.
QVHOST_API bool qvedListCancelled();
// Queues the answer of the next qvedListCancelled.
QVHOST_API void qvhostQueueListAnswer(bool cancelled);
// Forgets the queued answers and puts the graphics screen in front, paging
// off (a new session).
QVHOST_API void qvhostResetTextScreen();
