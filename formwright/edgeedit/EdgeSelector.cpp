/*
 * Runs the pick loop for editing the edges of one solid and the accept step that follows it. Each
 * pass of selectEdges either hands a keyword to the derived command or passes the pick to the
 * current handler, which goes through validatePick before it touches m_selectedEdges. The first
 * accepted pick binds solidId, and later picks are held to that solid. confirmEdit comes after the
 * selection: it hides the solid while updatePreview shows the edited copy in its place. That copy
 * stays open for write in m_temporaryCopy until eraseTemporaryCopy ends it.
 */
#include "edgeedit/EdgeSelector.h"

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Graphics.h"
#include "oda/Db3dSolid.h"
#include "oda/RxClass.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

std::wstring formatDistance(double value) {
  wchar_t text[260] = L"";
  tvutads::FormatReal(value, text, 260);
  return text;
}

// A copy still posted when the selector goes away would stay in the drawing, so it is erased here
// too.
CTvEdgeSelectorBase::~CTvEdgeSelectorBase() {
  eraseTemporaryCopy();
}

int CTvEdgeSelectorBase::selectEdges() {
  std::wstring prompt = firstPrompt(), keywords = firstKeywords();
  int result = RTNORM;
  for (;;) {
    // Cleared on each pass, so that a keyword from an earlier pick cannot be acted on again.
    m_keyword.clear();
    RxSelectSet set;
    set.setSingleOnly(true, true);
    set.setSubentity(true);
    set.setKeywordCallback(keywords.c_str(), keywordCallback());
    int status = set.userSelect(nullptr, prompt.c_str());
    if (status == RTCAN) {
      result = RTCAN;
      break;
    }
    if (status == RTNONE)
      break;  // Enter on an empty pick
    if (status == RTKWORD) {
      if (m_keyword.empty())
        continue;
      // The prompt and keywords go by reference: the command may change both, and the next pass
      // picks with the new ones. Only RTCAN ends the loop here; an RTERROR from a preview refresh
      // does not.
      if (onKeyword(m_keyword, prompt, keywords) == RTCAN) {
        result = RTCAN;
        break;
      }
      continue;
    }
    if (status != RTNORM)
      continue;
    if (!m_pickHandler) {
      result = RTERROR;
      break;
    }
    const int picked = (this->*m_pickHandler)(set);
    if (picked == RTCAN) {
      result = RTCAN;
      break;
    }
    // A refused pick (RTNONE) leaves prompt and preview as they are, and the loop asks again.
    if (picked == RTNORM) {
      updatePreview();
      afterPick(prompt);
    }
  }
  if (result != RTERROR)
    endOfSelection(result);
  return result;
}

// Returns RTNORM only when the pick may be used, with the faces under it in faces. The first good
// pick runs through the primitive checks; once solidId is set, a pick on another body is refused
// and one on the same body is left to samePickRule.
int CTvEdgeSelectorBase::validatePick(RxSelectSet& set, OdDbFullSubentPathArray& faces) {
  if (set.length() == 0)
    return RTERROR;
  OdDbObjectId id;
  if (!set.objectIdAt(0, id) || id.isNull() || !CTvThrDimenComnFun::isObjectCouldGetInfo(id))
    return RTNONE;
  OdRxClass* kind = id.objectClass();
  if (!kind || !kind->isDerivedFrom(OdDb3dSolid::desc())) {
    printMessage(wrongObjectMessage(), L"\n边选择无效。");
    return RTNONE;
  }
  if (!set.getEntitySubPaths(0, OdDb::kFaceSubentType, faces) || faces.isEmpty())
    return RTNONE;
  if (!solidId.isNull()) {
    if (id != solidId) {
      printSeveralBodies();
      return RTNONE;
    }
    return samePickRule(faces);
  }
  EdgePreviewBuilder& made = builder();
  made.solidId = id;
  if (made.getSolidPrimitiveHistory() != RTNORM || !made.isSupportedPrimitive())
    return RTNONE;
  made.setUpSweepOptions();
  // Bound only after the primitive checks, so a refused solid leaves the selector free to take
  // another. buildFaceEdgeMap opens the solid through solidId and so must come later.
  solidId = id;
  baseFace = faces[0];
  firstPickFaces(faces);
  buildFaceEdgeMap(*this, set);
  return RTNORM;
}

int CTvEdgeSelectorBase::pickEdges(RxSelectSet& set) {
  m_mode = kEdgeMode;
  OdDbFullSubentPathArray faces, edges;
  if (validatePick(set, faces) != RTNORM)
    return RTNONE;
  if (!set.getEntitySubPaths(0, OdDb::kEdgeSubentType, edges) || edges.isEmpty())
    return RTNONE;
  unhighlightPaths(solidId, m_selectedEdges);
  // An edge picked twice keeps one entry, so the edit does not get it twice.
  for (const OdDbFullSubentPath& edge : edges)
    if (!m_selectedEdges.contains(edge))
      m_selectedEdges.append(edge);
  highlightPaths(solidId, m_selectedEdges);
  return RTNORM;
}

int CTvEdgeSelectorBase::pickLoop(RxSelectSet& set) {
  m_mode = kLoopMode;
  OdDbFullSubentPathArray faces;
  if (validatePick(set, faces) != RTNORM)
    return RTNONE;
  // Copied before the clear, because the old highlight still has to be taken off below.
  const OdDbFullSubentPathArray previous = m_selectedEdges;
  if (loopReplacesSelection())
    m_selectedEdges.clear();
  const unsigned count = faces.size();
  unsigned current = 0;
  OdDbFullSubentPathArray edges;
  unhighlightPaths(solidId, previous);
  getFaceEdgePaths(solidId, faces[current], edges);
  highlightPaths(solidId, edges);
  int input = RTNORM;
  if (!(takesSingleFaceLoop() && count == 1)) {
    const std::wstring question = loadResString(2006, L"\n输入选项 [接受(A)/下一个(N)] <接受>: ").text();
    for (;;) {
      wchar_t answer[256] = L"";
      qvedInitGet(0, L"Accept Next _Accept Next");
      input = qvedGetKword(question.c_str(), answer, 256);
      if (input != RTNORM)
        break;
      const std::wstring typed = answer;
      if (typed == L"Accept")
        break;
      if (typed == L"Next") {
        unhighlightPaths(solidId, edges);
        // Wraps round: with 3 faces, current goes 0, 1, 2 and back to 0.
        current = (current + 1) % count;
        // getFaceEdgePaths appends, so without this the last face's edges would join the new ones.
        edges.clear();
        getFaceEdgePaths(solidId, faces[current], edges);
        highlightPaths(solidId, edges);
      }
    }
  }
  if (loopReplacesSelection())
    m_selectedEdges = edges;
  else
    for (const OdDbFullSubentPath& edge : edges)
      if (!m_selectedEdges.contains(edge))
        m_selectedEdges.append(edge);
  baseFace = faces[current];
  // Enter gives RTNONE and counts as acceptance. A cancel goes back unchanged although the edges
  // are already stored, so dropping them is left to endOfSelection.
  return input == RTNONE ? RTNORM : input;
}

int CTvEdgeSelectorBase::promptPositiveDistance(unsigned promptId, const wchar_t* promptText, unsigned tooSmallId,
                                                const wchar_t* tooSmallText, double& value) {
  const std::wstring prompt = fillText(loadResString(promptId, promptText).text(), {formatDistance(value)});
  const std::wstring keywords = loadKwResString(10006, L"Expression _Expression").text();
  for (;;) {
    qvedInitGet(0, keywords.c_str());
    double typed = 0;
    const int status = qvedGetDist(nullptr, prompt.c_str(), &typed);
    if (status == RTCAN)
      return RTCAN;
    if (status == RTNORM) {
      // 0.0001 itself is refused and 0.0002 passes. The negated test also refuses a NaN, which a
      // plain "less or equal" would let through.
      if (!(typed > 0.0001)) {
        printMessage(tooSmallId, tooSmallText);
        continue;
      }
      value = typed;
      return RTNORM;
    }
    if (status == RTNONE)
      return RTNORM;  // the default shown stays
    if (status != RTKWORD)
      return RTNORM;
    double evaluated = 0;
    const int calculated = CTvThrDimenComnFun::calExpress(evaluated);
    // RTNONE from the calculator is passed on as a cancel, a result of 0.0001 or less asks again,
    // and other failures go back to the caller with value untouched.
    if (calculated == RTNONE)
      return RTCAN;
    if (calculated == RTNORM && !(evaluated > 0.0001))
      continue;
    if (calculated == RTNORM)
      value = evaluated;
    return calculated;
  }
}

void CTvEdgeSelectorBase::setSolidVisible(bool visible) {
  OdDbEntity* solid = nullptr;
  if (oddbOpenObjectAs(solid, solidId, OdDb::kForWrite) != eOk)
    return;
  solid->setVisibility(visible ? OdDb::kVisible : OdDb::kInvisible);
  solid->close();
}

// Does nothing without a copy, so callers need not check. The erase relies on the copy still being
// open for write, as postTemporaryCopy leaves it.
void CTvEdgeSelectorBase::eraseTemporaryCopy() {
  if (!m_temporaryCopy)
    return;
  m_temporaryCopy->erase();
  m_temporaryCopy->close();
  m_temporaryCopy = nullptr;
  m_temporaryCopyId = OdDbObjectId();
}

bool CTvEdgeSelectorBase::postTemporaryCopy() {
  eraseTemporaryCopy();
  OdDb3dSolid* solid = nullptr;
  if (oddbOpenObjectAs(solid, solidId, OdDb::kForWrite) != eOk)
    return false;
  OdDbEntity* copy = odrxCast<OdDb3dSolid>(solid->clone());
  solid->close();
  if (!copy)
    return false;
  m_temporaryCopyId = tvutads::postToDb(copy, nullptr, nullptr, true);
  if (m_temporaryCopyId.isNull() ||
      oddbOpenObjectAs(m_temporaryCopy, m_temporaryCopyId, OdDb::kForWrite) != eOk)
    return false;
  // confirmEdit has hidden the solid by the time it is cloned, so the copy must be made visible in
  // its own right.
  m_temporaryCopy->setVisibility(OdDb::kVisible);
  return true;
}

void CTvEdgeSelectorBase::removeSolidHighlight() {
  ads_name name;
  if (oddbGetAdsName(name, solidId) == eOk)
    qvedRedraw(name, 4);
  OdDbEntity* solid = nullptr;
  if (oddbOpenObjectAs(solid, solidId, OdDb::kForWrite) == eOk) {
    solid->unhighlight();
    solid->close();
  }
}

int CTvEdgeSelectorBase::confirmEdit(int acceptMode, unsigned promptId, const wchar_t* promptText,
                                     const wchar_t* keywords, const std::wstring& parameterKeyword) {
  // Set first, because updatePreview chooses its work by the mode.
  m_mode = acceptMode;
  setSolidVisible(false);
  if (updatePreview() != RTNORM) {
    eraseTemporaryCopy();
    setSolidVisible(true);
    return RTERROR;
  }
  const std::wstring prompt = loadResString(promptId, promptText).text();
  int answer = RTNORM;
  for (;;) {
    wchar_t typed[256] = L"";
    qvedInitGet(0, keywords);
    // RTNORM means that a keyword was typed. Enter and cancel both leave the loop, and the caller
    // tells them apart by the answer.
    answer = qvedGetKword(prompt.c_str(), typed, 256);
    if (answer != RTNORM)
      break;
    if (parameterKeyword == typed)
      promptParameters();
  }
  // The copy goes before the solid is shown again, so that the two do not overlap on screen.
  eraseTemporaryCopy();
  setSolidVisible(true);
  return answer;
}
