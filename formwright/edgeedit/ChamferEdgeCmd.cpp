/*
 * Carries a chamfer from edge picking to the finished solid. execute reads the starting distances,
 * lets the base class collect edges while updatePreview shows swept surfaces, then asks for
 * confirmation with the real chamfer shown on a temporary copy, and at last chamfers the solid
 * itself. onKeyword switches between edge and loop picking by swapping m_pickHandler. The
 * distances are shared with the preview builder by reference, so a new value takes effect at the
 * next updatePreview.
 */
#include "edgeedit/ChamferEdgeCmd.h"

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "oda/Db3dSolid.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CTvEdgeSelectorJig)
RXCOMMAND_DEFINE_DESC(CTvCharmerEdge)

namespace {

// Zero, negative and vanishingly small values become 1.0, while 0.25 stays 0.25, so the prompts
// start from a usable distance.
double startingDistance(double value) {
  return value > 1e-20 ? value : 1.0;
}

}  // namespace

QvEdSSKwordCallback CTvEdgeSelectorJig::keywordCallback() const {
  return &storeRunningKeyword<CTvCharmerEdge>;
}

std::wstring CTvEdgeSelectorJig::firstPrompt() const {
  return loadResString(2000, L"\n选择一条边或 [环(L)/距离(D)]: ").text();
}

int CTvEdgeSelectorJig::execute() {
  if (initChamfer() != RTNORM)
    return RTERROR;
  const int selected = selectEdges();
  // Runs whatever selectEdges returned, and before the list is cleared, because the list says
  // which edges to unhighlight.
  unhighlightPaths(solidId, m_selectedEdges);
  if (selected != RTNORM)
    m_selectedEdges.clear();
  if (solidId.isNull() || m_selectedEdges.isEmpty()) {
    printMessage(2011, L"\n没有要倒角的边。");
    return selected;
  }
  removeSolidHighlight();
  if (!m_preview)
    return RTERROR;
  // Destroys the preview object, whose destructor erases the swept surfaces from the drawing. From
  // here on the chamfer is shown on the temporary copy instead.
  m_preview.reset();
  const int accepted = confirmEdit(3, 2013, L"\n按 Enter 键接受倒角或 [距离(D)]:", L"Distance _Distance", L"Distance");
  // Leaving here happens before the solid is opened for write, so a cancelled command does not
  // change it.
  if (accepted == RTCAN || accepted == RTERROR)
    return accepted;
  OdDb3dSolid* solid = nullptr;
  if (oddbOpenObjectAs(solid, solidId, OdDb::kForWrite) != eOk)
    return RTERROR;
  const int applied = applyChamfer(solid);
  solid->close();
  // A chamfer the modeller refused leaves the solid and the remembered
  // distances as they were.
  if (applied != RTNORM)
    return RTERROR;
  m_savedDistance1 = m_distance1;
  m_savedDistance2 = m_distance2;
  tvutads::setVar(L"CHAMFERA", m_distance1);
  tvutads::setVar(L"CHAMFERB", m_distance2);
  return RTNORM;
}

int CTvEdgeSelectorJig::initChamfer() {
  double a = 0, b = 0;
  if (tvutads::getVar(L"CHAMFERA", a) != RTNORM || tvutads::getVar(L"CHAMFERB", b) != RTNORM)
    return RTERROR;
  m_distance1 = m_savedDistance1 = startingDistance(a);
  m_distance2 = m_savedDistance2 = startingDistance(b);
  qvutPrintf(L"%s", fillText(loadResString(2012, L"\n距离 1 = %s，距离 2 = %s").text(),
                             {formatDistance(m_savedDistance1), formatDistance(m_savedDistance2)})
                        .c_str());
  m_pickHandler = &CTvEdgeSelectorBase::pickEdges;
  m_preview.reset(new CTvCharmerEdgePreview);
  return RTNORM;
}

int CTvEdgeSelectorJig::promptDistances() {
  if (promptPositiveDistance(2007, L"\n指定距离 1 或 [表达式(E)]<%s>: ", 2010, L"\n距离太小。 *无效*", m_distance1) ==
      RTCAN)
    return RTCAN;
  // Shows the first distance before the second is asked for. Only RTCAN stops the prompts; other
  // results go on with the current value.
  updatePreview();
  if (promptPositiveDistance(2008, L"\n指定距离 2 或 [表达式(E)]<%s>: ", 2010, L"\n距离太小。 *无效*", m_distance2) ==
      RTCAN)
    return RTCAN;
  updatePreview();
  return RTNORM;
}

int CTvEdgeSelectorJig::onKeyword(const std::wstring& keyword, std::wstring& prompt, std::wstring& keywords) {
  if (keyword == L"Loop") {
    m_pickHandler = &CTvEdgeSelectorBase::pickLoop;
    prompt = loadResString(2005, L"\n选择环边或 [边(E)/距离(D)]: ").text();
    keywords = L"Edge Distance _Edge Distance";
  } else if (keyword == L"Edge") {
    m_pickHandler = &CTvEdgeSelectorBase::pickEdges;
    prompt = loadResString(2001, L"\n选择同一个面上的其他边或 [环(L)/距离(D)]: ").text();
    keywords = L"Loop Distance _Loop Distance";
  } else if (keyword == L"Distance") {
    return promptDistances();
  }
  return RTNORM;
}

// Narrows the candidates to the face shared with the new pick. If the first edge lies between
// faces A and B and the next between B and C, B becomes baseFace and the sole candidate, so later
// edges must touch B. Without a match the candidates are unchanged and RTNONE is returned.
int CTvEdgeSelectorJig::samePickRule(OdDbFullSubentPathArray& faces) {
  for (const OdDbFullSubentPath& face : faces) {
    if (!m_candidateFaces.contains(face))
      continue;
    baseFace = face;
    m_candidateFaces.clear();
    m_candidateFaces.append(face);
    // Overwrites the array being looped over, so the return must follow at once.
    faces = m_candidateFaces;
    return RTNORM;
  }
  printMessage(2002, L"\n各条边必须属于同一个面。");
  return RTNONE;
}

// In loop mode the list must not be empty, as its first face is taken unchecked.
void CTvEdgeSelectorJig::firstPickFaces(const OdDbFullSubentPathArray& faces) {
  m_candidateFaces.clear();
  if (m_mode == kLoopMode)
    m_candidateFaces.append(faces[0]);
  else
    m_candidateFaces = faces;
}

void CTvEdgeSelectorJig::printSeveralBodies() const {
  printMessage(2004, L"\n不允许对多个体进行倒角。");
}

void CTvEdgeSelectorJig::afterPick(std::wstring& prompt) {
  if (m_mode != kLoopMode)
    prompt = loadResString(2001, L"\n选择同一个面上的其他边或 [环(L)/距离(D)]: ").text();
}

int CTvEdgeSelectorJig::updatePreview() {
  if (m_mode == kEdgeMode || m_mode == kLoopMode) {
    if (!m_preview)
      return RTERROR;
    // rebuildPreview skips edges that already have a surface, so without this the old surfaces
    // would survive a change of distance.
    m_preview->reset();
    return rebuildPreview(*this, m_selectedEdges, m_builder, *m_preview);
  }
  if (m_mode != 3 || solidId.isNull())
    return RTNORM;
  if (!postTemporaryCopy())
    return RTERROR;
  return applyChamfer(m_temporaryCopy);
}

int CTvEdgeSelectorJig::applyChamfer(OdDbEntity* entity) {
  auto* solid = odrxCast<OdDb3dSolid>(entity);
  if (!solid)
    return RTERROR;
  std::vector<OdDbSubentId> ids;
  OdArray<OdDbSubentId*> edges;
  // edges holds pointers into ids. Without the reserve, a push_back could move the elements and
  // leave the earlier pointers dangling.
  ids.reserve(m_selectedEdges.size());
  for (const OdDbFullSubentPath& edge : m_selectedEdges) {
    ids.push_back(edge.subentId());
    edges.append(&ids.back());
  }
  if (solid->chamferEdges(edges, baseFace.subentId(), m_distance1, m_distance2) != eOk) {
    printMessage(2014, L"\n未能进行光顺。\n未能倒角。");
    return RTERROR;
  }
  return RTNORM;
}
