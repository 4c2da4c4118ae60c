/*
 * Runs one alignment command from the selection to the saving of its settings. execute reads the
 * profile, reduces the selection to the ids in m_kept, moves the UCS to their plane and hands the
 * remembered keyword to an option method. The option methods ask for a point or a target, then
 * either edit the leaders directly or fill m_complex and let a jig drag it. pickTarget and
 * distribute can branch to promptOptions, which runs another option before it returns, so these
 * methods call one another in a ring.
 */
#include "align/MLeaderAlignCmd.h"

#include <cwchar>

#include "align/MLeaderAlignArrange.h"
#include "core/CoplanarGroups.h"
#include "core/ProfileKey.h"
#include "core/ResText.h"
#include "core/SharedFunctions.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/DbMLeader.h"

namespace {

const wchar_t* const kKeywordValue = L"MLAlignDefaultKwd";
const wchar_t* const kSpacingValue = L"MLAlignDist";
bool same(const OdString& a, const wchar_t* b) {
  return a.iCompare(b) == 0;
}

// The %f format writes six decimals, so 2.5 becomes 2.500000. The mode line and the profile both
// use this text, so a finer spacing is rounded when stored.
OdString spacingText(double spacing) {
  wchar_t buffer[64];
  swprintf(buffer, 64, L"%f", spacing);
  return buffer;
}

// The finished line goes out through its own %s, so a percent sign in it is not read as a format a
// second time.
void printLine(const OdString& format, const wchar_t* text) {
  wchar_t line[256];
  swprintf(line, 256, format.c_str(), text);
  qvutPrintf(L"%s", line);
}

// A row pairs the keyword that is compared and stored with two resource numbers and texts, one for
// the mode line and one for the option prompt. A new option needs a row here and a branch in
// runOption.
struct ModeName {
  const wchar_t* keyword;
  unsigned displayId;
  const wchar_t* display;
  unsigned optionId;
  const wchar_t* option;
};
// The display text of Spacing ends in a colon because execute appends the number to it.
const ModeName kModes[] = {
    {L"Distribute", 21613, L"分布", 21617, L"分布"},
    {L"Parallel", 21614, L"使引线平行", 21618, L"使段平行"},
    {L"Spacing", 21615, L"间距: ", 21619, L"指定间距"},
    {L"Use", 21616, L"使用当前间距", 21620, L"使用当前间距"},
};

// The comparison ignores case, so "spacing" read from the profile still finds its row.
const ModeName* modeOf(const OdString& keyword) {
  for (const ModeName& mode : kModes)
    if (same(keyword, mode.keyword))
      return &mode;
  return nullptr;
}

OdString optionsKeywords() {
  return keywordList(30017, L"Options - Options _Options - Options");
}

// A name of two zeros means that nothing was picked and fails before the lookup.
bool objectIdOf(const ads_name name, OdDbObjectId& id) {
  return (name[0] != 0 || name[1] != 0) && oddbGetObjectId(id, name) == eOk;
}

bool picked(const ads_name name) {
  return name[0] != 0 || name[1] != 0;
}

OdGePoint3d toWcs(const qv_point point) {
  qv_point world;
  qvdbUcs2Wcs(point, world, false);
  return OdGePoint3d(world[0], world[1], world[2]);
}

}  // namespace

OdString alignModeDisplayName(const OdString& keyword) {
  const ModeName* mode = modeOf(keyword);
  return mode ? pinnoteText(mode->displayId, mode->display) : OdString();
}

OdString alignModeOptionName(const OdString& keyword) {
  const ModeName* mode = modeOf(keyword);
  return mode ? pinnoteText(mode->optionId, mode->option) : OdString();
}

// The command owns the complex entity passed to its constructor, so the caller must allocate it
// with new and not delete it.
CMLeaderAlignCmd::~CMLeaderAlignCmd() {
  delete m_complex;
}

bool CMLeaderAlignCmd::rejectsEntity(const OdDbObjectId& id) const {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  const bool rejected = !OdDbMLeader::cast(entity).get();
  entity->close();
  return rejected;
}

void CMLeaderAlignCmd::readProfile() {
  const CProfileKey key(false);
  std::wstring text;
  if (key.readText(kKeywordValue, text))
    m_keyword = text.c_str();
  key.readNumber(kSpacingValue, m_spacing);
}

void CMLeaderAlignCmd::writeProfile() const {
  const CProfileKey key(true);
  key.writeText(kKeywordValue, m_keyword);
  key.writeText(kSpacingValue, spacingText(m_spacing));
}

// After the UCS is saved, control runs straight down to the lines that remove the highlight and
// restore it. An early return added in between would leave the user in the leaders' plane.
int CMLeaderAlignCmd::execute() {
  readProfile();
  ads_name set = {0, 0};
  int result = selectMultileaders(pinnoteText(21612, L"\n选择多重引线: "), false, set);
  if (result != RTNORM)
    return result;

  OdGeMatrix3d ucs;
  qvedGetCurrentUCS(ucs);
  collectCoplanarMLeaders(this, set);
  // The kept leaders are held as object ids by now, so the set can be freed before the option
  // runs.
  qvedSSFree(set);
  highlightEntities(m_kept, true);
  setUcsToMLeaderPlane();

  OdString mode = alignModeDisplayName(m_keyword);
  if (same(m_keyword, L"Spacing"))
    mode += spacingText(m_spacing);
  printLine(pinnoteText(21606, L"\n当前模式: %ls"), mode.c_str());

  // A remembered Spacing goes straight to the target, without the number prompt of specifySpacing.
  // A stored keyword that matches no option ends as RTNORM and moves no leader.
  if (same(m_keyword, L"Spacing"))
    result = runSpacingFromProfile();
  else
    result = runOption(m_keyword, RTNORM);

  highlightEntities(m_kept, false);
  qvedSetCurrentUCS(ucs);
  // A cancelled or failed run leaves the old profile values, even when promptOptions has already
  // changed m_keyword.
  if (result == RTNORM)
    writeProfile();
  return result;
}

// The second argument is the result for a keyword that matches no option: execute passes RTNORM to
// end quietly, promptOptions passes the prompt's own result for its loop to judge.
int CMLeaderAlignCmd::runOption(const OdString& keyword, int otherwise) {
  if (same(keyword, L"Distribute"))
    return distribute();
  if (same(keyword, L"Parallel"))
    return makeParallel();
  if (same(keyword, L"Spacing"))
    return specifySpacing();
  if (same(keyword, L"Use"))
    return useCurrentSpacing();
  return otherwise;
}

// The remembered Spacing option asks for the target only; the drag's
// outcome does not change the run's result.
int CMLeaderAlignCmd::runSpacingFromProfile() {
  ads_name target = {0, 0};
  const int result = pickTarget(target);
  OdDbObjectId targetId;
  // If the user switched to another option, the target is still zero and the run ends here with
  // that option's result.
  if (result != RTNORM || !objectIdOf(target, targetId))
    return result;
  addAllBut(targetId);
  OdGePoint3d base;
  entityDataPoint(targetId, 10, base);
  OdDbMLeader* leader = nullptr;
  if (oddbOpenObjectAs(leader, targetId, OdDb::kForRead) == eOk) {
    OdGeExtents3d extents;
    // Only x moves to the content's left edge: a base of (10, 5) with a left edge at 8 becomes (8,
    // 5).
    if (contentExtentsOf(leader, extents))
      base.x = extents.minPoint().x;
    leader->close();
  }
  CMLeaderAlignJig jig;
  jig.setDispPrompt(pinnoteText(21610, L"\n指定方向:").c_str());
  jig.run(m_complex, base, m_spacing, CMLeaderAlignJig::kSpacing);
  return result;
}

void CMLeaderAlignCmd::addAllBut(const OdDbObjectId& target) {
  for (const OdDbObjectId& id : m_kept)
    if (id != target)
      m_complex->addMLeader(id);
}

void CMLeaderAlignCmd::setUcsToMLeaderPlane() {
  // With no kept leader the current UCS stays. Otherwise the first one can stand for the whole
  // group, since the group is coplanar.
  if (m_kept.isEmpty())
    return;
  const OdDbObjectId first = m_kept[0];
  OdGePoint3d origin;
  entityDataPoint(first, 110, origin);
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, first, OdDb::kForRead) != eOk)
    return;
  OdGePlane plane;
  if (auto* leader = OdDbMLeader::cast(entity).get())
    plane = leader->plane();
  entity->close();
  OdGePoint3d planeOrigin;
  OdGeVector3d u, v;
  plane.getCoordSystem(planeOrigin, u, v);
  OdGeMatrix3d ucs;
  ucs.setCoordSystem(origin, u, v, plane.normal());
  qvedSetCurrentUCS(ucs);
}

// The answer is stored in m_keyword before it runs, so it becomes the default if the loop repeats.
// A result other than RTNORM or RTCAN, such as RTERROR from makeParallel, brings the prompt back.
int CMLeaderAlignCmd::promptOptions() {
  for (;;) {
    wchar_t prompt[512];
    swprintf(prompt, 512,
             pinnoteText(21605, L"\n输入选项 [分布(D)/使引线线段平行(P)/指定间距(S)/使用当前间距(U)] <%ls>: ").c_str(),
             alignModeOptionName(m_keyword).c_str());
    qvedInitGet(0, keywordList(30016, L"Distribute Parallel Spacing Use _Distribute Parallel Spacing Use").c_str());
    wchar_t answer[256] = L"";
    int result = qvedGetKword(prompt, answer, 256);
    if (result == RTCAN)
      return RTCAN;
    if (result == RTNONE)
      wcsncpy(answer, m_keyword.c_str(), 255);
    // wcsncpy adds no terminator when the source fills all 255 places, so the last element is set
    // by hand.
    answer[255] = L'\0';
    m_keyword = answer;
    result = runOption(m_keyword, result);
    if (result == RTNORM || result == RTCAN)
      return result;
  }
}

// Missed picks and unusable entities repeat the question until a multileader is accepted or the
// user cancels. RTNORM can also come from an option run through promptOptions, so callers must
// test the target before using it.
int CMLeaderAlignCmd::pickTarget(ads_name target) {
  target[0] = target[1] = 0;
  for (;;) {
    // The keyword list holds for one input call only, so it is set again on each pass.
    qvedInitGet(0, optionsKeywords().c_str());
    ads_name name = {0, 0};
    qv_point point;
    const int result = qvedEntSel(pinnoteText(21604, L"\n选择要对齐到的多重引线或 [选项(O)]:").c_str(), name, point);
    if (result == RTKWORD)
      return promptOptions();
    if (result == RTCAN)
      return RTCAN;
    if (result != RTNORM)
      continue;
    OdDbObjectId id;
    OdDbEntity* entity = nullptr;
    if (!objectIdOf(name, id) || oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    bool accepted = false;
    if (auto* leader = OdDbMLeader::cast(entity).get()) {
      OdGeExtents3d extents;
      // A block leader needs measurable content to serve as a target, while other content types
      // pass without extents.
      accepted = contentExtentsOf(leader, extents) || leader->contentType() != OdDbMLeaderStyle::kBlockContent;
    }
    entity->close();
    if (accepted) {
      target[0] = name[0];
      target[1] = name[1];
      return RTNORM;
    }
  }
}

int CMLeaderAlignCmd::distribute() {
  // Bit 1 refuses an empty answer, so Enter cannot skip the first point.
  qvedInitGet(1, optionsKeywords().c_str());
  qv_point first;
  const int result = qvedGetPoint(nullptr, pinnoteText(21607, L"\n指定第一点或 [选项(O)]:").c_str(), first);
  if (result == RTCAN)
    return RTCAN;
  if (result == RTKWORD)
    return promptOptions();
  if (result != RTNORM)
    return result;
  // The leaders are added only once a point is given, so a detour through promptOptions does not
  // add them here as well.
  for (const OdDbObjectId& id : m_kept)
    m_complex->addMLeader(id);
  CMLeaderAlignJig jig;
  jig.setDispPrompt(pinnoteText(21609, L"\n指定第二点: ").c_str());
  return jig.run(m_complex, toWcs(first), 0.0, CMLeaderAlignJig::kDistribute) == QvEdJig::kCancel ? RTCAN : RTNORM;
}

int CMLeaderAlignCmd::makeParallel() {
  ads_name target = {0, 0};
  int result = pickTarget(target);
  if (result != RTNORM || !picked(target))
    return result;
  OdDbObjectId targetId;
  OdDbEntity* entity = nullptr;
  if (!objectIdOf(target, targetId) || oddbOpenObjectAs(entity, targetId, OdDb::kForRead) != eOk)
    return RTERROR;
  auto* leader = OdDbMLeader::cast(entity).get();
  // Without visible leader lines there is no direction to copy. RTERROR makes promptOptions ask
  // again, but ends a run started from the profile.
  if (!leader || leader->leaderLineType() == OdDbMLeaderStyle::kInvisibleLeader) {
    entity->close();
    return RTERROR;
  }
  OdIntArray lines;
  leader->getLeaderLineIndexes(lines);
  if (lines.isEmpty()) {
    entity->close();
    return RTNORM;
  }
  OdGePoint3d first, second;
  leader->getFirstVertex(lines[0], first);
  int count = 0;
  leader->numVertices(lines[0], count);
  // A line with fewer than two stored vertices has no second one to read, so the connection point
  // on its dogleg side takes that place.
  if (count >= 2) {
    leader->getVertex(lines[0], 1, second);
  } else {
    int leaderIndex = 0;
    OdGeVector3d dogleg;
    leader->getLeaderIndex(lines[0], leaderIndex);
    leader->getDoglegDirection(leaderIndex, dogleg);
    leader->connectionPoint(dogleg, second);
  }
  entity->close();
  const OdGeVector3d direction = (second - first).normal();
  for (const OdDbObjectId& id : m_kept) {
    OdDbMLeader* other = nullptr;
    if (id == targetId || oddbOpenObjectAs(other, id, OdDb::kForWrite) != eOk)
      continue;
    OdIntArray otherLines;
    other->getLeaderLineIndexes(otherLines);
    for (int line : otherLines) {
      OdGePoint3d start, vertex;
      if (other->getFirstVertex(line, start) != eOk || other->getVertex(line, 1, vertex) != eOk)
        continue;
      // The vertex turns about the line's start and keeps its distance: with start (0, 0), vertex
      // (3, 4) and direction (1, 0), the length 5 puts it at (5, 0).
      other->setVertex(line, 1, start + direction * start.distanceTo(vertex));
    }
    other->close();
  }
  return RTNORM;
}

OdGePoint3d CMLeaderAlignCmd::targetBasePoint(const OdDbObjectId& target) const {
  OdGePoint3d base;
  bool found = false;
  OdDbMLeader* leader = nullptr;
  if (oddbOpenObjectAs(leader, target, OdDb::kForRead) == eOk) {
    OdGeVector3d dogleg;
    if (leader->contentType() == OdDbMLeaderStyle::kNoneContent && leader->getDoglegDirection(0, dogleg) == eOk)
      found = leader->connectionPoint(-dogleg, base) == eOk;
    leader->close();
  }
  if (!found)
    entityDataPoint(target, 10, base);
  return base;
}

int CMLeaderAlignCmd::specifySpacing() {
  const double remembered = m_spacing;
  wchar_t prompt[256];
  swprintf(prompt, 256, pinnoteText(21608, L"\n指定间距 <%.6f>:").c_str(), m_spacing);
  qvedInitGet(0, keywordList(30018, L"Number _Number").c_str());
  int result = qvedGetReal(prompt, &m_spacing);
  if (result == RTKWORD)
    return RTCAN;
  // Enter gives no number, so the value saved before the prompt is put back.
  if (result == RTNONE)
    m_spacing = remembered;
  else if (result != RTNORM)
    return result;
  ads_name target = {0, 0};
  result = pickTarget(target);
  if (result != RTNORM || !picked(target))
    return result;
  OdDbObjectId targetId;
  if (!objectIdOf(target, targetId))
    return RTERROR;
  addAllBut(targetId);
  CMLeaderAlignJig jig;
  jig.setDispPrompt(pinnoteText(21610, L"\n指定方向:").c_str());
  return jig.run(m_complex, targetBasePoint(targetId), m_spacing, CMLeaderAlignJig::kSpacing) == QvEdJig::kCancel
             ? RTCAN
             : RTNORM;
}

int CMLeaderAlignCmd::useCurrentSpacing() {
  ads_name target = {0, 0};
  int result = pickTarget(target);
  if (result != RTNORM || !picked(target))
    return result;
  OdDbObjectId targetId;
  if (!objectIdOf(target, targetId))
    return RTERROR;
  for (const OdDbObjectId& id : m_kept) {
    OdDbMLeader* leader = nullptr;
    if (oddbOpenObjectAs(leader, id, OdDb::kForWrite) != eOk)
      continue;
    OdGeExtents3d extents;
    const bool empty = !contentExtentsOf(leader, extents);
    const bool isBlock = leader->contentType() == OdDbMLeaderStyle::kBlockContent;
    leader->close();
    // One block leader without measurable content ends the option before the drag starts, still as
    // RTNORM.
    if (empty && isBlock)
      return RTNORM;
    if (id != targetId)
      m_complex->addMLeader(id);
  }
  CMLeaderAlignJig jig;
  jig.setDispPrompt(pinnoteText(21610, L"\n指定方向:").c_str());
  return jig.run(m_complex, targetBasePoint(targetId), 0.0, CMLeaderAlignJig::kProject) == QvEdJig::kCancel ? RTCAN
                                                                                                             : RTNORM;
}

void collectCoplanarMLeaders(CMLeaderAlignCmd* command, const ads_name set) {
  command->kept() =
      largestCoplanarGroup(set, false, pinnoteText(21611, L"\n%d 条多重引线未选择，因为它们不共面。"));
}

void runMLeaderAlignCmd() {
  CMLeaderAlignCmd command(new CMLeaderComplexEntity);
  command.execute();
}
