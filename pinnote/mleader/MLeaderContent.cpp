// MLEADER's content, landing and write steps.
#include <cmath>
#include <cwchar>
#include <memory>

#include "core/ResText.h"
#include "core/SharedFunctions.h"
#include "host/DialogRequest.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/InPlaceTextEditor.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "mleader/MLeaderCmd.h"
#include "mleader/MLeaderJigs.h"
#include "oda/DbAttributeDefinition.h"

namespace {

// Null when there is no document manager or no current document, so code that needs a table or a
// style tests it first.
OdDbDatabase* currentDatabase() {
  QvApDocManager* documents = qvDocManagerPtr();
  QvApDocument* document = documents ? documents->curDocument() : nullptr;
  return document ? document->database() : nullptr;
}

OdString realText(double value, int precision) {
  wchar_t buffer[64];
  qvdbRToS(value, 2, precision, buffer, 64);
  return OdString(buffer);
}

// The format must hold exactly one %ls, because a single wide string is passed for it.
OdString withValue(const OdString& format, const wchar_t* value) {
  wchar_t buffer[1200];
  swprintf(buffer, 1200, format.c_str(), value);
  return OdString(buffer);
}

// Reads a text on the command line, or through the in-place editor; true
// when something was entered.
bool enterText(OdDbMText* text) {
  // A command-line answer counts only when the call returns 5100 and the text is not empty. In
  // every other case on this path the MText keeps its contents, and the caller puts its own
  // fallback in place after a false return.
  if (useCommandLineText()) {
    wchar_t typed[1024] = L"";
    if (qvedGetString(0, pinnoteText(21484, L"\n输入文字: "), typed, 1024) == 5100 && typed[0]) {
      text->setContents(typed);
      return true;
    }
    return false;
  }
  return qvedEditMTextInteractive(text, true, true) != 0;
}

// The middle of the content's extents, or the fallback when the leader has no valid extents to
// measure.
OdGePoint3d contentCentre(const OdDbMLeader* leader, const OdGePoint3d& fallback) {
  OdGeExtents3d extents;
  if (leader->getContentGeomExtents(extents) == eOk && extents.isValidExtents())
    return extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2;
  return fallback;
}

}  // namespace

// The result is meant to be kept until the write is done and decides whether relockLayer is
// called. A layer that cannot be opened reports false, so nothing is relocked for it.
bool unlockLayer(const OdDbObjectId& layer) {
  OdDbLayerTableRecord* record = nullptr;
  if (oddbOpenObjectAs(record, layer, OdDb::kForWrite) != eOk)
    return false;
  bool locked = record->isLocked();
  if (locked)
    record->setIsLocked(false);
  record->close();
  return locked;
}

void relockLayer(const OdDbObjectId& layer) {
  OdDbLayerTableRecord* record = nullptr;
  if (oddbOpenObjectAs(record, layer, OdDb::kForWrite) != eOk)
    return;
  record->setIsLocked(true);
  record->close();
}

bool isUsableBlockName(const OdString& name) {
  OdDbDatabase* database = currentDatabase();
  OdDbBlockTable* blocks = nullptr;
  if (!database || name.isEmpty() || database->getSymbolTable(blocks, OdDb::kForRead) != eOk)
    return false;
  OdDbObjectId id = blocks->getAt(name);
  // The table is closed before the record is opened, so both exits below leave no table open.
  blocks->close();
  if (id.isNull())
    return false;
  OdDbBlockTableRecord* record = nullptr;
  // The id was found, so the block exists. If its record cannot be opened the annotative test is
  // skipped and the name still counts as usable.
  if (oddbOpenObjectAs(record, id, OdDb::kForRead) != eOk)
    return true;
  bool annotative = record->isAnnotative();
  record->close();
  return !annotative;
}

// True only when CMDACTIVE has one of the 0x60 bits and qvedInitDialog(0) returns 0. If the
// variable cannot be read, active stays 1, which has neither bit, and the in-place editor is used.
bool useCommandLineText() {
  resbuf value;
  int active = 1;
  if (qvedGetVar(L"CMDACTIVE", &value) == RTNORM && value.restype == RTSHORT)
    active = value.resval.rint;
  return (active & 0x60) != 0 && qvedInitDialog(0) == 0;
}

OdDbMText* styleDefaultMText(const OdDbMLeader* orientTo) {
  OdDbDatabase* database = currentDatabase();
  OdDbMLeaderStyle* style = nullptr;
  if (!database || oddbOpenObjectAs(style, database->mleaderstyle(), OdDb::kForRead) != eOk)
    return nullptr;
  OdDbMText* text = style->defaultMText();
  // The style keeps its text height unscaled, so a height of 2.5 with a scale of 4 gives text of
  // height 10.
  if (text)
    text->setTextHeight(style->textHeight() * style->scale());
  style->close();
  // The plane's first axis becomes the text direction, so the text lies along the leader's own
  // plane. A null orientTo skips this, which is enough for isStyleTextEmpty, since it reads only
  // the contents.
  if (text && orientTo) {
    OdGePlane plane = orientTo->plane();
    OdGePoint3d origin;
    OdGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    text->setNormal(plane.normal());
    text->setDirection(u);
  }
  return text;
}

bool CMLeaderCmd::isStyleTextEmpty() const {
  std::unique_ptr<OdDbMText> text(styleDefaultMText(nullptr));
  return !text || text->contentsText().isEmpty();
}

OdDbMText* CMLeaderCmd::newStyledMText() const {
  auto* text = new OdDbMText;
  OdDbDatabase* database = currentDatabase();
  OdDbMLeaderStyle* style = nullptr;
  // Without a style the caller still gets an object it owns, with a null text style and zero
  // height, and it is not turned to the UCS.
  if (!database || oddbOpenObjectAs(style, database->mleaderstyle(), OdDb::kForRead) != eOk) {
    text->setTextStyle(OdDbObjectId());
    text->setTextHeight(0);
    return text;
  }
  double height = style->textHeight();
  double scale = 0;
  // A non-annotative style takes the scale of the leader in progress, or its own when there is
  // none. An annotative one takes the inverse of the annotation scale: at 0.02 the factor is 50,
  // so a height of 2.5 becomes 125. If the variable is unreadable or zero, scale stays 0 for the
  // check below.
  if (!style->annotative()) {
    scale = m_entity ? m_entity->scale() : style->scale();
  } else {
    resbuf value;
    if (qvedGetVar(L"CANNOSCALEVALUE", &value) == RTNORM && value.restype == RTREAL && value.resval.rreal != 0)
      scale = 1 / value.resval.rreal;
  }
  // A zero scale would give text of no height, so it falls back to 1.
  if (std::fabs(scale) <= 1e-10)
    scale = 1;
  text->setTextStyle(style->textStyleId());
  text->setTextHeight(scale * height);
  text->setColor(style->textColor());
  style->close();
  text->setNormal(ucsNormalVector());
  text->setDirection(ucsXDir());
  text->setFlowDirection(OdDbMText::kByStyle);
  return text;
}

// Writes the working leader to the drawing. The first successful call posts m_entity and records
// its id; later calls find that id and copy into the posted object instead of adding a second one.
// The invisible flag is set on the drawn object only, so the working copy keeps its own
// visibility. The layer is unlocked just for the write.
void CMLeaderCmd::commitEntity(OdDbMLeader* working, bool invisible) {
  if (m_entityId.isValid()) {
    OdDbObjectId layer = working->layerId();
    bool wasLocked = unlockLayer(layer);
    OdDbMLeader* drawn = nullptr;
    if (oddbOpenObjectAs(drawn, m_entityId, OdDb::kForWrite) == eOk) {
      drawn->copyFrom(working);
      if (invisible)
        drawn->setVisibility(OdDb::kInvisible);
      drawn->close();
    }
    if (wasLocked)
      relockLayer(layer);
    return;
  }
  m_entity->copyFrom(working);
  m_entity->setPropertiesFrom(working);
  if (invisible)
    m_entity->setVisibility(OdDb::kInvisible);
  OdDbObjectId layer = working->layerId();
  bool wasLocked = unlockLayer(layer);
  // m_entityId is set only when posting succeeds, so after a failure the next commit tries to post
  // again. The layer is relocked in both cases.
  if (m_entity->postMLeaderToDb(currentDatabase()) == eOk) {
    m_entityId = m_entity->objectId();
    m_entity->close();
  }
  if (wasLocked)
    relockLayer(layer);
}

// Puts the content at m_lastPoint before any leader line is drawn, then asks for the landing. It
// returns -5002 when the text box or the attributes are cancelled, or when the block is missing,
// cannot be opened or is empty; otherwise the landing step gives the result.
int CMLeaderCmd::placeContentFirst(OdDbMLeader* working) {
  OdGePoint3d p = m_lastPoint;
  switch (working->contentType()) {
    case OdDbMLeaderStyle::kMTextContent: {
      std::unique_ptr<OdDbMText> styled(styleDefaultMText(working));
      // The style's own text needs no box and no typing, so it is used as it is unless new text
      // was asked for.
      if (styled && !m_typeNewText) {
        styled->setLocation(p);
        working->setMText(styled.get());
        working->setTextLocation(p);
        break;
      }
      std::unique_ptr<OdDbMText> m(working->mtext());
      if (!m)
        m.reset(newStyledMText());
      // Sample contents give the drag some text to show while the box is sized. They are cleared
      // from the clone taken afterwards, before the user types.
      m->setContents(L"abc");
      m->setLocation(p);
      CMTextRectangEntity box;
      // The box deletes its text and rectangle when it goes out of scope, so it is given a clone
      // here and the result is cloned out of it again below.
      box.mtext = static_cast<OdDbMText*>(m->clone());
      box.rectangle = new OdDbPolyline;
      box.rectangle->setClosed(true);
      box.rectangle->setNormal(ucsXDir().crossProduct(ucsYDir()));
      box.rectangle->setDatabaseDefaults(currentDatabase());
      box.mtext->setNormal(ucsXDir().crossProduct(ucsYDir()));
      // The first setCorner call only anchors the box at p, and each later one from the drag moves
      // the opposite corner. It has to come after both members are set, because setCorner does
      // nothing while either is null.
      box.setCorner(p);
      CMTextRectangEntJig jig;
      jig.box = &box;
      jig.currentPoint = p;
      jig.setDispPrompt(pinnoteText(21485, L"\n指定对角点: "));
      if (jig.drag() == QvEdJig::kCancel)
        return -5002;
      std::unique_ptr<OdDbMText> r(static_cast<OdDbMText*>(box.mtext->clone()));
      r->setContents(L"");
      // With nothing entered the text stays empty and its height returns to the style's plain,
      // unscaled value.
      if (!enterText(r.get())) {
        r->setContents(L"");
        OdDbMLeaderStyle* style = nullptr;
        if (oddbOpenObjectAs(style, working->MLeaderStyle(), OdDb::kForRead) == eOk) {
          r->setTextHeight(style->textHeight());
          style->close();
        }
      }
      working->setMText(r.get());
      working->setTextLocation(r->location());
      break;
    }
    case OdDbMLeaderStyle::kBlockContent: {
      OdDbBlockTableRecord* record = nullptr;
      if (working->blockContentId().isNull() ||
          oddbOpenObjectAs(record, working->blockContentId(), OdDb::kForRead) != eOk)
        return -5002;
      bool empty = record->entityIds().empty();
      bool attributes = record->hasAttributeDefinitions();
      record->close();
      if (empty)
        return -5002;
      working->setBlockPosition(p);
      // The leader is posted invisibly before the questions. The answers go into the working copy
      // only, so a second commit carries them to the posted object.
      if (attributes) {
        commitEntity(working, true);
        int result = 5100;
        if (promptBlockAttributes(working, result) == -5002)
          return -5002;
        if (m_entityId.isValid())
          commitEntity(working, true);
      }
      break;
    }
    default:
      break;
  }
  return landingStep(working, true);
}

// Asks for the landing distance and applies it to the working and the drawn leader. The question
// is skipped when landings are off, or when the length is fixed and a distance is already
// remembered: fixed with 0.36 skips it, fixed with 0 asks.
int CMLeaderCmd::landingStep(OdDbMLeader* working, bool contentFirst) {
  if (!m_useLanding || (m_fixedLanding && m_options->landingDistance >= 1e-9))
    return 5100;
  double d = m_options->landingDistance;
  CMLeaderDoglegLengthJig jig;
  jig.setDispPrompt(withValue(pinnoteText(21476, L"\n指定固定基线距离 <%ls>: "), realText(d, 4).c_str()));
  OdIntArray lines;
  working->getLeaderLineIndexes(lines);
  int line = lines.isEmpty() ? m_lineIndex : lines[0];
  OdDbMLeaderStyle::LeaderType savedType = working->leaderLineType();
  OdGePoint3d p0;
  working->getLastVertex(line, p0);
  QvEdJig::DragStatus status;
  if (contentFirst) {
    // The landing may leave the content on either side, so both starting points are needed. p0 was
    // read with the present direction; reversing the landing and updating the line yields p1, and
    // then the direction is restored. The drag chooses between them by where the cursor lies from
    // the content's centre.
    working->setLeaderLineType(OdDbMLeaderStyle::kInvisibleLeader);
    OdGeVector3d direction;
    working->getDoglegDirection(m_leaderIndex, direction);
    working->setDoglegDirection(m_leaderIndex, -direction);
    working->updateLeaderLinePosition();
    OdGePoint3d p1;
    working->getLastVertex(line, p1);
    working->setDoglegDirection(m_leaderIndex, direction);
    working->updateLeaderLinePosition();
    OdGePoint3d c = contentCentre(working, p0);
    commitEntity(working, true);
    status = dragDoglegLength(&jig, p0, p1, c);
  } else {
    // The leader already ends at a known point, so both sides share the same start.
    status = dragDoglegLength(&jig, p0, p0, p0);
  }
  if (status == QvEdJig::kCancel) {
    if (m_entityId.isValid())
      eraseDrawingLeader();
    m_entity = nullptr;
    if (contentFirst)
      m_entityId = OdDbObjectId();
    return -5002;
  }
  // A picked point is measured from the start the jig chose last: from (0,0) to (3,4) gives 5. An
  // answer without a point keeps the distance offered in the prompt. Either way it is remembered
  // in the options.
  double distance = status == QvEdJig::kNormal ? jig.startPoint.distanceTo(jig.currentPoint) : d;
  m_options->landingDistance = distance;
  auto apply = [&](OdDbMLeader* leader) {
    leader->setDoglegLength(distance);
    leader->setDoglegLength(m_leaderIndex, distance);
    leader->setEnableLanding(true);
    // The line was made invisible for the drag, so its real type has to be put back on each copy.
    if (contentFirst) {
      leader->setLeaderLineType(savedType);
      if (leader->contentType() == OdDbMLeaderStyle::kBlockContent)
        leader->setBlockPosition(m_lastPoint);
      else
        leader->setTextLocation(m_lastPoint);
    }
  };
  // Both copies get the same change, so a later copy from the working leader does not undo the
  // landing in the drawing.
  apply(working);
  if (m_entityId.isValid()) {
    OdDbObjectId layer = working->layerId();
    bool wasLocked = unlockLayer(layer);
    OdDbMLeader* drawn = nullptr;
    if (oddbOpenObjectAs(drawn, m_entityId, OdDb::kForWrite) == eOk) {
      apply(drawn);
      drawn->close();
    }
    if (wasLocked)
      relockLayer(layer);
  }
  return 5100;
}

// Commits the leader first, so it is in the drawing while the landing and the content are asked
// for. Answers are collected in the working copy and copied to the drawn leader at the end.
int CMLeaderCmd::placeContentAfterLeader(OdDbMLeader* working) {
  OdDbMLeaderStyle::ContentType content = working->contentType();
  if (content == OdDbMLeaderStyle::kNoneContent || content == OdDbMLeaderStyle::kBlockContent ||
      content == OdDbMLeaderStyle::kMTextContent)
    commitEntity(working);
  if (landingStep(working, false) == -5002)
    return -5002;
  int result = 5100;
  std::unique_ptr<OdDbMText> chosen;
  if (content == OdDbMLeaderStyle::kBlockContent) {
    // A cancel here does not return at once: attribute values set before it are still copied to
    // the drawn leader, and -5002 is returned after that.
    promptBlockAttributes(working, result);
  } else if (content == OdDbMLeaderStyle::kMTextContent) {
    bool alwaysLeft = false;
    double height = 0;
    OdDbMLeaderStyle* style = nullptr;
    if (oddbOpenObjectAs(style, working->MLeaderStyle(), OdDb::kForRead) == eOk) {
      alwaysLeft = style->textAlignAlwaysLeft();
      height = style->textHeight();
      style->close();
    }
    OdDbMLeaderStyle::TextAlignmentType alignment = working->textAlignmentType();
    std::unique_ptr<OdDbMText> styled(styleDefaultMText(working));
    bool typeNew = true;
    // The question makes sense only when the style has default text; without any, typeNew stays
    // true and the user types directly.
    if (styled && !styled->contentsText().isEmpty()) {
      qvedInitGet(0, keywordList(10001, L"Yes No _ Yes No"));
      wchar_t answer[1024] = L"";
      result = qvedGetKword(pinnoteText(21483, L"\n覆盖默认文字 [是(Y)/否(N)] <否>: "), answer, 1024);
      if (result == 5100 && OdString(answer).iCompare(L"Yes") == 0) {
        // Only Yes leads to typing. No, or a result of 5000, takes the style's text, in line with
        // the default shown in the prompt.
        typeNew = true;
      } else if (result == 5100 || result == 5000) {
        typeNew = false;
        if (alwaysLeft || alignment == OdDbMLeaderStyle::kLeftAlignment)
          styled->setAttachment(OdDbMText::kTopLeft);
        else if (alignment == OdDbMLeaderStyle::kRightAlignment)
          styled->setAttachment(OdDbMText::kTopRight);
        working->setMText(styled.get());
        chosen = std::move(styled);
      } else {
        // Any other result, such as a cancel, leaves the leader in the drawing with its landing
        // but without a new text.
        return result;
      }
    }
    if (typeNew) {
      std::unique_ptr<OdDbMText> n(newStyledMText());
      OdIntArray lines;
      working->getLeaderLineIndexes(lines);
      int line = lines.isEmpty() ? m_lineIndex : lines[0];
      OdGePoint3d q;
      // The end of the line is noted before the text is set and put back afterwards, so that
      // attaching the text cannot leave the line ending elsewhere.
      working->getLastVertex(line, q);
      // With vertical attachment the line meets the text from above or below, so the text is
      // centred unless the style forces left. Otherwise the attachment follows the alignment, and
      // a centred alignment keeps the attachment the new text came with.
      if (working->textAttachmentDirection() == OdDbMLeaderStyle::kAttachmentVertical)
        n->setAttachment(alwaysLeft ? OdDbMText::kTopLeft : OdDbMText::kTopCenter);
      else if (alwaysLeft || alignment == OdDbMLeaderStyle::kLeftAlignment)
        n->setAttachment(OdDbMText::kTopLeft);
      else if (alignment == OdDbMLeaderStyle::kRightAlignment)
        n->setAttachment(OdDbMText::kTopRight);
      OdGePoint3d location;
      working->getTextLocation(location);
      n->setLocation(location);
      if (enterText(n.get())) {
        OdGePoint3d origin;
        OdGeVector3d u, v;
        working->plane().getCoordSystem(origin, u, v);
        n->setDirection(u);
      } else {
        // A single space stands in for missing text, so the content is not an empty string. The
        // height is the style's unscaled one, or 0 if the style could not be opened.
        n->setContents(L" ");
        n->setTextHeight(height);
      }
      working->setMText(n.get());
      if (alwaysLeft)
        working->setTextAlignmentType(OdDbMLeaderStyle::kLeftAlignment);
      working->setLastVertex(line, q);
      working->updateLeaderLinePosition();
      chosen = std::move(n);
    }
  }
  // chosen is set again after the copy, so the drawn leader gets exactly the text decided above.
  // If the drawn leader cannot be opened the result becomes -5001, and the layer is still
  // relocked.
  if (m_entityId.isValid()) {
    OdDbObjectId layer = working->layerId();
    bool wasLocked = unlockLayer(layer);
    OdDbMLeader* drawn = nullptr;
    if (oddbOpenObjectAs(drawn, m_entityId, OdDb::kForWrite) != eOk) {
      result = -5001;
    } else {
      drawn->copyFrom(working);
      if (chosen)
        drawn->setMText(chosen.get());
      drawn->updateLeaderLinePosition();
      drawn->close();
    }
    if (wasLocked)
      relockLayer(layer);
  }
  return result;
}

// Asks for a value for each attribute that is neither constant nor preset, and stores it in the
// working leader only. The return value and result are the same on every path; a block without
// variable attributes gives 5100 with no question.
int CMLeaderCmd::promptBlockAttributes(OdDbMLeader* working, int& result) {
  if (working->contentType() != OdDbMLeaderStyle::kBlockContent)
    return result = -5001;
  if (working->blockContentId().isNull()) {
    OdString name;
    if (promptBlockName(name, true) == -5002)
      return result = -5002;
    OdDbDatabase* database = currentDatabase();
    OdDbBlockTable* blocks = nullptr;
    if (database && database->getSymbolTable(blocks, OdDb::kForRead) == eOk) {
      working->setBlockContentId(blocks->getAt(name));
      blocks->close();
    }
  }
  result = 5100;
  if (!blockHasVariableAttributes(working->blockContentId()))
    return result;
  OdDbBlockTableRecord* record = nullptr;
  if (oddbOpenObjectAs(record, working->blockContentId(), OdDb::kForRead) != eOk)
    return result;
  // The ids are copied and the record closed before prompting, so the block is not held open while
  // the user types.
  std::vector<OdDbObjectId> entities = record->entityIds();
  record->close();
  qvutPrintf(L"%ls", pinnoteText(21481, L"\n输入属性值\n").c_str());
  for (const OdDbObjectId& id : entities) {
    OdDbAttributeDefinition* definition = nullptr;
    // Opening as an attribute definition also filters out the block's ordinary geometry, for which
    // the open fails.
    if (id.isErased() || oddbOpenObjectAs(definition, id, OdDb::kForRead) != eOk)
      continue;
    if (definition->isConstant() || definition->isPreset()) {
      definition->close();
      continue;
    }
    OdDbAttribute* value = nullptr;
    working->getBlockAttributeValue(id, value);
    // Takes ownership of the leader's value, or of a new attribute when there is none. The
    // definition's text then overwrites it, so the default offered comes from the block, not from
    // an earlier answer.
    std::unique_ptr<OdDbAttribute> attribute(value ? value : new OdDbAttribute);
    attribute->setTag(definition->tagConst());
    attribute->setTextString(definition->textString());
    OdString prompt = definition->promptConst();
    if (prompt.isEmpty())
      prompt = definition->tagConst();
    bool isMText = definition->isMTextAttributeDefinition();
    OdString defaultText = isMText ? definition->mtextContents() : definition->textString();
    bool verify = definition->isVerifiable();
    definition->close();
    OdString shown;
    if (!defaultText.isEmpty()) {
      if (isMText) {
        wchar_t buffer[2400];
        swprintf(buffer, 2400, pinnoteText(21504, L"\n%ls - 默认值:\n    %ls\n").c_str(), prompt.c_str(),
                 defaultText.c_str());
        std::wstring text = buffer;
        // Each MText paragraph mark becomes a newline and four spaces, so further lines align
        // under the first. The replacement is five characters long, which is why the search
        // resumes at + 5.
        for (size_t at = text.find(L"\\P"); at != std::wstring::npos; at = text.find(L"\\P", at + 5))
          text.replace(at, 2, L"\n    ");
        qvutPrintf(L"%ls", text.c_str());
        shown = withValue(pinnoteText(21505, L"%ls <接受默认值> : "), prompt.c_str());
      } else {
        shown = prompt + L" <" + defaultText + L">: ";
      }
    } else {
      shown = prompt + L": ";
    }
    result = promptAttributeText(shown, defaultText, isMText, attribute.get());
    if (result == -5002)
      return result;
    // The second answer replaces the first, and an empty one takes the definition's default again.
    if (verify) {
      qvutPrintf(L"%ls", pinnoteText(21506, L"\n验证属性值\n").c_str());
      result = promptAttributeText(shown, defaultText, isMText, attribute.get());
      if (result == -5002)
        return result;
    }
    // Stored after each question, so a cancel at a later attribute keeps the values already given.
    working->setBlockAttributeValue(id, attribute.get());
  }
  return result;
}

int CMLeaderCmd::promptAttributeText(const OdString& prompt, const OdString& defaultText, bool isMText,
                                     OdDbAttribute* attribute) {
  wchar_t line[260] = L"";
  if (!isMText) {
    if (qvedGetString(1, prompt, line, 260) == -5002)
      return -5002;
    attribute->setTextString(line[0] ? OdString(line) : defaultText);
    return 5100;
  }
  // An MText value is read line by line until an empty line, and the lines are joined with
  // paragraph marks: A, then B, then Enter gives A\PB. Enter at the first prompt leaves joined
  // empty and takes the default.
  std::wstring joined;
  OdString asked = prompt;
  for (;;) {
    if (qvedGetString(1, asked, line, 260) == -5002)
      return -5002;
    if (!line[0])
      break;
    if (!joined.empty())
      joined += L"\\P";
    joined += line;
    asked = pinnoteText(21482, L"下一行或 <已完成>: ");
  }
  OdString value = joined.empty() ? defaultText : OdString(joined);
  std::unique_ptr<OdDbMText> text(newStyledMText());
  text->setContents(value);
  attribute->setTextString(value);
  attribute->setMTextContents(value);
  return 5100;
}
