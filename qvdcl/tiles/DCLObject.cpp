/*
 * Holds the behaviour common to tiles: attribute lookup, the choice of action text and callback,
 * and the way an event reaches the host. fireAction builds a packet, runAction picks the callback
 * by walking from the tile to its cluster and dialog, and callHost makes the call and then runs
 * the deferred notifiers. Ending the dialog is a separate step that callers take after the action.
 * The callback depth, the control id counter and the notifier list are shared by all dialogs.
 */
#include "tiles/DCLObject.h"

#include <algorithm>

#include "dialog/DCLDialog.h"
#include "dialog/DCLManager.h"
#include "support/CodePageText.h"

namespace DCLNamespace {

int32_t callbackDepth = 0;
int32_t nextControlId = 100;

namespace {

std::vector<void (*)()>& deferredNotifiers() {
  static std::vector<void (*)()> notifiers;
  return notifiers;
}

void storeCallback(DCLObject* tile, ActionCallback callback) { tile->callback = callback; }
void storeActionText(DCLObject* tile, const wchar_t* text) { tile->setActionText(text); }

int32_t dimensions(DCLObject* tile, int32_t* width, int32_t* height) {
  if (!tile || !tile->layout)
    return kFailed;
  if (width)
    *width = tile->layout->width;
  if (height)
    *height = tile->layout->height;
  return kDone;
}

}  // namespace

void addDeferredNotifier(void (*notifier)()) {
  auto& notifiers = deferredNotifiers();
  if (std::find(notifiers.begin(), notifiers.end(), notifier) == notifiers.end())
    notifiers.push_back(notifier);
}

void runDeferredNotifiers() {
  // Walks a copy, because a notifier may run an action or register another notifier, which would
  // invalidate iterators into the live list.
  for (void (*notifier)() : std::vector<void (*)()>(deferredNotifiers()))
    notifier();
}

int32_t takeControlId() { return nextControlId++; }

void callHost(ActionCallback callback, ActionPacket* packet) {
  ++callbackDepth;
  callback(packet);
  // Lowered before the notifiers run, so after an outermost callback they see depth 0. After a
  // nested one the outer callback is still counted.
  --callbackDepth;
  runDeferredNotifiers();
}

int32_t DCLObject::installOps() {
  ops.action_tile = storeCallback;
  ops.action_tile_ex = storeActionText;
  ops.dimension_tile = dimensions;
  return 1;
}

bool DCLObject::attachLayout(LayoutRecord* record) {
  layout = record;
  std::optional<std::wstring> found = findAttribute(L"key");
  if (found)
    key = *found;
  return found.has_value();
}

void DCLObject::setActionText(const wchar_t* text) {
  // Empty text and null differ: empty text is still explicit and stops the fallbacks in
  // effectiveAction, while null lets them apply again.
  explicitAction = text != nullptr;
  action = text ? text : L"";
}

const std::wstring& DCLObject::effectiveAction() {
  if (explicitAction || !parent)
    return action;
  // Only the direct parent counts as radio cluster, whereas the dialog is searched for through the
  // whole chain.
  if (parent->kind == kRadioClusterTile && parent->explicitAction)
    return parent->action;
  for (DCLObject* above = parent; above; above = above->parent)
    if (above->kind == kDialogTile && above->explicitAction)
      return above->action;
  // Storing the attribute marks it explicit, so an action text given to the cluster or dialog
  // later no longer reaches this tile unless its own text is cleared.
  action = findAttribute(L"action").value_or(L"");
  explicitAction = true;
  return action;
}

int32_t DCLObject::runAction(ActionPacket* packet) {
  ActionCallback chosen = callback;
  if (!chosen && parentIs(kRadioClusterTile))
    chosen = parent->callback;
  if (chosen) {
    callHost(chosen, packet);
    return 0;
  }
  for (DCLObject* above = parent; above; above = above->parent)
    if (above->kind == kDialogTile)
      return above->runAction(packet);
  return 0;
}

std::optional<std::wstring> DCLObject::findAttribute(const std::wstring& name) const {
  if (!layout || !layout->definition)
    return std::nullopt;
  const std::wstring* value = lastAttribute(*layout->definition, name);
  if (!value)
    return std::nullopt;
  return toWide(toNarrow(*value));
}

bool DCLObject::attributeIs(const std::wstring& name, const wchar_t* value) const {
  std::optional<std::wstring> found = findAttribute(name);
  return found && *found == value;
}

bool DCLObject::attributeAbsentOrTrue(const std::wstring& name) const {
  std::optional<std::wstring> found = findAttribute(name);
  return !found || *found == L"true";
}

std::wstring DCLObject::labelWithMnemonic() const {
  std::wstring label = findAttribute(L"label").value_or(L"");
  std::optional<std::wstring> mnemonic = findAttribute(L"mnemonic");
  if (!mnemonic || mnemonic->empty())
    return label;
  // Only the mnemonic's first character is used, and case matters. "Cancel" with "C" becomes
  // "&Cancel"; "E&xit" with "x" is found at 2 after an "&" and stays as it is.
  size_t at = label.find((*mnemonic)[0]);
  if (at != std::wstring::npos && (at == 0 || label[at - 1] != L'&'))
    label.insert(at, 1, L'&');
  return label;
}

DCLDialog* DCLObject::dialog() {
  for (DCLObject* tile = this; tile; tile = tile->parent)
    if (tile->kind == kDialogTile)
      return static_cast<DCLDialog*>(tile);
  return nullptr;
}

bool DCLObject::reportsKeyToCluster() const {
  return parentIs(kRadioClusterTile) && parent->hasCallback() && !hasCallback();
}

void fireAction(DCLObject& tile, int32_t reason, const std::wstring& value, const POINT* at,
                const int64_t* clientData) {
  // The packet points to this cell, which holds the tile's address, and to the caller's value
  // text. Both pointers are good only until the call returns, so a callback must copy what it
  // wants to keep.
  auto cell = std::make_unique<DCLObject*>(&tile);
  ActionPacket packet{};
  packet.tile = cell.get();
  packet.clientData = clientData ? *clientData : tile.clientData;
  // A given point wins; a tile without a layout reports 0.
  packet.x = at ? at->x : tile.layout ? tile.layout->x : 0;
  packet.y = at ? at->y : tile.layout ? tile.layout->y : 0;
  DCLDialog* dialog = tile.dialog();
  packet.dialog = dialog ? dialog->handle : nullptr;
  packet.reason = reason;
  packet.value = value.c_str();
  tile.runAction(&packet);
}

bool doneIfRunning(DCLObject& tile, int32_t status) {
  DCLDialog* dialog = tile.dialog();
  if (!dialog || !dialog->isRunning() || !DCLManager::instance())
    return false;
  DCLManager::instance()->doneDialog(dialog->handle, status);
  return true;
}

void defaultCancelCheck(DCLObject& tile) {
  DCLDialog* dialog = tile.dialog();
  if (!dialog || !dialog->isRunning())
    return;
  // Cancel is tested first, so a tile that is both cancel and default ends the dialog with 0.
  if (tile.attributeIs(L"is_cancel", L"true"))
    doneIfRunning(tile, 0);
  else if (tile.attributeIs(L"is_default", L"true") && tile.effectiveAction().empty())
    doneIfRunning(tile, 1);
}

}  // namespace DCLNamespace
