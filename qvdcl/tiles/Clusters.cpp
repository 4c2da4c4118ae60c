/*
 * Groups tiles into clusters and lets a radio cluster act for its children as one tile. Each child
 * is entered through addChild, which for radio clusters also files it by key and applies the
 * initial value. Later calls come through the operation table: modes are passed down to the
 * children, while values, callbacks and action texts of a radio cluster are handled by child key.
 * Actions move from the children to the cluster, so a click on a child is answered by the
 * cluster's callback.
 */
#include "tiles/Clusters.h"

#include <cwctype>

#include "tiles/ValueTiles.h"

namespace DCLNamespace {

namespace {

bool isCluster(const DCLObject* tile) { return tile->kind == kClusterTile || tile->kind == kRadioClusterTile; }

int32_t clusterNoEffect(DCLObject* tile, const wchar_t*) { return tile ? kDone : kFailed; }
int32_t clusterGet(DCLObject*, std::wstring&) { return kFailed; }

// Nested clusters pass the mode on in turn. The children's results are dropped, so a mode that a
// child rejects still gives kDone here.
int32_t clusterMode(DCLObject* tile, int32_t mode) {
  if (!tile || !isCluster(tile))
    return kFailed;
  for (DCLObject* child : static_cast<DCLCluster*>(tile)->children)
    if (child->ops.mode_tile)
      child->ops.mode_tile(child, mode);
  return kDone;
}

int32_t radioSet(DCLObject* tile, const wchar_t* value) {
  if (!tile || tile->kind != kRadioClusterTile)
    return kFailed;
  auto* cluster = static_cast<DCLRadioCluster*>(tile);
  // The key must match exactly here, case included, unlike the initial value in addChild. An
  // unknown key leaves the selection alone and still gives kDone.
  auto found = cluster->byKey.find(value ? value : L"");
  if (found == cluster->byKey.end())
    return kDone;
  DCLObject* child = found->second;
  if (child->kind == kRadioButtonTile)
    cluster->select(child);
  else if (child->kind == kToggleTile)
    static_cast<DCLToggle*>(child)->SetCheck(BST_CHECKED);
  return kDone;
}

int32_t radioGet(DCLObject* tile, std::wstring& value) {
  if (!tile || tile->kind != kRadioClusterTile)
    return kFailed;
  // Asks the controls themselves rather than the selected field. Toggles are passed over, and with
  // no button checked the value stays untouched.
  for (const auto& [key, child] : static_cast<DCLRadioCluster*>(tile)->byKey)
    if (child->kind == kRadioButtonTile && static_cast<DCLRadioButton*>(child)->GetCheck() == BST_CHECKED) {
      value = key;
      return kDone;
    }
  return kFailed;
}

void radioCallback(DCLObject* tile, ActionCallback callback) {
  if (!tile || tile->kind != kRadioClusterTile)
    return;
  // Children lose their own callbacks because reportsKeyToCluster and runAction turn to the
  // cluster only for a child without one. Nested clusters keep theirs.
  tile->callback = callback;
  for (const auto& [key, child] : static_cast<DCLRadioCluster*>(tile)->byKey)
    if (!isCluster(child))
      child->callback = nullptr;
}

void radioActionText(DCLObject* tile, const wchar_t* text) {
  if (!tile || tile->kind != kRadioClusterTile)
    return;
  tile->setActionText(text);
  // Passing null also drops the child's explicit flag, so effectiveAction falls through to the
  // cluster's text.
  for (const auto& [key, child] : static_cast<DCLRadioCluster*>(tile)->byKey)
    if (!isCluster(child))
      child->setActionText(nullptr);
}

// The first characters of the value are the key, ignoring case.
bool valueSelects(const std::wstring& value, const std::wstring& key) {
  // For example, the value "Red2" selects the key "red", but "re" does not, being shorter than the
  // key.
  if (value.size() < key.size())
    return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (std::towlower(value[i]) != std::towlower(key[i]))
      return false;
  return true;
}

}  // namespace

bool DCLCluster::create(CWnd* dialog) {
  if (!layout->boxed)
    return true;
  frame = std::make_unique<DCLBox>();
  // The frame shares the cluster's layout record, so it finds the cluster's label and rectangle.
  // If its window cannot be made the frame is dropped, and the cluster still counts as created.
  frame->attachLayout(layout);
  if (frame->create(dialog))
    frame->installOps();
  else
    frame.reset();
  return true;
}

int32_t DCLCluster::installOps() {
  ops = TileOperations{};
  ops.set_tile = clusterNoEffect;
  ops.get_tile = clusterGet;
  ops.mode_tile = clusterMode;
  // The base fills only the two action operations and the dimension one, so the three set above
  // survive. The action pair is then cleared, as a plain cluster takes no action.
  DCLObject::installOps();
  ops.action_tile = nullptr;
  ops.action_tile_ex = nullptr;
  return 1;
}

void DCLCluster::addChild(DCLObject* child) { children.push_back(child); }

int32_t DCLRadioCluster::installOps() {
  // Must run first: it clears the table and the action operations that are set below.
  DCLCluster::installOps();
  ops.set_tile = radioSet;
  ops.get_tile = radioGet;
  ops.action_tile = radioCallback;
  ops.action_tile_ex = radioActionText;
  return 1;
}

void DCLRadioCluster::addChild(DCLObject* child) {
  DCLCluster::addChild(child);
  if (child->key.empty())
    return;
  // A second child with the same key replaces the first in the map, though both stay in children.
  byKey[child->key] = child;
  std::wstring value = findAttribute(L"value").value_or(L"");
  if (!valueSelects(value, child->key))
    return;
  if (child->kind == kRadioButtonTile) {
    // When several keys match the value, the last radio button added wins, so the earlier one is
    // unchecked first. The child's operations must be installed by now, or nothing gets checked.
    if (selected && selected->ops.set_tile)
      selected->ops.set_tile(selected, L"0");
    selected = child;
    if (child->ops.set_tile)
      child->ops.set_tile(child, L"1");
  } else if (child->kind == kToggleTile && child->ops.set_tile) {
    child->ops.set_tile(child, L"1");
  }
}

void DCLRadioCluster::select(DCLObject* button) {
  selected = button;
  static_cast<DCLRadioButton*>(button)->selectInGroup();
}

}  // namespace DCLNamespace
