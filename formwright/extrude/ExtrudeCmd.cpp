/*
 * Runs the extrude command from selection to clean-up and turns what was picked into profiles
 * ready for extrusion. Each picked object becomes an item that holds one or more profiles: the
 * object itself, opened for read, or pieces made from it that the command owns. The profiles are
 * then analysed, and items left with none are removed and counted; selection repeats until
 * something usable remains. Creation runs next, and the items and path must be released before the
 * defining objects are handled. The creation mode is shared by all these steps and decides whether
 * closed outlines are kept as regions or reduced to curves.
 */
#include "extrude/ExtrudeCmd.h"

#include <string>

#include "core/CommandContext.h"
#include "core/CreationSettings.h"
#include "core/FaceProfiles.h"
#include "core/RegionBoundaries.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "extrude/ExtrudeProtocol.h"
#include "extrude/ExtrudeSurfaces.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "oda/DbFace.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"
#include "oda/DbSolid.h"
#include "oda/DbTrace.h"
#include "oda/RxClass.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/RxCmdManager.h"

RXCOMMAND_DEFINE_DESC(CQvExtrudeCmd)

namespace {

const wchar_t* const kTypeKey = L"EXTRUDE_Type";

bool isFaceLike(const OdDbEntity* entity) {
  return entity &&
         (entity->isKindOf(OdDbFace::desc()) || entity->isKindOf(OdDbTrace::desc()) ||
          entity->isKindOf(OdDbSolid::desc()));
}

// The key is registered before it is set. Without a variable store the choice lasts only for this
// run; otherwise execute reads it back as the next starting mode.
void storeMode(int mode) {
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance()) {
    store->reg(1, kTypeKey);
    store->set(kTypeKey, static_cast<short>(mode));
  }
}

}  // namespace

// Closing or deleting happens here, so erasing a profile or its item from a vector is all that is
// needed to let go of the entity.
ExtrudeProfile::~ExtrudeProfile() {
  if (!entity)
    return;
  if (owned)
    delete entity;
  else
    entity->close();
}

CQvExtrudeCmd::CQvExtrudeCmd() {
  registerExtrudeProtocol();
}

// Covers the early returns of execute, which leave items or a path behind. After a full run the
// release calls find nothing left to do.
CQvExtrudeCmd::~CQvExtrudeCmd() {
  unregisterExtrudeProtocol();
  clearPreviewObjects();
  releaseItems();
  releasePath();
}

void CQvExtrudeCmd::releasePath() {
  if (!pathEntity)
    return;
  if (pathSubentPath == OdDbFullSubentPath())
    pathEntity->close();
  else
    delete pathEntity;
  // Cleared so that the second call, from the destructor, does not close or delete the entity
  // again.
  pathEntity = nullptr;
}

int CQvExtrudeCmd::execute() {
  calledFromProgram = tvutads::isCalledLispOrArx();
  askModeAfterSelection = getActiveCommandContext()->askModeAfterSelection();
  mode = 1;
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance()) {
    // Preset to 1, so solid mode stays in force if the store gives no value.
    short stored = 1;
    store->get(kTypeKey, stored);
    mode = stored;
  }
  short isolines = 0;
  if (tvutads::getVar(L"ISOLINES", isolines) != RTNORM)
    isolines = 0;
  promptCreationSettings(isolines, mode == 1);
  // Asks again until at least one item survives. If three objects are picked and one loses all its
  // profiles, the message reports 1 and the loop ends with two items.
  do {
    const int status = selectProfiles();
    if (status != RTNORM) {
      if (status == RTNONE)
        qvutPrintf(L"%s", loadResString(2909, L"未选择到对象。\n").text());
      return status;
    }
    int unusable = 0, rejected = 0;
    pruneSelection(unusable, rejected);
    for (size_t i = items.size(); i-- > 0;)
      if (items[i]->profiles.empty()) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        ++rejected;
      }
    if (unusable + rejected != 0)
      qvedPrompt(fillText(loadResString(2901, L"\n%d 个对象已从选择集中删除。").text(),
                          {std::to_wstring(unusable + rejected)})
                     .c_str());
  } while (items.empty());

  int result = createExtrusions();
  // Profiles taken straight from the drawing, and a whole path, are still open for read here. They
  // must be closed before handleDefiningObjects tries to erase the same objects; that step works
  // from ids alone.
  releaseItems();
  releasePath();
  if (result == RTNORM && (!solidProfileIds.isEmpty() || !surfaceProfileIds.isEmpty()))
    result = handleDefiningObjects();
  return result;
}

int CQvExtrudeCmd::selectProfiles() {
  RxSelectSet set;
  set.setSubentity(true);
  const std::wstring keywords = loadKwResString(250081, L"MOde _MOde").text();
  set.setKeywordCallback(keywords.c_str(), &CQvExtrudeCmd::onSelectKeyword);
  // Objects selected before the command started are used first, and the prompt appears only when
  // there are none to take.
  int status = set.impliedSelect();
  if (status != RTNORM)
    status = set.userSelect(nullptr, loadResString(2903, L"\n选择要拉伸的对象或[模式(MO)]: ").text());
  // The mode question is put at most once: it is skipped if the keyword was already used during
  // selection, and the flag is cleared so that another pass of the loop in execute does not repeat
  // it.
  if (askModeAfterSelection) {
    if (!modeAsked) {
      wchar_t answer[2049] = L"";
      qvedInitGet(0, loadKwResString(250081, L"MOde _MOde").text());
      if (qvedGetKword(L"\n", answer, 2049) == RTNORM)
        askCreationMode();
    }
    askModeAfterSelection = false;
  }
  // Set by askCreationMode, which may have run inside the keyword callback, where its status
  // cannot be returned to this method.
  if (cancelled)
    return RTCAN;
  if (status != RTNORM)
    return status == RTNONE ? RTNONE : RTCAN;
  for (int i = 0; i < set.length(); ++i) {
    auto item = std::make_unique<ExtrudeSelectionItem>();
    OdDbEntity* entity = nullptr;
    if (!set.objectIdAt(i, item->id) || item->id.isNull() ||
        oddbOpenObjectAs(entity, item->id, OdDb::kForRead) != eOk || !entity)
      continue;
    OdDbFullSubentPathArray paths;
    qvedGetFullSubentPathsForCurrentSelection(item->id, paths);
    item->subentitySelected = !paths.isEmpty();
    // With no face or edge picked, the whole object is broken up. If nothing comes of that, the
    // object itself becomes the profile further down.
    if (paths.isEmpty()) {
      std::vector<OdDbEntity*> made;
      collectProfiles(entity, made);
      for (OdDbEntity* piece : made)
        addProfile(*item, piece, true);
    }
    for (const OdDbFullSubentPath& path : paths) {
      OdDbEntity* sub = entity->subentPtr(path);
      if (!sub)
        continue;
      std::vector<OdDbEntity*> made;
      collectProfiles(sub, made);
      for (OdDbEntity* piece : made)
        addProfile(*item, piece, true, path);
      // Each face or edge picked is a profile of its own when it was not
      // broken into others.
      if (made.empty())
        addProfile(*item, sub, true, path);
      else
        delete sub;
    }
    // The object stays open only when it serves as the profile itself, and is then closed by the
    // profile's destructor. Pieces made from it do not need it open.
    if (item->profiles.empty())
      addProfile(*item, entity, false);
    else
      entity->close();
    items.push_back(std::move(item));
  }
  return RTNORM;
}

// Being static, it finds the running command through the command manager and does nothing to it if
// another kind of command is current. For Taper it frees the answer and returns null; pickPath
// then reads taperKeywordSeen to tell this from a cancelled selection.
resbuf* CQvExtrudeCmd::onSelectKeyword(const wchar_t* keyword) {
  resbuf* answer = odutNewRb(5006);
  RxCmdManager* manager = RxCmdManager::instancePtr();
  auto* command = manager ? dynamic_cast<CQvExtrudeCmd*>(manager->curCmdInstance()) : nullptr;
  if (command && keyword) {
    command->taperKeywordSeen = OdString(keyword).iCompare(L"Taper") == 0;
    if (OdString(keyword).iCompare(L"MOde") == 0)
      command->askCreationMode();
  }
  // The taper is asked once the path selection has ended.
  if (command && command->taperKeywordSeen) {
    odutRelRb(answer);
    return nullptr;
  }
  return answer;
}

int CQvExtrudeCmd::askCreationMode() {
  modeAsked = true;
  bool solid = mode == 1;
  // Pressing Enter gives RTNONE and leaves solid as the call left it, which is stored just like an
  // explicit answer.
  const int status = askSolidMode(250080, 2931, L"\n闭合轮廓创建模式 [实体(SO)/曲面(SU)] <实体>:", solid);
  if (status == RTNORM || status == RTNONE) {
    mode = solid ? 1 : 0;
    storeMode(mode);
  } else if (status == RTCAN) {
    cancelled = true;
    return RTCAN;
  }
  return RTNORM;
}

// An empty made after this call means that the picked entity is to be used as it is. The callers
// look at made and not at the return value, and they own whatever is put there.
bool CQvExtrudeCmd::collectProfiles(OdDbEntity* picked, std::vector<OdDbEntity*>& made) {
  if (!picked->isKindOf(OdDbRegion::desc()) && !isSurface(picked)) {
    OdArray<OdGePoint3d> points;
    OdGeVector3d normal = OdGeVector3d::kZAxis;
    const FaceOutline face = faceOutlineCorners(
        picked, {2925, L"\n不能拉伸或扫掠非平面图元。", 2924, L"\n选定的对象不构成有效面域。"}, points, normal);
    if (face != FaceOutline::kUsable)
      return face == FaceOutline::kNotAFace;
    const bool closed = true;
    OdDbPolyline* outline = createPolylineFromPoints(points, normal, &closed);
    if (!outline)
      return false;
    // Surface mode extrudes the closed outline itself. Solid mode needs regions, so there the
    // outline is only a source and is deleted once they are made.
    if (mode == 0) {
      made.push_back(outline);
      return true;
    }
    std::vector<OdDbRegion*> regions;
    OdDbRegion::createFromCurves({outline}, regions);
    delete outline;
    made.insert(made.end(), regions.begin(), regions.end());
    return !regions.empty();
  }
  if (mode == 0) {
    getRegionBoundaryCurves(RegionBoundaryOptions(), picked, made);
    return true;
  }
  if (explodeRegionOrSurface(picked, made) || !isSurface(picked))
    return true;
  // A surface that converts cleanly into regions is extruded whole.
  std::vector<OdDbEntity*> regions;
  // Only the status matters; the regions made by the trial are deleted. On success made stays
  // empty, so the caller keeps the surface whole.
  const bool converts = static_cast<OdDbSurface*>(picked)->convertToRegion(regions) == eOk;
  for (OdDbEntity* region : regions)
    delete region;
  if (!converts)
    getRegionBoundaryCurves(RegionBoundaryOptions(), picked, made);
  return true;
}

// Splits recursively until a piece no longer breaks up, and gives the surviving pieces to made. An
// entity that explodes into two unsplittable regions adds both and returns true. One that explodes
// into four lines has them all deleted, made does not grow, and false tells the caller to keep the
// entity whole.
bool CQvExtrudeCmd::explodeRegionOrSurface(OdDbEntity* entity, std::vector<OdDbEntity*>& made) {
  const size_t before = made.size();
  std::vector<OdDbEntity*> pieces;
  const OdResult exploded = entity->isKindOf(OdDbRegion::desc())
                                ? oddbExplodeRegion(static_cast<OdDbRegion*>(entity), pieces)
                                : entity->explode(pieces);
  if (exploded != eOk || pieces.size() <= 1) {
    for (OdDbEntity* piece : pieces)
      delete piece;
    return false;
  }
  for (OdDbEntity* piece : pieces) {
    if (!piece->isKindOf(OdDbRegion::desc()) && !isSurface(piece)) {
      delete piece;
      continue;
    }
    if (explodeRegionOrSurface(piece, made)) {
      delete piece;
      continue;
    }
    std::vector<OdDbEntity*> regions;
    if (isSurface(piece) && static_cast<OdDbSurface*>(piece)->convertToRegion(regions) != eOk) {
      getRegionBoundaryCurves(RegionBoundaryOptions(), piece, made);
      delete piece;
    } else {
      made.push_back(piece);
    }
    for (OdDbEntity* region : regions)
      delete region;
  }
  return made.size() > before;
}

void CQvExtrudeCmd::addProfile(ExtrudeSelectionItem& item, OdDbEntity* entity, bool owned,
                               const OdDbFullSubentPath& path) {
  auto profile = std::make_unique<ExtrudeProfile>();
  profile->entity = entity;
  profile->owned = owned;
  profile->path = path;
  item.profiles.push_back(std::move(profile));
}

int CQvExtrudeCmd::pruneSelection(int& unusable, int& rejected) {
  // Runs backwards so that erasing an item does not shift those still to be visited.
  for (size_t i = items.size(); i-- > 0;) {
    const int status = checkProfilesOfItem(*items[i]);
    if (status == RTNORM)
      continue;
    (status == RTNONE ? rejected : unusable) += 1;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return RTNORM;
}

int CQvExtrudeCmd::checkProfilesOfItem(ExtrudeSelectionItem& item) {
  int refusedByAnalysis = 0;
  for (size_t i = item.profiles.size(); i-- > 0;) {
    ExtrudeProfile& profile = *item.profiles[i];
    // The analysis is reached through a protocol extension of the entity's class; an entity
    // without one cannot be a profile and is dropped.
    auto* extension = static_cast<PE4ExtrudeCmd*>(profile.entity->queryX(PE4ExtrudeCmd::desc()));
    if (!extension) {
      // Only so that the check explains the refusal.
      if (!isFaceLike(profile.entity))
        SweepCurveCheck().run(profile.entity, true);
      dropProfile(item, i);
      continue;
    }
    if (extension->analyseProfile(profile.entity, &profile) != 0) {
      dropProfile(item, i);
      ++refusedByAnalysis;
    }
  }
  // RTNONE says that the analysis refused at least one profile, RTREJ that none got that far. With
  // one profile lacking the extension and one refused, the count is 1 and the result RTNONE.
  if (item.profiles.empty())
    return refusedByAnalysis == 0 ? RTREJ : RTNONE;
  // Pieces of one region or surface take the first piece's system, so that a height moves them all
  // along the same Z.
  if (mode == 1 && item.id.objectClass() &&
      (item.id.objectClass()->isDerivedFrom(OdDbRegion::desc()) || isSurfaceClass(item.id.objectClass())))
    for (size_t i = 1; i < item.profiles.size(); ++i)
      item.profiles[i]->system = item.profiles.front()->system;
  return RTNORM;
}

// Destroys the profile, so references to it are dead afterwards. Callers walk the indexes
// downwards for that reason.
void CQvExtrudeCmd::dropProfile(ExtrudeSelectionItem& item, size_t index) {
  item.profiles.erase(item.profiles.begin() + static_cast<std::ptrdiff_t>(index));
  item.lostProfile = true;
}

void CQvExtrudeCmd::releaseItems() {
  items.clear();
}
