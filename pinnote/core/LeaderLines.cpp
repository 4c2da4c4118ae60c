/*
 * Moves leader lines from one multileader to another and tidies up after removed ones.
 * replaceLeaders notes the target's content point, rebuilds its leaders from the source and puts
 * the point back, so contentPosition and setContentPosition must handle the same content types.
 * Leader and line indexes belong to one multileader: the source's are not used on the target.
 */
#include "core/LeaderLines.h"

void removeAllLeaders(OdDbMLeader* leader) {
  OdIntArray leaders;
  leader->getLeaderIndexes(leaders);
  for (int index : leaders)
    leader->removeLeader(index);
}

OdGePoint3d contentPosition(const OdDbMLeader* leader) {
  OdGePoint3d position = leader->contentBasePoint();
  switch (leader->contentType()) {
    case OdDbMLeaderStyle::kBlockContent: leader->getBlockPosition(position); break;
    case OdDbMLeaderStyle::kMTextContent: leader->getTextLocation(position); break;
    case OdDbMLeaderStyle::kToleranceContent: leader->getToleranceLocation(position); break;
    default: break;
  }
  return position;
}

void setContentPosition(OdDbMLeader* leader, const OdGePoint3d& position) {
  switch (leader->contentType()) {
    case OdDbMLeaderStyle::kMTextContent: leader->setTextLocation(position); break;
    case OdDbMLeaderStyle::kBlockContent: leader->setBlockPosition(position); break;
    case OdDbMLeaderStyle::kToleranceContent: leader->setToleranceLocation(position); break;
    default: break;
  }
}

void replaceLeaders(OdDbMLeader* target, const OdDbMLeader* source, bool leaderPerLine) {
  const OdGePoint3d kept = contentPosition(target);
  // The source must be another object than the target: its leaders are read after the target's are
  // gone.
  removeAllLeaders(target);
  OdIntArray leaders;
  source->getLeaderIndexes(leaders);
  for (int sourceLeader : leaders) {
    OdGeVector3d dogleg;
    source->getDoglegDirection(sourceLeader, dogleg);
    OdIntArray lines;
    source->getLeaderLineIndexes(sourceLeader, lines);
    int newLeader = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
      // A source leader with three lines gives three leaders with leaderPerLine, else one holding
      // all three; a leader without lines gives none.
      if (newLeader < 0 || leaderPerLine) {
        target->addLeader(newLeader);
        target->setDoglegDirection(newLeader, dogleg);
      }
      int count = 0, newLine = 0;
      source->numVertices(lines[i], count);
      target->addLeaderLine(newLeader, newLine);
      for (int v = 0; v < count; ++v) {
        OdGePoint3d vertex;
        source->getVertex(lines[i], v, vertex);
        target->addLastVertex(newLine, vertex);
      }
    }
  }
  setContentPosition(target, kept);
  target->updateLeaderLinePosition();
}

void removeLineWithEmptyLeader(OdDbMLeader* leader, int lineIndex) {
  int leaderIndex = 0;
  // The owning leader has to be looked up while the line still exists; the emptiness test below
  // needs its index.
  const bool known = leader->getLeaderIndex(lineIndex, leaderIndex) == eOk;
  leader->removeLeaderLine(lineIndex);
  OdIntArray lines;
  if (known && leader->getLeaderLineIndexes(leaderIndex, lines) == eOk && lines.isEmpty())
    leader->removeLeader(leaderIndex);
}
