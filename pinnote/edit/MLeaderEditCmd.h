// MLEADEREDIT and AIMLEADEREDITADD add leaders to a multileader, drawn
// point by point from where its leaders meet its content;
// AIMLEADEREDITREMOVE removes the leader lines picked on it. Each can
// switch to the other (the Remove and Add keywords).
#pragma once
#include "oda/DbObjectId.h"
#include "oda/DbSubentId.h"

class CMLeaderEditCmd {
public:
  virtual ~CMLeaderEditCmd() = default;
  // 5100, or -5002 when cancelled, -5001 when leaders were removed or the
  // selection failed, 5000 when the pick named no object.
  virtual int execute(bool removeFirst);
  virtual const wchar_t* className() const { return L"MLeaderEditCmd"; }

private:
  int chooseMLeader(OdDbObjectId& id);
  // Picks leader lines of the multileader (highlighted) until Enter or Add:
  // -5001 (m_addChosen tells whether Add ended it) or -5002.
  int pickLeadersToRemove(const OdDbObjectId& id, OdDbFullSubentPathArray& paths);
  int addLeaders(const OdDbObjectId& id);
  // Ends a removal: deletes the picked lines, or unhighlights them when
  // the picking was cancelled or Add was chosen. The command's status, or
  // 0 when adding goes on.
  int finishRemoval(const OdDbObjectId& id, int status, OdDbFullSubentPathArray& paths);
};

// The paths' index in the list, or -1.
int findSubentPath(const OdDbFullSubentPathArray& paths, const OdDbFullSubentPath& path);

void runMLeaderEditCmd();
void runMLeaderEditRemoveCmd();
