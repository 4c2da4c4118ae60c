/*
 * Adds leaders to one multileader and removes picked ones. execute lets chooseMLeader find it,
 * then goes to addLeaders, either directly or after a removal by pickLeadersToRemove and
 * finishRemoval. While a leader is drawn the multileader is hidden and the jig works on a copy,
 * which takeBack writes back and deletes. g_addChosen is shared beyond the arguments: the keyword
 * callback sets it and finishRemoval clears it, so a pick must be followed by finishRemoval.
 */
#include "edit/MLeaderEditCmd.h"

#include <memory>

#include "core/CoplanarGroups.h"
#include "core/LeaderLines.h"
#include "core/ResText.h"
#include "core/SharedFunctions.h"
#include "edit/MLeaderEditJig.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/Graphics.h"
#include "host/Selection.h"
#include "host/SysVars.h"
#include "oda/DbDatabase.h"
#include "oda/DbMLeader.h"
#include "oda/DbMText.h"

namespace {

// Set by the remove selection's keyword callback when Add ended it.
bool g_addChosen = false;

// The comparison ignores case; a keyword other than Add clears the flag.
resbuf* onRemoveKeyword(const wchar_t* keyword) {
  // No answer ends the selection; the flag tells the caller why.
  g_addChosen = keyword && OdString(keyword).iCompare(L"Add") == 0;
  return nullptr;
}

OdDbDatabase* currentDatabase() {
  QvApDocManager* documents = qvDocManagerPtr();
  QvApDocument* document = documents ? documents->curDocument() : nullptr;
  return document ? document->database() : nullptr;
}

// The value is set on RTNORM alone, so callers test the status first.
int readErrno(int& value) {
  resbuf rb;
  if (qvedGetVar(L"ERRNO", &rb) != RTNORM || rb.restype != RTSHORT)
    return RTERROR;
  value = rb.resval.rint;
  return RTNORM;
}

void printText(unsigned id, const wchar_t* builtIn) {
  // The text goes in as an argument, not as the format, so a percent sign in a translation prints
  // as it is.
  qvutPrintf(L"%ls", pinnoteText(id, builtIn).c_str());
}

void setHighlight(const OdDbObjectId& id, const OdDbFullSubentPathArray& paths, bool on) {
  OdDbMLeader* leader = nullptr;
  if (oddbOpenObjectAs(leader, id, OdDb::kForRead) != eOk)
    return;
  for (const OdDbFullSubentPath& path : paths)
    on ? leader->highlight(path) : leader->unhighlight(path);
  leader->close();
}

// The current style's point limit of a leader line (0 when it cannot be read).
int currentMaxPoints() {
  OdDbDatabase* database = currentDatabase();
  OdDbMLeaderStyle* style = nullptr;
  // The 0 has a use in addLeaders: its first prompt then asks for the arrowhead, and the first
  // point accepted ends the line.
  if (!database || oddbOpenObjectAs(style, database->mleaderstyle(), OdDb::kForRead) != eOk)
    return 0;
  int count = style->maxLeaderSegmentsPoints();
  style->close();
  return count;
}

// Unlike contentPosition in core/LeaderLines.cpp, this does not fall back on the content base
// point; other content types give the point as constructed.
OdGePoint3d contentPoint(const OdDbMLeader* leader) {
  OdGePoint3d point;
  switch (leader->contentType()) {
    case OdDbMLeaderStyle::kMTextContent:
      leader->getTextLocation(point);
      break;
    case OdDbMLeaderStyle::kBlockContent:
      leader->getBlockPosition(point);
      break;
    case OdDbMLeaderStyle::kToleranceContent:
      leader->getToleranceLocation(point);
      break;
    default:
      break;
  }
  return point;
}

int firstLine(const OdDbMLeader* leader) {
  OdIntArray lines;
  leader->getLeaderLineIndexes(lines);
  // -1 means no line at all; callers test for it before using the index.
  return lines.isEmpty() ? -1 : lines[0];
}

// Where the content stands before a leader is added, to put it back there.
OdGePoint3d contentReference(OdDbMLeader* clone, const OdDbMLeader* original) {
  OdGePoint3d point;
  switch (clone->contentType()) {
    case OdDbMLeaderStyle::kMTextContent:
      // The copy is changed here, not just read: it gets the original's attachment direction
      // before its text location is taken.
      clone->setTextAttachmentDirection(original->textAttachmentDirection());
      clone->getTextLocation(point);
      break;
    case OdDbMLeaderStyle::kBlockContent:
      clone->getBlockPosition(point);
      break;
    // Without text or block, the end of the first line at the content serves as the reference.
    default: {
      const int line = firstLine(clone);
      if (line >= 0)
        clone->getLastVertex(line, point);
      break;
    }
  }
  return point;
}

// The multileader takes the copy's data back (visible again); the copy goes.
void takeBack(const OdDbObjectId& id, OdDbMLeader*& clone) {
  OdDbMLeader* leader = nullptr;
  if (oddbOpenObjectAs(leader, id, OdDb::kForWrite) == eOk) {
    leader->copyFrom(clone);
    // Undoes the hiding done in addLeaders.
    leader->setVisibility(OdDb::kVisible);
    leader->close();
  }
  // The copy belongs to the command and goes whether or not the multileader could be opened. The
  // null pointer tells addLeaders that nothing is left to take back.
  delete clone;
  clone = nullptr;
}

}  // namespace

// Two paths are equal when they hold the same object ids in the same order and the same subentity
// type and index.
int findSubentPath(const OdDbFullSubentPathArray& paths, const OdDbFullSubentPath& path) {
  for (int i = 0; i < static_cast<int>(paths.size()); ++i) {
    const OdDbFullSubentPath& other = paths[i];
    if (other.objectIds().size() != path.objectIds().size())
      continue;
    bool same = true;
    for (size_t k = 0; same && k < path.objectIds().size(); ++k)
      same = other.objectIds()[k] == path.objectIds()[k];
    if (same && other.subentId().type() == path.subentId().type() &&
        other.subentId().index() == path.subentId().index())
      return i;
  }
  return -1;
}

int CMLeaderEditCmd::chooseMLeader(OdDbObjectId& id) {
  std::unique_ptr<resbuf, void (*)(resbuf*)> filter(odutBuildList(RTDXF0, L"MULTILEADER", 0), odutRelRb);
  const OdString prompt = pinnoteText(21726, L"\n选择多重引线: ");
  const wchar_t* prompts[2] = {prompt.c_str(), L"NULL"};
  for (;;) {
    ads_name set = {0, 0};
    // A selection made before the command is used without asking if it holds exactly one
    // multileader; otherwise the user is prompted below.
    int status = qvedSSGet(L"I", nullptr, nullptr, filter.get(), set);
    int32_t length = 0;
    if (status == RTNORM && (qvedSSLength(set, &length) != RTNORM || length != 1)) {
      qvedSSFree(set);
      // Clears a preselection of several, so that a further pass does not find it again.
      if (length > 1)
        qvedSSSetFirst(nullptr, nullptr);
      status = RTERROR;
    }
    if (status != RTNORM || length != 1)
      status = qvedSSGet(L":$:S", prompts, nullptr, filter.get(), set);
    if (status == RTCAN)
      return RTCAN;
    if (status == RTERROR) {
      int error = 0;
      // ERRNO 0 or 2 prints the message and asks again; another value, or one that cannot be read,
      // ends the command.
      if (readErrno(error) == RTNORM && (error == 0 || error == 2)) {
        printText(21730, L"\n选定的对象不是多重引线。");
        continue;
      }
      return RTERROR;
    }
    if (status != RTNORM)
      continue;
    std::vector<OdDbObjectId> ids = selectionSetIds(set);
    qvedSSFree(set);
    if (ids.empty())
      continue;
    if (isEntityOnLockedLayer(ids[0])) {
      printText(21731, L"1 个在锁定的图层上。");
      // Without this the preselected multileader on the locked layer would be found again on the
      // next pass, and the loop would never reach the prompt.
      qvedSSSetFirst(nullptr, nullptr);
      continue;
    }
    printText(21732, L"找到 1 个");
    id = ids[0];
    return id.isNull() ? RTNONE : RTNORM;
  }
}

// Collects paths over as many selections as the user makes and changes nothing but their
// highlighting; deleting is left to finishRemoval. It returns RTCAN or RTERROR, never RTNORM,
// since a successful pick leads to the next one.
int CMLeaderEditCmd::pickLeadersToRemove(const OdDbObjectId& id, OdDbFullSubentPathArray& paths) {
  const OdString prompt = pinnoteText(21727, L"\n指定要删除的引线或 [添加引线(A)]: ");
  const wchar_t* prompts[2] = {prompt.c_str(), L"NULL"};
  for (;;) {
    QvEdSSKwordCallback saved = nullptr;
    // The callback belongs to the host's selection as a whole, so the previous one is put back
    // right after each call, before the status is looked at.
    qvedSSGetKwordCallbackPtr(&saved);
    qvedSSSetKwordCallbackPtr(onRemoveKeyword);
    ads_name set = {0, 0};
    int status = qvedSSGet(L"_:V:K:$:N:S-G-L-P-A-M", prompts, L"Add _Add", nullptr, set);
    qvedSSSetKwordCallbackPtr(saved);
    if (status == RTNORM) {
      std::vector<OdDbObjectId> ids = selectionSetIds(set);
      qvedSSFree(set);
      OdDbFullSubentPathArray picked;
      for (const OdDbObjectId& entity : ids) {
        // Only lines of the multileader being edited can be removed from it.
        OdDbFullSubentPathArray onEntity;
        // A pick is skipped if it is on another entity, has no subentity path, or has a first path
        // that is already in the list.
        if (entity != id || qvedGetFullSubentPathsForCurrentSelection(entity, onEntity) != RTNORM ||
            onEntity.isEmpty() || findSubentPath(paths, onEntity[0]) >= 0)
          continue;
        OdDbMLeader* leader = nullptr;
        if (oddbOpenObjectAs(leader, entity, OdDb::kForRead) != eOk)
          continue;
        for (const OdDbFullSubentPath& path : onEntity) {
          // subentPtr hands over an object that is deleted here. Text content is told apart by its
          // class and left out, so that picking it does not mark it for removal.
          std::unique_ptr<OdDbEntity> part(leader->subentPtr(path));
          if (part && !dynamic_cast<OdDbMText*>(part.get())) {
            paths.push_back(path);
            picked.push_back(path);
          }
        }
        leader->close();
      }
      setHighlight(id, picked, true);
      continue;
    }
    if (status == RTCAN)
      return RTCAN;
    if (status == RTERROR) {
      int error = 0;
      // Add also ends the selection with RTERROR, so the flag is tested along with ERRNO: it ends
      // the loop even where ERRNO reads 0 or 2.
      if (readErrno(error) != RTNORM || error == 52 || (error != 0 && error != 2) || g_addChosen)
        return RTERROR;
      printText(21730, L"\n选定的对象不是多重引线。");
    }
  }
}

int CMLeaderEditCmd::finishRemoval(const OdDbObjectId& id, int status, OdDbFullSubentPathArray& paths) {
  // Add has to be tested first, as it shares RTERROR with the ordinary end, which deletes. Lines
  // picked before Add are kept. Clearing the flag stops it from turning the end of a later removal
  // into another Add.
  if (status == RTERROR && g_addChosen) {
    setHighlight(id, paths, false);
    g_addChosen = false;
    return 0;
  }
  if (status == RTERROR) {
    OdDbMLeader* leader = nullptr;
    if (!paths.isEmpty() && oddbOpenObjectAs(leader, id, OdDb::kForWrite) == eOk) {
      setHighlight(id, paths, false);
      leader->deleteSubentPaths(paths);
      leader->close();
    }
    return RTERROR;
  }
  // Reached on a cancel: the picked lines stay.
  setHighlight(id, paths, false);
  return status;
}

// The outer loop adds one leader per pass on a fresh copy; the inner loop runs the jig once per
// point of its line. A finished line leads to another pass, and Enter or a cancel ends both loops.
// The last line begun is then trimmed or removed, so leaders finished in earlier passes stay.
int CMLeaderEditCmd::addLeaders(const OdDbObjectId& id) {
  const int maxPoints = currentMaxPoints();
  const OdString removeKeywords = keywordList(20700, L"Remove _ Remove");
  int lastLine = -1;
  bool cancelled = false;
  for (bool adding = true; adding;) {
    OdDbMLeader* leader = nullptr;
    // A multileader that cannot be opened, or whose copy is no multileader,
    // ends the command rather than trying again and again.
    if (oddbOpenObjectAs(leader, id, OdDb::kForWrite) != eOk)
      return RTERROR;
    // Set on the multileader before copying, so the copy has it too; otherwise the new leader
    // would be drawn invisible.
    if (leader->leaderLineType() == OdDbMLeaderStyle::kInvisibleLeader)
      leader->setLeaderLineType(OdDbMLeaderStyle::kStraightLeader);
    OdDbObject* copy = leader->clone();
    OdDbMLeader* clone = dynamic_cast<OdDbMLeader*>(copy);
    if (!clone) {
      delete copy;
      leader->close();
      return RTERROR;
    }
    // Taken before addLeader below, so that it gives the content's place without the new leader.
    const OdGePoint3d reference = contentReference(clone, leader);
    // From here on each way out has to pass takeBack, or the multileader stays hidden.
    leader->setVisibility(OdDb::kInvisible);
    leader->close();

    const int first = firstLine(clone);
    OdGePoint3d start = contentPoint(clone);
    // The new line starts where the first existing one meets the content; without lines it starts
    // at the content point.
    if (first >= 0)
      clone->getLastVertex(first, start);
    int leaderIndex = 0, line = 0;
    // The order is fixed: the line needs the leader's index and the vertex needs the line's. The
    // start goes in as last vertex, the end at the content.
    clone->addLeader(leaderIndex);
    clone->addLeaderLine(leaderIndex, line);
    clone->addLastVertex(line, start);
    lastLine = line;

    OdString prompt = maxPoints <= 2 ? pinnoteText(21721, L"\n指定引线箭头位置或 [删除引线(R)]: ")
                                     : pinnoteText(21724, L"\n选择新引线线段的下一个点或 [删除引线(R)]: ");
    OdString keywords = removeKeywords;
    for (bool pointing = true; pointing;) {
      qvedRedraw(nullptr, 1);
      CMLeaderEditJig jig;
      jig.setDispPrompt(prompt.c_str());
      jig.setKeywordList(keywords.c_str());
      const int status = jig.run(clone, leaderIndex, line, reference);
      // Status 1 is Remove, the one keyword in the list. The copy is taken back first, so that the
      // user picks on the visible multileader.
      if (status == 1) {
        takeBack(id, clone);
        OdDbFullSubentPathArray paths;
        const int removal = finishRemoval(id, pickLeadersToRemove(id, paths), paths);
        if (removal != 0)
          return removal;
        // No line is in progress now, so the clean-up after the loops must not touch an old index.
        lastLine = -1;
        pointing = false;
      } else if (status == QvEdJig::kOther) {
        printText(21729, L"\n输入无效。");
        int count = 0;
        clone->numVertices(line, count);
        prompt = count < maxPoints - 1 ? pinnoteText(21725, L"\n指定下一点: ")
                                       : pinnoteText(21723, L"\n指定引线箭头的位置: ");
        keywords = L"";
      } else if (status == QvEdJig::kNormal) {
        int count = 0;
        clone->numVertices(line, count);
        // With a limit of 4 points, a count of 2 asks for the next point and still offers Remove,
        // 3 asks for the arrowhead without keywords, and 4 ends the line.
        if (count < maxPoints - 1) {
          prompt = pinnoteText(21725, L"\n指定下一点: ");
          keywords = removeKeywords;
        } else if (count == maxPoints - 1) {
          prompt = pinnoteText(21723, L"\n指定引线箭头的位置: ");
          keywords = L"";
        } else {
          pointing = false;
        }
      } else {
        // Both loops end here; the clean-up needs to know whether it was by a cancel.
        cancelled = status == QvEdJig::kCancel;
        pointing = adding = false;
      }
    }
    if (clone)
      takeBack(id, clone);
  }

  OdDbMLeader* leader = nullptr;
  // The index comes from the last copy and fits the multileader because takeBack copied that data
  // into it.
  if (lastLine >= 0 && oddbOpenObjectAs(leader, id, OdDb::kForWrite) == eOk) {
    int count = 0;
    if (leader->numVertices(lastLine, count) == eOk) {
      // Two points or fewer count as a line not really drawn, and its leader goes with it. A
      // longer one is kept, but a cancel drops its first vertex, the one at the arrow end.
      if (count <= 2)
        removeLineWithEmptyLeader(leader, lastLine);
      else if (cancelled)
        leader->removeFirstVertex(lastLine);
    }
    leader->close();
  }
  return RTNORM;
}

int CMLeaderEditCmd::execute(bool removeFirst) {
  OdDbObjectId id;
  int status = chooseMLeader(id);
  if (status == RTNONE)
    return 5000;
  if (status != RTNORM)
    return status;
  if (removeFirst) {
    OdDbFullSubentPathArray paths;
    const int removal = finishRemoval(id, pickLeadersToRemove(id, paths), paths);
    // Adding follows a removal that ended with Add (0); any other end finishes the command.
    if (removal != 0)
      return removal;
  }
  return addLeaders(id);
}

void runMLeaderEditCmd() {
  CMLeaderEditCmd command;
  command.execute(false);
}

// Begins with the removal; the status of execute is dropped here as in runMLeaderEditCmd.
void runMLeaderEditRemoveCmd() {
  CMLeaderEditCmd command;
  command.execute(true);
}
