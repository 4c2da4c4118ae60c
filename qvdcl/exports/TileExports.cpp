// The exports on tiles, reached by dialog handle and key or by tile handle.
#include "dialog/DCLDialog.h"
#include "dialog/DCLManager.h"
#include "exports/ExportScope.h"

using namespace DCLNamespace;

namespace {

// The tile of the key in the handle's dialog, or null.
DCLObject* tileOf(DialogHandle* handle, const wchar_t* key) {
  // These tests cover the handle, dialog and key for the exports below, which only need to check
  // for a null tile. A handle whose dialog was destroyed ends here too.
  if (!DCLManager::instance() || !handle || !handle->dialog || !key)
    return nullptr;
  return handle->dialog->tileByKey(key);
}

// The tile handle is the address of a slot holding the tile, so both a null address and an empty
// slot give null.
DCLObject* tileOf(DCLObject** cell) { return DCLManager::instance() && cell ? *cell : nullptr; }

// At most length - 1 characters and the terminator.
int32_t copyOut(const std::wstring& text, wchar_t* buffer, int32_t length) {
  if (!buffer || length <= 0)
    return kFailed;
  // Text that is too long is cut and still reported as done: "hello" with length 4 becomes "hel"
  // plus the terminator, and length 1 gives just the terminator.
  size_t count = std::min(text.size(), static_cast<size_t>(length - 1));
  text.copy(buffer, count);
  buffer[count] = L'\0';
  return kDone;
}

int32_t copyAttribute(DCLObject* tile, const wchar_t* attribute, wchar_t* buffer, int32_t length) {
  if (!tile || !attribute || !buffer || length <= 0)
    return kFailed;
  // An attribute that is not found is a failure and leaves the buffer unchanged, while an empty
  // value succeeds and writes an empty string.
  std::optional<std::wstring> value = tile->findAttribute(attribute);
  return value ? copyOut(*value, buffer, length) : kFailed;
}

}  // namespace

// The tile's ops table decides what it supports: a null entry makes the call fail. The other
// exports that go through ops follow the same pattern.
int32_t lsp_dlg_set_tile(DialogHandle* handle, const wchar_t* key, const wchar_t* value) {
  ExportScope scope;
  DCLObject* tile = tileOf(handle, key);
  if (!tile || !value || !tile->ops.set_tile)
    return kFailed;
  return tile->ops.set_tile(tile, value);
}

int32_t lsp_dlg_get_tile(DialogHandle* handle, const wchar_t* key, wchar_t* buffer, int32_t length) {
  ExportScope scope;
  DCLObject* tile = tileOf(handle, key);
  if (!tile || !buffer || length <= 0 || !tile->ops.get_tile)
    return kFailed;
  std::wstring value;
  int32_t result = tile->ops.get_tile(tile, value);
  // The buffer is written only when the tile reports success, so on failure it keeps its old
  // content.
  if (result == kDone)
    copyOut(value, buffer, length);
  return result;
}

int32_t lsp_dlg_mode_tile(DialogHandle* handle, const wchar_t* key, int32_t mode) {
  ExportScope scope;
  DCLObject* tile = tileOf(handle, key);
  if (!tile || !tile->ops.mode_tile)
    return kFailed;
  return tile->ops.mode_tile(tile, mode);
}

int32_t lsp_dlg_action_tile(DialogHandle* handle, const wchar_t* key, ActionCallback action) {
  ExportScope scope;
  DCLObject* tile = tileOf(handle, key);
  if (!tile || !tile->ops.action_tile)
    return kFailed;
  // The operation gives no result here, so reaching it counts as success. The same holds for the
  // text form below.
  tile->ops.action_tile(tile, action);
  return kDone;
}

int32_t lsp_dlg_action_tile_ex(DialogHandle* handle, const wchar_t* key, const wchar_t* action) {
  ExportScope scope;
  DCLObject* tile = tileOf(handle, key);
  if (!tile || !tile->ops.action_tile_ex)
    return kFailed;
  tile->ops.action_tile_ex(tile, action);
  return kDone;
}

// Both outputs are required, even if the caller wants just one of them.
int32_t lsp_dlg_dimension_tile(DialogHandle* handle, const wchar_t* key, int32_t* width, int32_t* height) {
  ExportScope scope;
  DCLObject* tile = tileOf(handle, key);
  if (!tile || !width || !height || !tile->ops.dimension_tile)
    return kFailed;
  return tile->ops.dimension_tile(tile, width, height);
}

int32_t lsp_dlg_client_data_tile(DialogHandle* handle, const wchar_t* key, int64_t data) {
  ExportScope scope;
  DCLObject* tile = tileOf(handle, key);
  if (!tile)
    return kFailed;
  // Stored directly on the tile, so it works for every kind of tile, whatever its ops table holds.
  // The value is not interpreted here.
  tile->clientData = data;
  return kDone;
}

int32_t lsp_dlg_get_attr(DialogHandle* handle, const wchar_t* key, wchar_t* buffer, int32_t length,
                         const wchar_t* attribute) {
  ExportScope scope;
  return copyAttribute(tileOf(handle, key), attribute, buffer, length);
}

int32_t lsp_dlg_get_attr_string(DCLObject** cell, const wchar_t* attribute, wchar_t* buffer, int32_t length) {
  ExportScope scope;
  return copyAttribute(tileOf(cell), attribute, buffer, length);
}

int32_t lsp_dlg_get_effective_action_string(DCLObject** cell, wchar_t* buffer, int32_t length) {
  ExportScope scope;
  DCLObject* tile = tileOf(cell);
  if (!tile)
    return kFailed;
  // The buffer and length are checked by copyOut, so a bad buffer fails there.
  return copyOut(tile->effectiveAction(), buffer, length);
}
