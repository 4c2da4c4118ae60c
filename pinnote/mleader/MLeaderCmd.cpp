/*
 * Draws a multileader interactively, from the first prompt to the finished entity. execute() makes
 * sure a style is current, fetches the remembered options, builds m_entity and clones it to
 * m_working, and pickLoop() then edits that clone one pick at a time. m_mode sets the drawing
 * order: 0 starts with the content, 1 with the arrowhead, 2 with the landing. Option prompts
 * change m_working, the command's own fields and the CMLeaderInfo record kept between runs. Each
 * exit of pickLoop() goes through finish(), directly or by endEarly(), and a cancel runs
 * cancelPath() first, while m_working still exists.
 */
#include "mleader/MLeaderCmd.h"

#include <cmath>
#include <cwchar>
#include <memory>

#include "core/ProfileKey.h"
#include "core/ResText.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/Host.h"
#include "host/Keywords.h"
#include "host/SysVars.h"
#include "host/TvSystem.h"
#include "host/Ucs.h"
#include "mleader/MLeaderJigs.h"
#include "oda/DbDictionary.h"
#include "oda/DbViewport.h"
#include "sharedkit/GlobalVarManager.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Key of the CMLeaderInfo record in the global variable store; execute() and finish() must use the
// same one.
const wchar_t* const kInfoKey = L"MLeaderInfo";

// Null when there is no document manager or no current document, so callers have to test it.
// createLeader() relies on initFromStyle() having done so.
OdDbDatabase* currentDatabase() {
  QvApDocManager* documents = qvDocManagerPtr();
  QvApDocument* document = documents ? documents->curDocument() : nullptr;
  return document ? document->database() : nullptr;
}

// Ignores case, so "Landing" of the order prompts and "lAnding" of the options menu compare equal;
// they stay apart only because each is looked up in its own list.
bool same(const OdString& a, const wchar_t* b) {
  return a.iCompare(b) == 0;
}

// The global name of the list's k-th keyword (from 1); empty past its end.
OdString keywordAt(const OdString& keywords, int k) {
  QvKeywordList list(keywords.str());
  return k >= 1 && k <= list.size() ? OdString(list.global(k - 1)) : OdString();
}

struct DisplayWord {
  const wchar_t* keyword;
  unsigned id;
  const wchar_t* text;
};

// Finds the localized word for a keyword, used as the default shown between angle brackets in a
// prompt. The callers pass the row count as a literal, so a row added to a table is not found
// until that count grows too. An unknown keyword gives an empty string.
OdString displayWord(const DisplayWord* table, size_t size, const OdString& keyword) {
  for (size_t i = 0; i < size; ++i)
    if (same(keyword, table[i].keyword))
      return pinnoteText(table[i].id, table[i].text);
  return OdString();
}

OdString orderKeywordText(const OdString& keyword) {
  static const DisplayWord kWords[] = {{L"arrowHead", 21500, L"引线箭头优先"},
                                       {L"Landing", 21501, L"引线基线优先"},
                                       {L"Content", 21502, L"内容优先"},
                                       {L"Options", 21503, L"选项"}};
  return displayWord(kWords, 4, keyword);
}

OdString optionKeywordText(const OdString& keyword) {
  static const DisplayWord kWords[] = {{L"Leader", 21487, L"引线类型"},    {L"lAnding", 21488, L"引线基线"},
                                       {L"Content", 21489, L"内容类型"},   {L"Maxpoints", 21490, L"最大节点数"},
                                       {L"First", 21491, L"第一个角度"},   {L"Second", 21492, L"第二个角度"},
                                       {L"eXit", 21493, L"退出选项"}};
  return displayWord(kWords, 7, keyword);
}

OdString leaderTypeKeywordText(const OdString& keyword) {
  static const DisplayWord kWords[] = {
      {L"Straight", 21494, L"直线"}, {L"sPline", 21495, L"样条曲线"}, {L"None", 21496, L"无"}};
  return displayWord(kWords, 3, keyword);
}

OdString contentTypeKeywordText(const OdString& keyword) {
  static const DisplayWord kWords[] = {
      {L"Block", 21497, L"块"}, {L"Mtext", 21498, L"多行文字"}, {L"None", 21499, L"无"}};
  return displayWord(kWords, 3, keyword);
}

// The format may hold one %ls and no other specifier, since value is the sole argument. This binds
// each translated prompt passed in as well. The result has to fit 1200 wide characters with its
// terminator.
OdString formatted(const OdString& format, const wchar_t* value) {
  wchar_t buffer[1200];
  swprintf(buffer, 1200, format.c_str(), value);
  return OdString(buffer);
}

OdString realText(double value, int precision) {
  wchar_t buffer[64];
  qvdbRToS(value, 2, precision, buffer, 64);
  return OdString(buffer);
}

void printInvalid() {
  qvutPrintf(L"%ls", pinnoteText(21486, L"\n输入无效。").c_str());
}

// The remembered creation order (1 when none is stored); stored is what
// the profile holds, -1 for nothing.
int readCreatedMode(int& stored) {
  DWORD mode = 1;
  stored = CProfileKey(false).readDword(L"CreatedMode", mode) ? static_cast<int>(mode) : -1;
  return static_cast<int>(mode);
}

// Writing the profile costs a file write: only a changed order is written.
void writeCreatedMode(int mode, int stored) {
  if (mode != stored)
    CProfileKey(true).writeDword(L"CreatedMode", static_cast<DWORD>(mode));
}

// The dynamic_cast gives null both for a null lookup result and for a service of another type, so
// each caller tests the pointer and skips associations without it.
CTvDimAssoc* dimAssocService() {
  return dynamic_cast<CTvDimAssoc*>(CTvSystem::instance()->serviceRegistry()->lookup(L"CTvDimAssoc"));
}

// Gives a null id when no drawing is current or its block table cannot be opened. The table is
// closed again before returning, so the id can be used without holding it open.
OdDbObjectId blockNamed(const OdString& name) {
  OdDbDatabase* database = currentDatabase();
  OdDbBlockTable* blocks = nullptr;
  if (!database || database->getSymbolTable(blocks, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId id = blocks->getAt(name);
  blocks->close();
  return id;
}

int vertexCount(const OdDbMLeader* leader, int line) {
  int count = 0;
  leader->numVertices(line, count);
  return count;
}

// The angle of the UCS X axis from the normal's arbitrary X axis, about
// the normal: the rotation a block takes to lie square to the UCS.
double ucsBlockRotation() {
  OdGeVector3d normal = ucsNormalVector();
  return normal.perpVector().angleTo(ucsXDir(), normal);
}

}  // namespace

// Turns a style's constraint code into radians, at 15 degrees per unit: 1 gives 15 degrees, 3
// gives 45 and 12 gives 180, while 0 means no constraint. Other codes, such as 5, return false and
// leave radians untouched, so callers that ignore the result must have set it beforehand.
bool segmentAngleRadians(int constraint, double& radians) {
  switch (constraint) {
    case 0: radians = 0; return true;
    case 1: radians = kPi / 12; return true;
    case 2: radians = kPi / 6; return true;
    case 3: radians = kPi / 4; return true;
    case 4: radians = kPi / 3; return true;
    case 6: radians = kPi / 2; return true;
    case 12: radians = kPi; return true;
    default: return false;
  }
}

// Seeds the remembered options from the current style. execute() builds a record only when the
// store holds none, so later runs keep the user's last answers rather than reading these values
// from the style again.
CMLeaderInfo::CMLeaderInfo() {
  OdDbDatabase* database = currentDatabase();
  OdDbMLeaderStyle* style = nullptr;
  if (database && oddbOpenObjectAs(style, database->mleaderstyle(), OdDb::kForRead) == eOk) {
    landingDistance = style->doglegLength();
    segmentAngleRadians(style->firstSegmentAngleConstraint(), firstAngle);
    segmentAngleRadians(style->secondSegmentAngleConstraint(), secondAngle);
    style->close();
  }
}

// Frees what the command still owns. An entity resident in the database belongs to the drawing and
// must not be deleted here. finish() and cancelPath() null the pointers they have dealt with, so
// nothing is deleted twice.
CMLeaderCmd::~CMLeaderCmd() {
  delete m_working;
  if (m_entity && !m_entity->isDBRO())
    delete m_entity;
}

// Sets up all that pickLoop() needs, in a fixed order: the style first, since createLeader() uses
// the current one, then the options record, then the entity and its clone. A failure on the way
// returns at once and leaves the clean-up to the destructor.
int CMLeaderCmd::execute() {
  if (initFromStyle() != 5100)
    return -5001;
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  const int registered = store->reg(2, kInfoKey);
  // From the second run on the key is already registered, which is as good as a fresh
  // registration.
  if (registered != QvGlobalVarManager::kOk && registered != QvGlobalVarManager::kAlreadyRegistered)
    return -5002;
  void* record = nullptr;
  if (store->get(kInfoKey, record) != QvGlobalVarManager::kOk || !record) {
    auto* made = new CMLeaderInfo;
    // Once set() succeeds the store holds the pointer, so the record is deleted here only when
    // set() fails.
    if (store->set(kInfoKey, static_cast<void*>(made)) != QvGlobalVarManager::kOk) {
      delete made;
      return -5001;
    }
  }
  m_mode = readCreatedMode(m_storedMode);
  record = nullptr;
  // Reads the record back in both cases, so m_options points at what the store holds, whether new
  // or left by an earlier run.
  if (store->get(kInfoKey, record) != QvGlobalVarManager::kOk || !record)
    return -5001;
  m_options = static_cast<CMLeaderInfo*>(record);
  if (createLeader() != 5100)
    return -5001;
  // Landings are used with straight leader lines only, and for content other than a block also
  // only when the text is not attached vertically.
  bool straight = m_entity->leaderLineType() == OdDbMLeaderStyle::kStraightLeader;
  if (m_entity->contentType() == OdDbMLeaderStyle::kBlockContent) {
    if (!straight)
      m_useLanding = false;
  } else if (m_entity->textAttachmentDirection() == OdDbMLeaderStyle::kAttachmentVertical || !straight) {
    m_useLanding = false;
  }
  // Kept for endEarly(), which turns this direction to the left or right once the last segment is
  // known.
  m_entity->getDoglegDirection(m_leaderIndex, m_initialDogleg);
  m_working = static_cast<OdDbMLeader*>(m_entity->clone());
  // A copy made outside any drawing cannot find its layer and linetype
  // again by their handles.
  m_working->setPropertiesFrom(m_entity);
  m_associations.clear();
  return pickLoop();
}

// Makes sure the drawing has a current multileader style, then copies the limits and landing
// switches from it. Only a missing database gives -5001; if the style cannot be opened the angles
// become 0, the other fields keep their values and the command goes on.
int CMLeaderCmd::initFromStyle() {
  OdDbDatabase* database = currentDatabase();
  if (!database)
    return -5001;
  if (database->mleaderstyle().isNull()) {
    OdDbDictionary* styles = nullptr;
    // Failure here throws instead of returning a code, so it leaves execute() as an exception.
    if (oddbOpenObjectAs(styles, database->getMLeaderStyleDictionaryId(true), OdDb::kForWrite) != eOk)
      throw OdError(eNotThatKindOfClass);
    OdDbObjectId standard = styles->getAt(OdDbMLeaderStyle::standardStr());
    if (standard.isNull()) {
      auto* style = new OdDbMLeaderStyle;
      style->setDatabaseDefaults(database);
      standard = styles->setAt(OdDbMLeaderStyle::standardStr(), style);
      // After setAt() the new style lives in the dictionary, so it is closed and not deleted.
      style->close();
    }
    styles->close();
    database->setMLeaderstyle(standard);
    // Sets the system variable to the same name, so that it agrees with the style just made
    // current in the database.
    resbuf value;
    value.restype = RTSTR;
    value.resval.rstring = const_cast<wchar_t*>(OdDbMLeaderStyle::standardStr().c_str());
    qvedSetVar(L"CMLEADERSTYLE", &value);
  }
  OdDbMLeaderStyle* style = nullptr;
  if (oddbOpenObjectAs(style, database->mleaderstyle(), OdDb::kForRead) != eOk) {
    m_firstAngle = 0;
    m_secondAngle = 0;
  } else {
    m_maxPoints = style->maxLeaderSegmentsPoints();
    segmentAngleRadians(style->firstSegmentAngleConstraint(), m_firstAngle);
    segmentAngleRadians(style->secondSegmentAngleConstraint(), m_secondAngle);
    m_useLanding = style->enableDogleg();
    m_fixedLanding = style->enableLanding();
    style->close();
  }
  m_typeNewText = isStyleTextEmpty();
  return 5100;
}

// Builds m_entity with one leader and one line that has no vertices yet, and keeps their indexes
// for all later calls. A failed addLeader() returns at once because the line needs its index;
// failures of the style or the line are reported at the end. In each case m_entity stays set, and
// the destructor frees it.
int CMLeaderCmd::createLeader() {
  OdDbDatabase* database = currentDatabase();
  m_entity = new OdDbMLeader;
  m_entity->setDatabaseDefaults(database, false);
  OdResult styled = m_entity->setMLeaderStyle(database->mleaderstyle());
  if (m_entity->addLeader(m_leaderIndex) != eOk)
    return -5001;
  OdResult lined = m_entity->addLeaderLine(m_leaderIndex, m_lineIndex);
  if (m_entity->contentType() == OdDbMLeaderStyle::kMTextContent) {
    std::unique_ptr<OdDbMText> text(newStyledMText());
    m_entity->setMText(text.get());
  }
  resbuf scale;
  // MLEADERSCALE overrides the entity's scale when the two differ. A value of 2.5 against a scale
  // of 1 is applied as it is, while 0 is replaced by 1, since a zero scale would collapse the
  // leader.
  if (qvedGetVar(L"MLEADERSCALE", &scale) == RTNORM && scale.restype == RTREAL &&
      std::fabs(m_entity->scale() - scale.resval.rreal) > 1e-10) {
    double d = scale.resval.rreal;
    if (std::fabs(d) <= 1e-10)
      d = 1;
    m_entity->setScale(d);
  }
  return styled != eOk || lined != eOk ? -5001 : 5100;
}

// Lays the working leader in a plane through the point and parallel to the UCS. A block's rotation
// is measured within the UCS, so it is set again with each new plane.
void CMLeaderCmd::setPlaneAt(const OdGePoint3d& point) {
  m_working->setPlane(OdGePlane(point, ucsXDir(), ucsYDir()));
  if (m_working->contentType() == OdDbMLeaderStyle::kBlockContent)
    m_working->setBlockRotation(ucsBlockRotation());
}

// Collects association data in m_associations while picking goes on; finish() later attaches it to
// the entity by id.
void CMLeaderCmd::recordArrowhead() {
  if (CTvDimAssoc* service = dimAssocService())
    service->recordPoints(m_associations, 0, 1, 2);
}

void CMLeaderCmd::applyBlockFromOptions() {
  if (m_working->contentType() != OdDbMLeaderStyle::kBlockContent)
    return;
  OdDbObjectId block = blockNamed(m_options->blockName);
  // A name that finds no block leaves the leader's present block in place.
  if (!block.isNull())
    m_working->setBlockContentId(block);
}

// Replaces the text that prepareContent() put in for the content-first preview, so that it does
// not stay on the leader when the user changes to another order.
void CMLeaderCmd::resetPreviewText() {
  std::unique_ptr<OdDbMText> text(newStyledMText());
  m_working->setMText(text.get());
}

// Runs one jig drag per pass. When the line already has vertices, setJigPrompt() adds a copy of
// the growing end and the jig drags that copy, so n is the count before it. With a limit of 2 in
// mode 1, the first pick adds vertex 1 (n was 0), the second pass drags its copy, and accepting it
// makes 2 vertices, which ends the line and asks for the content.
int CMLeaderCmd::pickLoop() {
  for (;;) {
    int n = vertexCount(m_working, m_lineIndex);
    if (m_mode == 0 && n == 0) {
      resbuf event;
      int type = 0;
      OdGePoint3d origin;
      // The preview needs a plane before any point is picked, so it takes the cursor position,
      // converted from UCS to WCS. If that cannot be read, origin stays at the world origin.
      if (qvedGrRead(1, &type, &event) == RTNORM) {
        qv_point ucs = {event.resval.rpoint[0], event.resval.rpoint[1], event.resval.rpoint[2]}, wcs;
        qvdbUcs2Wcs(ucs, wcs, false);
        origin.set(wcs[0], wcs[1], wcs[2]);
      }
      setPlaneAt(origin);
      // m_mode goes in by reference and may come back as 1 for a leader without content, so this
      // must come before the prompt is chosen.
      if (prepareContent(m_working, m_mode) == -5002)
        return finish(cancelPath());
    }
    CMLeaderJig jig;
    if (setJigPrompt(m_mode, &jig, m_working) == -5002)
      return finish(cancelPath());
    jig.leader = m_working;
    jig.mode = m_mode;
    jig.firstAngle = m_firstAngle;
    jig.secondAngle = m_secondAngle;
    jig.maxPoints = m_maxPoints;
    jig.lineIndex = m_lineIndex;
    QvEdJig::DragStatus status = jig.drag();
    // The drag gave no point, so the copied vertex is removed from the end where this mode added
    // it.
    if (status == QvEdJig::kOther && n > 0) {
      if (m_mode == 1)
        m_working->removeLastVertex(m_lineIndex);
      else
        m_working->removeFirstVertex(m_lineIndex);
    }
    m_lastPoint = jig.currentPoint;
    OdDbMLeaderStyle::LeaderType leaderType = m_working->leaderLineType();
    bool none = leaderType == OdDbMLeaderStyle::kInvisibleLeader;
    if (status == QvEdJig::kNormal) {
      // With no leader line there are no vertices to collect: one pick places the content and
      // completes the command.
      if (none) {
        setPlaneAt(m_lastPoint);
        int placed = placeContentFirst(m_working);
        m_working->setDoglegDirection(m_leaderIndex, -ucsXDir());
        m_working->updateLeaderLinePosition();
        if (placed == -5002)
          return finish(cancelPath());
        commitEntity(m_working);
        return finish(5100);
      }
      if (n == 0) {
        setPlaneAt(m_lastPoint);
        // The line runs from the arrowhead, its first vertex, to the content, its last. Modes 0
        // and 2 therefore start with the last vertex and grow at the front, while mode 1 starts
        // with the first and grows at the back.
        if (m_mode == 0) {
          m_working->addLastVertex(m_lineIndex, m_lastPoint);
          if (placeContentFirst(m_working) == -5002)
            return finish(cancelPath());
        } else if (m_mode == 1) {
          m_working->addFirstVertex(m_lineIndex, m_lastPoint);
          recordArrowhead();
        } else {
          m_working->addLastVertex(m_lineIndex, m_lastPoint);
        }
      } else if (m_mode == 0 || m_mode == 2) {
        recordArrowhead();
      }
      // Reaching the limit ends the line without a further prompt. A limit of 0 never matches, as
      // at least one vertex exists by now, so such a line ends by End or Enter.
      if (vertexCount(m_working, m_lineIndex) == m_maxPoints) {
        // In mode 0 the content was placed at the first pick, so the leader can be committed; the
        // other modes still have to ask for it.
        if (m_mode == 0) {
          commitEntity(m_working);
          return finish(5100);
        }
        if (placeContentAfterLeader(m_working) == -5002)
          return finish(cancelPath());
        return finish(5100);
      }
      continue;
    }
    // A positive status is the position, from 1, of the chosen word in the list that
    // setJigPrompt() stored in m_keywords.
    if (status > 0) {
      OdString chosen = keywordAt(m_keywords, status);
      if (same(chosen, L"OVerwrite")) {
        m_typeNewText = true;
      } else if (same(chosen, L"arrowHead")) {
        m_typeNewText = isStyleTextEmpty();
        // Without a leader line there is no order to switch, so only the remembered default
        // changes.
        if (none) {
          m_options->orderKeyword = L"arrowHead";
        } else {
          if (m_mode == 0 && m_working->contentType() == OdDbMLeaderStyle::kMTextContent)
            resetPreviewText();
          m_mode = 1;
        }
      } else if (same(chosen, L"Landing")) {
        if (none) {
          m_options->orderKeyword = L"Landing";
        } else if (m_mode == 0) {
          if (m_working->contentType() == OdDbMLeaderStyle::kMTextContent)
            resetPreviewText();
          m_mode = 2;
        } else {
          m_typeNewText = isStyleTextEmpty();
          m_mode = 2;
        }
      } else if (same(chosen, L"Content")) {
        m_mode = 0;
      } else if (same(chosen, L"Options")) {
        if (promptOptions(m_working) == -5002)
          return finish(cancelPath());
        // The options menu stores just the block's name; here it reaches the working leader.
        applyBlockFromOptions();
        m_typeNewText = isStyleTextEmpty();
      } else if (same(chosen, L"End")) {
        m_typeNewText = isStyleTextEmpty();
        return endEarly(n);
      }
      continue;
    }
    if (status == QvEdJig::kOther) {
      if (m_mode == 0) {
        qvutPrintf(L"%ls", pinnoteText(21507, L"\nPoint or option keyword required.").c_str());
        qvedEatCommandThroat();
      } else {
        printInvalid();
      }
      continue;
    }
    if (status == QvEdJig::kNull) {
      // Enter takes the default of the overwrite prompt: the next pass asks for new text in place
      // of the style's own.
      if (m_mode == 0 && m_working->contentType() == OdDbMLeaderStyle::kMTextContent && !m_typeNewText) {
        m_typeNewText = true;
        continue;
      }
      m_typeNewText = isStyleTextEmpty();
      int m = n;
      // Enter closes a line that has at least two real points and is still below its limit, or has
      // no limit.
      if (m >= 2 && (m_maxPoints == 0 || m < m_maxPoints))
        return endEarly(m);
      // Before the first point, Enter repeats the remembered choice: either an order, which sets
      // m_mode, or the options menu.
      if (m == 0) {
        if (!none) {
          if (same(m_options->orderKeyword, L"arrowHead"))
            m_mode = 1;
          else if (same(m_options->orderKeyword, L"Landing"))
            m_mode = 2;
          else if (same(m_options->orderKeyword, L"Content"))
            m_mode = 0;
        }
        if (same(m_options->orderKeyword, L"Options")) {
          if (promptOptions(m_working) == -5002)
            return finish(cancelPath());
          if (m_working->leaderLineType() == OdDbMLeaderStyle::kInvisibleLeader)
            m_mode = 0;
        }
        applyBlockFromOptions();
        continue;
      }
      // A single point makes no segment, so the leader is dropped.
      if (m == 1)
        return finish(cancelPath());
      continue;
    }
    if (status == QvEdJig::kCancel)
      return finish(cancelPath());
  }
}

// Ends the line before its limit. The copy being dragged is removed first, at the front in modes 0
// and 2 and at the back in mode 1, so that only picked points remain. Mode 0 already has its
// content and is committed; the others place it now, and cancelling that cancels the leader.
int CMLeaderCmd::endEarly(int) {
  if (m_mode == 0) {
    m_working->removeFirstVertex(m_lineIndex);
    commitEntity(m_working);
    return finish(5100);
  }
  int result = 5100;
  if (m_mode == 1) {
    m_working->removeLastVertex(m_lineIndex);
    int n = vertexCount(m_working, m_lineIndex);
    // The landing side follows the last real segment: with 3 vertices left it runs from vertex 2
    // back to vertex 1. A single vertex has no segment to follow.
    if (n >= 2) {
      OdGePoint3d last, before;
      m_working->getVertex(m_lineIndex, n - 1, last);
      m_working->getVertex(m_lineIndex, n - 2, before);
      setDoglegFromSegment(last, before, m_initialDogleg, m_working);
    }
  } else {
    m_working->removeFirstVertex(m_lineIndex);
  }
  result = placeContentAfterLeader(m_working);
  if (result == -5002)
    return finish(cancelPath());
  return finish(5100);
}

// Unlocks the layer before opening the entity for writing and locks it again only if it was locked
// before. The layer comes from m_working, so this must run before finish() deletes that copy.
void CMLeaderCmd::eraseDrawingLeader() {
  OdDbObjectId layer = m_working->layerId();
  bool wasLocked = unlockLayer(layer);
  OdDbMLeader* drawn = nullptr;
  if (oddbOpenObjectAs(drawn, m_entityId, OdDb::kForWrite) == eOk) {
    drawn->erase();
    drawn->close();
  }
  if (wasLocked)
    relockLayer(layer);
}

// Disposes of m_entity in one of two ways: erased when it has a valid id in the drawing, deleted
// when it was never added. Clearing the pointer stops the destructor from deleting it again. The
// return value lets callers write finish(cancelPath()), which also fixes the order of the two.
int CMLeaderCmd::cancelPath() {
  if (m_entityId.isValid()) {
    eraseDrawingLeader();
  } else {
    delete m_entity;
  }
  m_entity = nullptr;
  return -5002;
}

int CMLeaderCmd::finish(int result) {
  // A leader without a line is always placed content first, so that order is the one remembered.
  if (m_working && m_working->leaderLineType() == OdDbMLeaderStyle::kInvisibleLeader)
    m_mode = 0;
  delete m_working;
  m_working = nullptr;
  if (CTvDimAssoc* service = dimAssocService())
    service->attachPoints(m_entityId, 1, m_associations, false);
  writeCreatedMode(m_mode, m_storedMode);
  // Puts the options back in the store for the next run; if that fails, even a completed command
  // reports -5001.
  if (QvGlobalVarManager::instance()->set(kInfoKey, static_cast<void*>(m_options)) != QvGlobalVarManager::kOk)
    result = -5001;
  qvedCommand(0);
  m_associations.clear();
  return result;
}

// Shows the options menu again after each answer until eXit is chosen. A -5002 from the menu or
// from one of its prompts is passed up, and pickLoop() then cancels the whole command.
int CMLeaderCmd::promptOptions(OdDbMLeader* working) {
  // Makes Options the default of the next order prompt, so Enter there opens this menu again.
  m_options->orderKeyword = L"Options";
  for (;;) {
    OdString keywords = keywordList(
        30024, L"Leader lAnding Content Maxpoints First Second eXit _Leader lAnding Content Maxpoints First Second eXit");
    OdString prompt = formatted(
        pinnoteText(21465,
                    L"\n输入选项 [引线类型(L)/引线基线(A)/内容类型(C)/最大节点数(M)/第一个角度(F)/第二个角度(S)/退出选项(X)] <%ls>: "),
        optionKeywordText(m_options->lastOption).c_str());
    qvedInitGet(0, keywords);
    wchar_t answer[1024] = L"";
    int result = qvedGetKword(prompt, answer, 1024);
    if (result == -5002)
      return -5002;
    // Enter repeats the last option. As eXit is remembered too, Enter right after reopening the
    // menu leaves it.
    OdString chosen = result == 5000 ? m_options->lastOption : OdString(answer);
    m_options->lastOption = chosen;
    int step = result;
    if (same(chosen, L"Leader"))
      step = promptLeaderType(working);
    else if (same(chosen, L"lAnding"))
      step = promptLanding(working);
    else if (same(chosen, L"Content"))
      step = promptContentType(working);
    else if (same(chosen, L"Maxpoints"))
      step = promptMaxPoints();
    else if (same(chosen, L"First"))
      step = promptFirstAngle();
    else if (same(chosen, L"Second"))
      step = promptSecondAngle();
    else if (same(chosen, L"eXit"))
      return result;
    if (step == -5002)
      return -5002;
  }
}

// Sets how many points end the line. 1 is refused, since a line needs two ends; 0 passes and means
// no limit to pickLoop(). Enter takes the remembered count, which may differ from the limit read
// from the style.
int CMLeaderCmd::promptMaxPoints() {
  int current = m_options->maxPoints;
  OdString prompt =
      formatted(pinnoteText(21469, L"\n输入引线的最大节点数 <%ls>: "), realText(current, 0).c_str());
  for (;;) {
    qvedInitGet(4, nullptr);
    int value = 0;
    int result = qvedGetInt(prompt, &value);
    if (result == -5002)
      return -5002;
    if (result == 5000) {
      m_maxPoints = current;
      return result;
    }
    if (value == 1) {
      printInvalid();
      continue;
    }
    m_maxPoints = value;
    m_options->maxPoints = value;
    return result;
  }
}

int CMLeaderCmd::promptLeaderType(OdDbMLeader* working) {
  OdString prompt = formatted(pinnoteText(21466, L"选择引线类型 [直线(S)/样条曲线(P)/无(N)] <%ls>: "),
                              leaderTypeKeywordText(m_options->leaderTypeKeyword).c_str());
  qvedInitGet(0, keywordList(30025, L"Straight sPline None _Straight sPline None"));
  wchar_t answer[1024] = L"";
  int result = qvedGetKword(prompt, answer, 1024);
  if (result == -5002)
    return -5002;
  OdString chosen = result == 5000 ? m_options->leaderTypeKeyword : OdString(answer);
  m_options->leaderTypeKeyword = chosen;
  if (same(chosen, L"Straight")) {
    working->setLeaderLineType(OdDbMLeaderStyle::kStraightLeader);
    // Going back to straight lines restores the landing as the working leader has it; splines turn
    // it off.
    m_useLanding = working->enableDogleg();
  } else if (same(chosen, L"sPline")) {
    working->setLeaderLineType(OdDbMLeaderStyle::kSplineLeader);
    m_useLanding = false;
  } else if (same(chosen, L"None")) {
    working->setLeaderLineType(OdDbMLeaderStyle::kInvisibleLeader);
  }
  return result;
}

int CMLeaderCmd::promptLanding(OdDbMLeader* working) {
  qvedInitGet(0, keywordList(10001, L"Yes No _ Yes No"));
  wchar_t answer[1024] = L"";
  int result = qvedGetKword(pinnoteText(21467, L"使用基线 [是(Y)/否(N)] <是>: "), answer, 1024);
  if (result == -5002)
    return -5002;
  OdString chosen = result == 5000 ? OdString(L"Yes") : OdString(answer);
  if (same(chosen, L"Yes")) {
    working->setEnableDogleg(true);
    m_useLanding = true;
    // The landing switch is stored on the leader, but a spline does not use it, so no distance is
    // asked for.
    if (working->leaderLineType() == OdDbMLeaderStyle::kSplineLeader) {
      m_useLanding = false;
      return result;
    }
    double current = m_options->landingDistance;
    OdString prompt = formatted(pinnoteText(21476, L"\n指定固定基线距离 <%ls>: "), realText(current, 4).c_str());
    qvedInitGet(4, nullptr);
    double distance = 0;
    int asked = qvedGetDist(nullptr, prompt, &distance);
    if (asked == -5002)
      return -5002;
    // Only an entered distance replaces the remembered one; with any other answer the current
    // value is still applied below.
    if (asked == 5100)
      m_options->landingDistance = current = distance;
    // Sets the general length and that of leader 0, so the leader already on the working copy
    // changes as well.
    working->setDoglegLength(current);
    working->setDoglegLength(0, current);
    return asked;
  }
  if (same(chosen, L"No")) {
    working->setEnableDogleg(false);
    m_useLanding = false;
  }
  return result;
}

// Asks until isUsableBlockName() accepts the name, so name is written only on success. With
// withDefault set, an empty answer stands for the remembered block name.
int CMLeaderCmd::promptBlockName(OdString& name, bool withDefault) {
  for (;;) {
    OdString prompt = withDefault && !m_options->blockName.isEmpty()
                          ? formatted(pinnoteText(21478, L"\n输入块名称 <%ls>: "), m_options->blockName.c_str())
                          : pinnoteText(21477, L"\n输入块名称: ");
    wchar_t answer[1024] = L"";
    int result = qvedGetString(1, prompt, answer, 1024);
    if (result == -5002)
      return -5002;
    OdString typed = answer;
    if (typed.isEmpty() && withDefault)
      typed = m_options->blockName;
    if (isUsableBlockName(typed)) {
      name = typed;
      return 5100;
    }
    printInvalid();
  }
}

int CMLeaderCmd::promptContentType(OdDbMLeader* working) {
  OdString prompt = formatted(pinnoteText(21468, L"选择内容类型 [块(B)/多行文字(M)/无(N)] <%ls>: "),
                              contentTypeKeywordText(m_options->contentKeyword).c_str());
  qvedInitGet(0, keywordList(30026, L"Block Mtext None _Block Mtext None"));
  wchar_t answer[1024] = L"";
  int result = qvedGetKword(prompt, answer, 1024);
  if (result == -5002)
    return -5002;
  OdString chosen = result == 5000 ? m_options->contentKeyword : OdString(answer);
  m_options->contentKeyword = chosen;
  if (same(chosen, L"Block")) {
    // The type changes before the name is asked for. Cancelling the name needs no undo, because it
    // ends the command and the working copy with it.
    working->setContentType(OdDbMLeaderStyle::kBlockContent);
    OdString name;
    if (promptBlockName(name, true) == -5002)
      return -5002;
    m_options->blockName = name;
  } else if (same(chosen, L"Mtext")) {
    working->setContentType(OdDbMLeaderStyle::kMTextContent);
  } else if (same(chosen, L"None")) {
    working->setContentType(OdDbMLeaderStyle::kNoneContent);
  }
  return result;
}

// Accepts only 15, 30, 45, 60, 90 or 180 degrees, within 0.001 radian. An entry of 0.5236 passes
// as 30 degrees (0.523599), while 0.53 is refused and asked again. An accepted value goes both to
// this command's field and to the remembered options, as entered rather than rounded to the step.
int CMLeaderCmd::promptAngle(unsigned promptId, const wchar_t* defaultPrompt, double& field, double& remembered) {
  double current = remembered;
  wchar_t shown[64];
  qvdbAngToS(current, -1, -1, shown, 64);
  OdString prompt = formatted(pinnoteText(promptId, defaultPrompt), shown);
  static const double kSteps[] = {kPi / 12, kPi / 6, kPi / 4, kPi / 3, kPi / 2, kPi};
  for (;;) {
    qvedInitGet(4, nullptr);
    double value = 0;
    int result = qvedGetAngle(nullptr, prompt, &value);
    if (result == -5002)
      return -5002;
    double angle = result == 5000 ? current : value;
    bool allowed = false;
    for (double step : kSteps)
      allowed = allowed || std::fabs(angle - step) <= 0.001;
    if (!allowed) {
      printInvalid();
      continue;
    }
    field = angle;
    remembered = angle;
    return result;
  }
}

int CMLeaderCmd::promptFirstAngle() {
  return promptAngle(21470, L"\n输入第一个角度约束 <%ls>: ", m_firstAngle, m_options->firstAngle);
}

int CMLeaderCmd::promptSecondAngle() {
  return promptAngle(21471, L"\n输入第二个角度约束 <%ls>: ", m_secondAngle, m_options->secondAngle);
}

// Gives the working leader something to show before the first content-first drag. Without content
// there is nothing to place first, so the order switches to the arrowhead. A block leader lacking
// a block asks for a name, and cancelling that returns -5002.
int CMLeaderCmd::prepareContent(OdDbMLeader* working, int& mode) {
  switch (working->contentType()) {
    case OdDbMLeaderStyle::kNoneContent:
      mode = 1;
      break;
    case OdDbMLeaderStyle::kBlockContent:
      if (working->blockContentId().isNull()) {
        OdString name;
        if (promptBlockName(name, false) == -5002)
          return -5002;
        m_options->blockName = name;
        working->setBlockContentId(blockNamed(name));
      }
      break;
    case OdDbMLeaderStyle::kMTextContent: {
      std::unique_ptr<OdDbMText> text(styleDefaultMText(working));
      // The style's own text is shown unless new text will be typed or the style has none; "abc"
      // then stands in for it during the drag.
      if (m_typeNewText || !text) {
        text.reset(newStyledMText());
        text->setContents(L"abc");
      }
      working->setMText(text.get());
      break;
    }
    default:
      break;
  }
  return 5100;
}

// Chooses the prompt and keywords for the next drag from the line type, content, order and number
// of points, then adds the vertex the jig will move. It changes m_working, so it must run once per
// drag, and pickLoop() or endEarly() removes the extra vertex when no point was accepted.
int CMLeaderCmd::setJigPrompt(int mode, CMLeaderJig* jig, OdDbMLeader* working) {
  int n = vertexCount(working, m_lineIndex);
  OdString order = orderKeywordText(m_options->orderKeyword);
  OdString prompt;
  OdString keywords;
  OdString withOverwrite =
      keywordList(30020, L"OVerwrite arrowHead Landing Options _OVerwrite arrowHead Landing Options");
  OdString contentFirst = keywordList(30019, L"arrowHead Landing Options _arrowHead Landing Options");
  OdString blockPrompt = pinnoteText(21479, L"\n指定块的插入点或 [引线箭头优先(H)/引线基线优先(L)/选项(O)] <选项>: ");
  OdString overwritePrompt =
      pinnoteText(21480, L"\n指定文字的插入点或 [覆盖(OV)/引线箭头优先(H)/引线基线优先(L)/选项(O)] <覆盖>: ");
  OdString cornerPrompt = formatted(
      pinnoteText(21462, L"\n指定文字的第一个角点或 [引线箭头优先(H)/引线基线优先(L)/选项(O)] <%ls>: "),
      order.c_str());
  OdDbMLeaderStyle::ContentType content = working->contentType();
  if (working->leaderLineType() == OdDbMLeaderStyle::kInvisibleLeader) {
    // With neither a line nor content there would be nothing to draw, so the command is cancelled.
    if (content == OdDbMLeaderStyle::kNoneContent)
      return -5002;
    if (content == OdDbMLeaderStyle::kBlockContent) {
      prompt = blockPrompt;
      keywords = contentFirst;
    } else if (!m_typeNewText) {
      prompt = overwritePrompt;
      keywords = withOverwrite;
      m_mode = 0;
    } else {
      prompt = cornerPrompt;
      keywords = contentFirst;
    }
  } else if (n == 0) {
    if (mode == 1) {
      prompt = formatted(pinnoteText(21463, L"\n指定引线箭头的位置或 [引线基线优先(L)/内容优先(C)/选项(O)] <%ls>: "),
                         order.c_str());
      keywords = keywordList(30022, L"Landing Content Options _Landing Content Options");
    } else if (mode == 2) {
      prompt = formatted(pinnoteText(21464, L"\n指定引线基线的位置或 [引线箭头优先(H)/内容优先(C)/选项(O)] <%ls>: "),
                         order.c_str());
      keywords = keywordList(30023, L"arrowHead Content Options _arrowHead Content Options");
    } else {
      prompt = content == OdDbMLeaderStyle::kBlockContent ? blockPrompt
               : m_typeNewText                            ? cornerPrompt
                                                          : overwritePrompt;
      keywords = m_typeNewText ? contentFirst : withOverwrite;
    }
  } else {
    OdString end = keywordList(30021, L"End _End");
    // This pick is the last one when it brings the count to the limit: with a limit of 3 that
    // happens at n = 2. Mode 1 then finishes at the landing, the other orders at the arrowhead.
    if (n + 1 == m_maxPoints)
      prompt = mode == 1 ? pinnoteText(21472, L"\n指定引线基线的位置: ") : pinnoteText(21473, L"\n指定引线箭头的位置: ");
    else if (m_maxPoints == 0)
      prompt = pinnoteText(21474, L"\n指定下一点或 [端点(E)] <端点>: ");
    else
      prompt = pinnoteText(21475, L"\n指定下一点: ");
    // End is offered only without a limit; otherwise the list stays empty.
    if (m_maxPoints == 0)
      keywords = end;
  }
  // Both lists must be the same, since pickLoop() looks up in m_keywords the position the jig
  // returns.
  m_keywords = keywords;
  jig->keywords = keywords;
  jig->setDispPrompt(prompt);
  if (n > 0 && working->leaderLineType() != OdDbMLeaderStyle::kInvisibleLeader) {
    OdGePoint3d copy;
    if (mode == 1) {
      working->getLastVertex(m_lineIndex, copy);
      working->addLastVertex(m_lineIndex, copy);
    } else {
      working->getFirstVertex(m_lineIndex, copy);
      working->addFirstVertex(m_lineIndex, copy);
    }
    jig->currentPoint = copy;
  }
  return 5100;
}

// Turns the landing away from the last segment, judged in UCS. With the landing at (10,0) and its
// neighbour at (0,0) the angle is 180 degrees, so the direction is kept and the text aligned left.
// With the neighbour on the right it is 0, and both are reversed. An exactly vertical segment also
// takes the reversed case.
void CMLeaderCmd::setDoglegFromSegment(const OdGePoint3d& landing, const OdGePoint3d& neighbour,
                                       const OdGeVector3d& direction, OdDbMLeader* working) {
  qv_point a = {landing.x, landing.y, landing.z}, b = {neighbour.x, neighbour.y, neighbour.z}, ua, ub;
  qvdbWcs2Ucs(a, ua, false);
  qvdbWcs2Ucs(b, ub, false);
  double angle = qvutAngle(ua, ub);
  if (angle > kPi / 2 && angle < 3 * kPi / 2) {
    working->setDoglegDirection(m_leaderIndex, direction);
    working->setTextAlignmentType(OdDbMLeaderStyle::kLeftAlignment);
  } else {
    working->setDoglegDirection(m_leaderIndex, -direction);
    working->setTextAlignmentType(OdDbMLeaderStyle::kRightAlignment);
  }
}

// The command lives on the stack, so its destructor frees what is left on each way out of
// execute(), an exception that is caught further up included.
void runMLeaderCmd() {
  CMLeaderCmd command;
  command.execute();
}
