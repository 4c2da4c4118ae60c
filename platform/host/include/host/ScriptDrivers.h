// Driver lines: what a user does in dialogs, written into a script. A line
// that begins with "@" and has blanks in it (unlike a relative point) is
// no input for the command line; it is taken as
// the host reads it (wherever the script stands) and
// - queues an action for the next modal run of a dialog, named by its
//   dialog name, run-time class or template id:
//     @TARGET type CONTROL TEXT     types the text into an edit or combo box
//     @TARGET click CONTROL         clicks a button (or a task dialog's
//                                   command link, by its id)
//     @TARGET check CONTROL [0|1]   sets a check box (1 by default)
//     @TARGET select CONTROL INDEX  chooses an item of a list, combo box
//                                   or tree (display order)
//     @TARGET row CONTROL ROW [COLUMN]  clicks a list view's cell
//     @TARGET checkrow CONTROL ROW  clicks a list view row's check box
//     @TARGET item CONTROL INDEX    clicks a tree item (display order);
//                                   ritem right-clicks, ditem double-clicks
//     @TARGET choose PATH           chooses the file in a file dialog (a
//                                   relative path from the current folder)
//     @TARGET tree CONTROL PATH     selects a tree item by its texts
//                                   ("root/child/...")
//     @TARGET tab INDEX             shows a tabbed dialog's page (or
//                                   clicks a tab of its tab control)
//     @TARGET key return|escape     presses the key
//     @TARGET wait                  waits until the dialog's work on its
//                                   way (a worker) has finished
//   The dialog's run takes every action queued for it, in order; what is
//   left open then is cancelled as usual (mfc/Wnd.h).
// - queues an answer: "@messagebox ok|cancel|yes|no" for the next message
//   box, "@folder PATH" for the next folder picker ("" for the path
//   cancels), "@file PATH" for the next file open or save dialog (""
//   cancels), "@menu ID" for the next pop-up menu, "@list cancel|continue"
//   for the next page pause of a listing (host/TextScreen.h);
// - acts at once on a window found by its title (a top-level window, else
//   one inside a top-level window): "@!TITLE command ID"
//   sends it the command, "@!TITLE tree CONTROL PATH" selects an item of
//   its tree control, "@!TITLE items CONTROL" prints the items of the tree
//   control among its descendants (two blanks a level), and
//   "@!TITLE wait CONTROL PATH SECONDS" lets the timer clock run a second
//   at a time, with the messages it brings, until that tree holds the item
//   (texts joined by "/"), for at most the seconds given (up to 3600).
// Words with blanks are written in double quotes. A line that cannot be
// taken is reported on the command line.
#pragma once
#include <string>

#include "host/Export.h"

// Takes one driver line (with its "@"); false, after reporting it, when it
// cannot be taken.
QVHOST_API bool qvhostScriptDriverLine(const std::wstring& line);
// Forgets every queued action and answer.
QVHOST_API void qvhostClearScriptDrivers();
