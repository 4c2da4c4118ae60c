/*
 * Turns selected surfaces and meshes into solids of a given thickness. The pick-first set is tried
 * first; if it doesn't settle the command, the user is asked to select. Both ways gather the
 * usable objects into m_accepted and hand them to thickenStep, which opens them for writing,
 * settles with a dialog what happens to meshes, asks the thickness and posts the solids. The last
 * good thickness is kept in the shared variable store as the next default. PICKFIRST is saved at
 * the start and put back when the selection by prompt ends.
 */
#include "thicken/ThickenCmd.h"

#include <cmath>
#include <string>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/SelectionSets.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/Selection.h"
#include "oda/Db3dSolid.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "thicken/ThickenDlg.h"

RXCOMMAND_DEFINE_DESC(CQvThickenCmd)

namespace {

const wchar_t kThickness[] = L"Thickness";
const wchar_t kSetNull[] = L"SetNull";
// The store's answer to a key it can't take.
const int kStoreRefused = 5;

// Writes "SetNull": RTNORM, RTERROR without a store or when it refuses.
int setNull(short value) {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  // The key must be registered before it can be set. The chain stops at the first refusal, so
  // nothing is written to a key that couldn't be registered.
  if (!store || store->reg(2, kSetNull) == kStoreRefused || store->set(kSetNull, value) == kStoreRefused)
    return RTERROR;
  return RTNORM;
}

void promptCount(unsigned id, const wchar_t* text, int count) {
  // The filled text goes through "%s", so a percent sign in it isn't taken for a format.
  qvedPromptF(L"%s", fillText(loadResString(id, text).text(), {std::to_wstring(count)}).c_str());
}

// The thickness as the prompt shows it: current units, trailing zeros
// kept; very large values in scientific form under decimal units.
std::wstring thicknessText(double thickness) {
  std::wstring text = distanceText(thickness);
  short units = 0;
  tvutads::getVar(L"LUNITS", units);
  if ((thickness >= 1e11 || thickness <= -1e10) && units == 2) {
    wchar_t scientific[256] = L"";
    qvdbRToS(thickness, 1, -1, scientific, 256);
    text = scientific;
  }
  return text;
}

// The surface's look goes to the solid made from it.
void takeLook(OdDbEntity* solid, const OdDbEntity* surface) {
  solid->setLayer(surface->layerId());
  solid->setColor(surface->color());
  solid->setLinetype(surface->linetypeId());
  solid->setLineWeight(surface->lineWeight());
}

}  // namespace

CQvThickenCmd::~CQvThickenCmd() {
  // The flag lives in a shared store and would outlast the command object if it weren't cleared
  // here.
  setNull(0);
}

// True means the entity is neither a surface nor a mesh. One that can't be opened gives false, as
// a surface does, but leaves the flag alone.
bool CQvThickenCmd::isSSGetFilterObject(const OdDbObjectId& id) {
  OdDbEntity* entity = nullptr;
  if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  const bool kept = entity->isKindOf(OdDbSurface::desc()) || entity->isKindOf(OdDbSubDMesh::desc());
  entity->close();
  if (kept)
    setNull(1);
  return !kept;
}

int CQvThickenCmd::execute() {
  tvutads::getVar(L"PICKFIRST", m_savedPickfirst);
  ads_name implied;
  if (qvedSSGet(L"_I", nullptr, nullptr, nullptr, implied) == RTNORM) {
    // Stays set for this command object, so a selection made later by prompt is reported with its
    // count as well.
    m_reportFound = true;
    const int gathered = gather(implied, true);
    qvedSSFree(implied);
    qvedSSSetFirst(nullptr, nullptr);
    // With PICKFIRST on, accepted objects are thickened at once, and an RTERROR from that step
    // leads on to the prompt. If nothing was accepted, the command goes on to the prompt just when
    // gather gave RTNONE, as it does for objects on locked layers, and otherwise ends.
    if (m_savedPickfirst != 0) {
      if (!m_accepted.isEmpty()) {
        tvutads::setVar(L"PICKFIRST", m_savedPickfirst);
        const int result = thickenStep();
        if (result != RTERROR)
          return result;
      } else if (gathered != RTNONE) {
        return RTERROR;
      }
    } else {
      // The highlight is taken off by walking m_accepted, so this must come before the list is
      // cleared.
      unhighlightGathered();
      m_accepted.clear();
    }
  }
  return selectAndThicken();
}

int CQvThickenCmd::selectAndThicken() {
  qvedSSSetFirst(nullptr, nullptr);
  const std::wstring prompt = loadResString(5801, L"\n选择要加厚的曲面: ").text();
  const wchar_t* prompts[2] = {prompt.c_str(), L"\n"};
  if (setNull(0) != RTNORM) {
    tvutads::setVar(L"PICKFIRST", m_savedPickfirst);
    return RTERROR;
  }
  // The loop below is left by break alone, so the reactor started here is always ended after it
  // and PICKFIRST is put back.
  startSSGetFilterReactor();
  int result = RTNORM;
  for (;;) {
    ads_name set;
    const int selected = qvedSSGet(L":$:C:L:R:P", prompts, nullptr, nullptr, set);
    if (selected == RTNORM) {
      // A repeated selection starts from an empty list; objects from a refused round must not be
      // thickened with it.
      m_accepted.clear();
      gather(set, false);
      unhighlightGathered();
      result = thickenStep();
      qvedSSFree(set);
      // Just meshes were selected and the user chose to leave them out, so the selection is asked
      // again. The set has already been freed at this point.
      if (result == RTREJ) {
        setNull(0);
        continue;
      }
      break;
    }
    // Answers other than these two and RTNORM fall through to the next round and ask again.
    if (selected == RTERROR || selected == RTCAN) {
      if (selected == RTCAN || m_noticeFlag)
        qvedPromptF(L"%s", loadResString(5803, L"\n未选定曲面。").text());
      if (selected == RTCAN)
        unhighlightGathered();
      result = selected;
      break;
    }
  }
  endSSGetFilterReactor();
  tvutads::setVar(L"PICKFIRST", m_savedPickfirst);
  return result;
}

int CQvThickenCmd::gather(const ads_name set, bool implied) {
  // Stays -1 when the walk reports no length, which is then taken as an error.
  int32_t length = -1;
  int locked = 0, outside = 0, filtered = 0;
  int result = forEachSelectedEntity(
      set,
      [&](const OdDbObjectId& id, OdDbEntity* entity) {
        // The tests run in a fixed order and an object is counted once, at the first that fits: a
        // line on a locked layer counts as locked, not as filtered.
        if (tvutads::isObjLocked(id, 1)) {
          ++locked;
        } else if (tvutads::isRefEditting() && !tvutads::isObjInWorkset(id, 1)) {
          ++outside;
        } else if (entity->isKindOf(OdDbSurface::desc()) || entity->isKindOf(OdDbSubDMesh::desc())) {
          // An object that comes twice is kept once; otherwise thickenStep would try to open it
          // for writing a second time.
          if (!m_accepted.contains(id)) {
            m_accepted.append(id);
            setNull(1);
            entity->highlight();
          }
        } else {
          ++filtered;
        }
      },
      true, &length);
  if (length < 0)
    return RTERROR;
  if (m_reportFound)
    promptCount(implied ? 5806 : 5805, implied ? L"找到 %d 个\n" : L"找到 %d 个", length);
  if (locked > 0) {
    promptCount(5907, L"\n%d个在锁定的图层上。", locked);
    // RTNONE tells execute that locked objects were met, which lets it go on to the prompt.
    result = RTNONE;
  }
  if (outside > 0)
    promptCount(6419, L"\n%d 个不在工作集中。\n", outside);
  if (filtered > 0)
    promptCount(5800, L"\n已过滤 %d 个\n", filtered);
  if (filtered + outside == length)
    qvedPromptF(L"%s", loadResString(5803, L"\n未选定曲面。").text());
  return result;
}

void CQvThickenCmd::unhighlightGathered() {
  // Leaves the list as it is, because thickenStep reads it afterwards. Objects that can't be
  // opened are passed over.
  for (const OdDbObjectId& id : m_accepted) {
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForRead) == eOk) {
      entity->unhighlight();
      entity->close();
    }
  }
}

void CQvThickenCmd::closeOpened() {
  for (OdDbSubDMesh* mesh : m_meshes)
    mesh->close();
  for (OdDbSurface* surface : m_surfaces)
    surface->close();
  // The pointers are no longer valid after close, and the empty lists let thickenStep run again in
  // the next round.
  m_meshes.clear();
  m_surfaces.clear();
}

int CQvThickenCmd::thickenStep() {
  // The accepted objects are opened together and stay open for writing through the prompts, up to
  // closeOpened. If one fails, those already open are closed and nothing is thickened.
  for (const OdDbObjectId& id : m_accepted) {
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForWrite) != eOk) {
      closeOpened();
      return RTERROR;
    }
    if (auto* surface = odrxCast<OdDbSurface>(entity))
      m_surfaces.push_back(surface);
    else if (auto* mesh = odrxCast<OdDbSubDMesh>(entity))
      m_meshes.push_back(mesh);
    else
      entity->close();
  }
  int result = RTNORM;
  double thickness = 0;
  if (m_meshes.empty()) {
    if (!m_surfaces.empty()) {
      result = askThickness(thickness);
      if (result == RTNORM)
        thickenSurfaces(thickness);
    }
  } else {
    CQvThickenDlg question(m_meshes);
    // An answer other than 1 changes nothing, and the step still ends with RTNORM.
    if (question.runMeshQuestion() == 1) {
      if (question.filterChosen()) {
        promptCount(5800, L"\n已过滤 %d 个\n", static_cast<int>(m_meshes.size()));
        if (m_surfaces.empty()) {
          // Without the meshes nothing is left to thicken; RTREJ makes selectAndThicken ask for a
          // new selection.
          result = RTREJ;
        } else if (askThickness(thickness) == RTNORM) {
          thickenSurfaces(thickness);
        }
      } else {
        result = askThickness(thickness);
        if (result == RTNORM)
          result = thickenConverted(question.convertedIds(), thickness) == RTCAN ? RTCAN : RTNORM;
      }
    }
  }
  closeOpened();
  return result;
}

int CQvThickenCmd::askThickness(double& thickness) {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  // The default offered is 0 until a thickness has been stored.
  m_thickness = 0;
  if (store && store->reg(2, kThickness) != kStoreRefused)
    store->get(kThickness, m_thickness);
  const std::wstring prompt =
      fillText(loadResString(5802, L"指定厚度 <%s>: ").text(), {thicknessText(m_thickness)});
  double value = 0;
  const int result = qvedGetDist(nullptr, prompt.c_str(), &value);
  if (result == RTNONE) {
    // Enter takes the stored thickness, and a default too close to zero becomes exactly 0. It
    // isn't a cancel, unlike a typed zero: thickenSurfaces gets the 0 and reports it.
    thickness = std::fabs(m_thickness) > 1e-7 ? m_thickness : 0;
    return RTNORM;
  }
  if (result != RTNORM)
    return result;
  // A zero thickness typed is taken as a cancel.
  if (std::fabs(value) <= 1e-7)
    return RTCAN;
  thickness = value;
  return RTNORM;
}

void CQvThickenCmd::thickenSurfaces(double thickness) {
  short delObj = 0;
  tvutads::getVar(L"DELOBJ", delObj);
  int failures = 0;
  for (OdDbSurface* surface : m_surfaces) {
    // Too thin to try: 0.000001 is refused here without calling thicken, and the error is printed
    // for each surface.
    if (std::fabs(thickness) < 2e-6) {
      qvutPrintf(L"%s", loadResString(5809, L"\n建模操作错误:").text());
      ++failures;
      continue;
    }
    OdDb3dSolid* solid = nullptr;
    const OdResult made = surface->thicken(thickness, false, solid);
    if (made == eThickenSelfIntersects) {
      ++failures;
      continue;
    }
    // Other errors leave the surface as it is and don't count as failures, so they don't keep the
    // thickness from being remembered.
    if (made != eOk || !solid)
      continue;
    // Done before the solid is posted and while the surface is still there to copy from.
    takeLook(solid, surface);
    OdDbEntity* entity = solid;
    // The surface goes only once its solid is in the drawing.
    if (tvutads::postToDb(entity, nullptr, nullptr, true).isValid() && delObj != 0)
      surface->erase(true);
  }
  rememberThickness(thickness, failures);
}

int CQvThickenCmd::thickenConverted(const OdArray<OdDbObjectId>& converted, double thickness) {
  int failures = 0;
  for (const OdDbObjectId& id : converted) {
    OdDbSurface* surface = nullptr;
    if (openObjectAs(surface, id, OdDb::kForWrite) != eOk)
      return RTCAN;
    OdDb3dSolid* solid = nullptr;
    const OdResult made = surface->thicken(thickness, true, solid);
    if (made == eThickenSelfIntersects) {
      ++failures;
    } else if (made == eOk && solid) {
      solid->setColor(surface->color());
      OdDbEntity* entity = solid;
      // The converted surface goes whatever DELOBJ says, but not before its solid is in the
      // drawing. If thickening or posting fails, the surface stays.
      if (tvutads::postToDb(entity, nullptr, nullptr, true).isValid())
        surface->erase(true);
    }
    // These surfaces were opened here and aren't in m_surfaces, so closeOpened wouldn't close
    // them.
    surface->close();
  }
  rememberThickness(thickness, failures);
  return RTNORM;
}

void CQvThickenCmd::rememberThickness(double thickness, int failures) {
  // One failure is enough to keep the old default, even when other surfaces in the same run became
  // solids.
  if (failures > 0) {
    promptCount(5807, L"\n有 %d 个曲面不能以指定值加厚。对象自交。", failures);
    return;
  }
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  // A thickness near zero is never stored, so it can't replace a useful default. Negative values
  // are stored with their sign.
  if (store && std::fabs(thickness) > 1e-7 && store->reg(2, kThickness) != kStoreRefused)
    store->set(kThickness, thickness);
}
