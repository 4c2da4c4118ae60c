// The plug-in's replacements of six host commands that save or close
// drawings: a collaborative drawing (a ".dwx" document) is saved back into
// its repository form instead of being written by the host, and it cannot
// be saved under another name. The host's own functions are kept to be
// called and given back at unload.
#pragma once

namespace zorcollab {

// Installs the six replacements (QSAVE, SAVEAS, SAVEALL, CLOSE, CLOSEALL,
// CLOSEOTHERS); a host command that is missing is left alone.
void installCommandOverrides();
// Gives the host's functions back, in the same order.
void restoreCommandOverrides();

}  // namespace zorcollab
