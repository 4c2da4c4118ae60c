// Moving leader lines between a multileader's working copy and the
// multileader itself, with the content kept where it is.
#pragma once
#include "oda/DbMLeader.h"

// Removes every leader with its lines.
void removeAllLeaders(OdDbMLeader* leader);
// Removes the line, and its leader when that has no other line left.
void removeLineWithEmptyLeader(OdDbMLeader* leader, int lineIndex);
// Replaces the target's leaders with copies of the source's lines, each
// leader turned as the source's: one leader per line with leaderPerLine,
// else one per leader of the source. The content stays in place and the
// lines' ends are hung from it again.
void replaceLeaders(OdDbMLeader* target, const OdDbMLeader* source, bool leaderPerLine);
// The point the content hangs from (text or tolerance location, block
// position); setting it moves the content alone.
OdGePoint3d contentPosition(const OdDbMLeader* leader);
void setContentPosition(OdDbMLeader* leader, const OdGePoint3d& position);
