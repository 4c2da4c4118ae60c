// The settings step of MESH: the smoothness of new mesh primitives on the
// command line, or (keyword Tessellation) the options dialog that edits
// the 21 DIVMESH division counts with a preview of the chosen primitive.
#pragma once

// level: in, the caller's level (replaced at once by the stored one when
// the global-variable store exists); out, the level entered. RTNORM after
// a level or after the dialog ended with OK, RTNONE for Enter (level kept),
// RTCAN on cancel, RTERROR when the dialog was cancelled; the keyword
// read's failure otherwise.
int promptMeshSmoothness(double& level);
