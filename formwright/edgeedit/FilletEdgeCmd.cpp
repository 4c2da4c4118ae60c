/*
 * Fillets the picked edges of one solid with a single radius. execute reads the radius from
 * FILLETRAD, lets the base class collect edges, shows the result on a temporary copy and changes
 * the real solid only after it is accepted. updatePreview serves both stages and tells them apart
 * by m_mode: surfaces along the edges during picking, a filleted copy during the accept step. Both
 * the copy and the solid go through applyFillet.
 */
#include "edgeedit/FilletEdgeCmd.h"

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "oda/Db3dSolid.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CTvFilletEdgeSelector)
RXCOMMAND_DEFINE_DESC(CTvFilletEdge)

QvEdSSKwordCallback CTvFilletEdgeSelector::keywordCallback() const {
  // Named for the command and not the selector, because the running command is the object that the
  // callback can find; it reaches the selector from there.
  return &storeRunningKeyword<CTvFilletEdge>;
}

std::wstring CTvFilletEdgeSelector::firstPrompt() const {
  return loadResString(6601, L"\n选择边或 [链(C)/环(L)/半径(R)]: ").text();
}

int CTvFilletEdgeSelector::execute() {
  if (initFillet() != RTNORM)
    return RTERROR;
  const int selected = selectEdges();
  // A cancelled selection ends here too, since endOfSelection has cleared both members. Enter
  // without a pick returns RTNORM with nothing changed.
  if (solidId.isNull() || m_selectedEdges.isEmpty())
    return selected;
  removeSolidHighlight();
  if (!m_preview)
    return RTERROR;
  // The pick preview is dropped before the accept step, which is why promptRadius tests the
  // pointer before using it.
  m_preview.reset();
  if (selected != RTNORM)
    return selected;
  const int accepted = confirmEdit(4, 6606, L"\n按 Enter 键接受圆角或 [半径(R)]:", L"Radius _Radius", L"Radius");
  // Enter comes back as RTNONE and passes this test, so the fillet goes ahead.
  if (accepted == RTCAN || accepted == RTERROR)
    return accepted;
  OdDb3dSolid* solid = nullptr;
  if (oddbOpenObjectAs(solid, solidId, OdDb::kForWrite) != eOk)
    return RTERROR;
  const int applied = applyFillet(solid);
  solid->close();
  if (applied != RTNORM)
    return RTERROR;
  // The radius is kept only after the solid was filleted; a cancelled or failed run leaves
  // FILLETRAD as it was.
  m_savedRadius = m_radius;
  tvutads::setVar(L"FILLETRAD", m_radius);
  return RTNORM;
}

int CTvFilletEdgeSelector::initFillet() {
  double value = 0;
  if (tvutads::getVar(L"FILLETRAD", value) != RTNORM)
    return RTERROR;
  // A stored radius of 0 becomes 1.0, while 0.5 is taken as it is.
  m_radius = m_savedRadius = value > 1e-20 ? value : 1.0;
  qvutPrintf(L"%s", fillText(loadResString(6600, L"\n半径：%s").text(), {formatDistance(m_savedRadius)}).c_str());
  // selectEdges returns RTERROR without a handler, so this must be set before it runs.
  m_pickHandler = &CTvEdgeSelectorBase::pickEdges;
  m_preview.reset(new CTvCharmerEdgePreview);
  return RTNORM;
}

int CTvFilletEdgeSelector::promptRadius() {
  if (promptPositiveDistance(6605, L"\n输入圆角半径 或 [表达式(E)] <%s>: ", 6608, L"\n半径太小。 *无效*", m_radius) ==
      RTCAN)
    return RTCAN;
  // Every surface is rebuilt with the new radius.
  if (m_preview)
    m_preview->reset();
  return updatePreview();
}

// Changes take effect at the next pick: the handler sets m_mode when it runs, and selectEdges
// reads the new prompt and keywords on its next pass. An unknown keyword changes nothing.
int CTvFilletEdgeSelector::onKeyword(const std::wstring& keyword, std::wstring& prompt, std::wstring& keywords) {
  if (keyword == L"Loop") {
    m_pickHandler = &CTvEdgeSelectorBase::pickLoop;
    prompt = loadResString(6603, L"\n选择环边或 [边(E)/链(C)/半径(R)]: ").text();
    keywords = L"Edge Chain Radius _Edge Chain Radius";
  } else if (keyword == L"Edge") {
    m_pickHandler = &CTvEdgeSelectorBase::pickEdges;
    prompt = loadResString(6601, L"\n选择边或 [链(C)/环(L)/半径(R)]: ").text();
    keywords = L"Chain Loop Radius _Chain Loop Radius";
  } else if (keyword == L"Chain") {
    m_pickHandler = &CTvEdgeSelectorBase::pickEdges;
    prompt = loadResString(6602, L"\n选择边链或 [边(E)/环(L)/半径(R)]: ").text();
    keywords = L"Edge Loop Radius _Edge Loop Radius";
  } else if (keyword == L"Radius") {
    return promptRadius();
  }
  return RTNORM;
}

// The base face follows the latest pick, and updatePreview then tests that face. validatePick has
// already made sure that faces is not empty.
int CTvFilletEdgeSelector::samePickRule(OdDbFullSubentPathArray& faces) {
  baseFace = faces[0];
  return RTNORM;
}

void CTvFilletEdgeSelector::printSeveralBodies() const {
  printMessage(6607, L"\n无法圆角多个主体。");
}

void CTvFilletEdgeSelector::endOfSelection(int result) {
  unhighlightPaths(solidId, m_selectedEdges);
  // Counted before a cancel empties the array, so the message gives the number that was picked.
  const size_t count = m_selectedEdges.size();
  qvutPrintf(L"%s", fillText(loadResString(6610, L"\n已选定 %d 个边用于圆角。").text(), {std::to_wstring(count)}).c_str());
  if (result == RTCAN) {
    solidId = OdDbObjectId();
    m_selectedEdges.clear();
  }
  if (result == RTCAN || count == 0)
    printMessage(6609, L"\n没有要计算的圆角。");
}

int CTvFilletEdgeSelector::updatePreview() {
  if (m_mode == kEdgeMode || m_mode == kLoopMode) {
    OdGeVector3d normal;
    // The normal itself is not used; the call only makes sure that the base face yields one before
    // the preview is rebuilt.
    if (!m_preview || getFaceNormal(solidId, baseFace, normal) != RTNORM)
      return RTERROR;
    return rebuildPreview(*this, m_selectedEdges, m_builder, *m_preview);
  }
  if (m_mode != 4 || solidId.isNull())
    return RTNORM;
  // Each call starts from a new copy of the unedited solid, so a changed radius does not fillet an
  // already filleted copy.
  if (!postTemporaryCopy())
    return RTERROR;
  return applyFillet(m_temporaryCopy);
}

int CTvFilletEdgeSelector::applyFillet(OdDbEntity* entity) {
  auto* solid = odrxCast<OdDb3dSolid>(entity);
  if (!solid)
    return RTERROR;
  std::vector<OdDbSubentId> ids;
  OdArray<OdDbSubentId*> edges;
  OdArray<double> radii, startSetbacks, endSetbacks;
  // edges holds pointers into ids, so ids must not reallocate while it grows; the reserve ensures
  // that.
  ids.reserve(m_selectedEdges.size());
  for (const OdDbFullSubentPath& edge : m_selectedEdges) {
    ids.push_back(edge.subentId());
    edges.append(&ids.back());
    // The arrays run in parallel: entry i of each belongs to edge i, and all edges share one
    // radius.
    radii.append(m_radius);
    startSetbacks.append(0.0);
    endSetbacks.append(1.0);
  }
  if (solid->filletEdges(edges, radii, startSetbacks, endSetbacks) != eOk) {
    printMessage(6612, L"\n未能进行光顺。\n圆角失败。");
    return RTERROR;
  }
  return RTNORM;
}
