// The exports of the list and image protocols: one current list tile and
// one current image tile at a time.
#include "dialog/DCLDialog.h"
#include "dialog/DCLManager.h"
#include "exports/ExportScope.h"

using namespace DCLNamespace;

namespace {

DCLManager* manager() { return DCLManager::instance(); }

// Null when no image is started, or after forget has dropped a tile whose dialog went away.
DCLObject* currentImage() { return manager() ? manager()->currentImage : nullptr; }

}  // namespace

// Makes the tile current for the add and end calls that follow. A key that finds no list tile
// leaves the earlier current list in place.
int32_t lsp_dlg_start_list(DialogHandle* handle, const wchar_t* key, int32_t operation, int32_t index) {
  ExportScope scope;
  if (!manager() || !handle || !handle->dialog || !key)
    return kFailed;
  DCLObject* tile = handle->dialog->tileByKey(key);
  if (!tile || !tile->ops.start_list)
    return kFailed;
  // Set before the operation runs, so the tile stays current even if the operation reports
  // failure. Starting another list simply replaces it, without calling end_list on the first.
  manager()->currentList = tile;
  return tile->ops.start_list(tile, operation, index);
}

int32_t lsp_dlg_add_list(const wchar_t* text) {
  ExportScope scope;
  DCLObject* tile = manager() ? manager()->currentList : nullptr;
  if (!tile || !text || !tile->ops.add_list)
    return kFailed;
  return tile->ops.add_list(tile, text);
}

int32_t lsp_dlg_end_list() {
  ExportScope scope;
  DCLObject* tile = manager() ? manager()->currentList : nullptr;
  if (!tile)
    return kFailed;
  // Cleared before the tile's operation is called, so the list is over whatever that returns, and
  // a second end call fails.
  manager()->currentList = nullptr;
  return tile->ops.end_list ? tile->ops.end_list(tile) : kFailed;
}

int32_t lsp_dlg_start_image(DialogHandle* handle, const wchar_t* key) {
  ExportScope scope;
  if (!manager())
    return kFailed;
  DCLObject* tile = handle && handle->dialog && key ? handle->dialog->tileByKey(key) : nullptr;
  bool image = tile && (tile->kind == kImageTile || tile->kind == kImageButtonTile);
  // Unlike a list, a failed start clears the current image. Later drawing calls then fail instead
  // of drawing on the tile used before.
  manager()->currentImage = image ? tile : nullptr;
  return image ? kDone : kFailed;
}

// The drawing calls carry no handle or key: they act on the tile chosen by lsp_dlg_start_image and
// fail when there is none or it lacks the operation.
int32_t lsp_dlg_vector_image(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color) {
  ExportScope scope;
  DCLObject* tile = currentImage();
  if (!tile || !tile->ops.vector_image)
    return kFailed;
  return tile->ops.vector_image(tile, x1, y1, x2, y2, color);
}

int32_t lsp_dlg_fill_image(int32_t x, int32_t y, int32_t width, int32_t height, int32_t color) {
  ExportScope scope;
  DCLObject* tile = currentImage();
  if (!tile || !tile->ops.fill_image)
    return kFailed;
  return tile->ops.fill_image(tile, x, y, width, height, color);
}

int32_t lsp_dlg_slide_image(int32_t x, int32_t y, int32_t width, int32_t height, const wchar_t* name) {
  ExportScope scope;
  DCLObject* tile = currentImage();
  if (!tile || !name || !tile->ops.slide_image)
    return kFailed;
  return tile->ops.slide_image(tile, x, y, width, height, name);
}

int32_t lsp_dlg_end_image() {
  ExportScope scope;
  DCLObject* tile = currentImage();
  if (!tile)
    return kFailed;
  if (tile->owner && tile->owner->m_hWnd) {
    // UpdateWindow paints the invalidated tile immediately rather than when the message queue next
    // runs dry.
    tile->owner->Invalidate(true);
    tile->owner->UpdateWindow();
  }
  manager()->currentImage = nullptr;
  return kDone;
}

void lsp_imageButton_getFilePath(SlidePathResolver resolver) {
  ExportScope scope;
  // Without a current image the resolver is dropped silently, as there is no result to report it.
  if (DCLObject* tile = currentImage())
    tile->setSlideResolver(resolver);
}
