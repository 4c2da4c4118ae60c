// The DCL runtime's functions as the host's LISP engine binds them by name:
// dialog files, dialogs, tiles, lists and images. Results are 5100 (done)
// or -5001 (failed) unless said otherwise; texts are wide and
// zero-terminated, output buffers come with their length in characters
// and receive at most length - 1 of them and the terminator.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "qvdcl/Export.h"
#include "win/Types.h"

namespace DCLNamespace {
class DCLDialog;
class DCLObject;
}  // namespace DCLNamespace

// What LISP holds of a dialog. The record outlives its dialog (whose field
// is then null) for as long as the library is loaded.
struct DialogHandle {
  DCLNamespace::DCLDialog* dialog;
  void* environment;
  void* errorNode;
};
static_assert(sizeof(DialogHandle) == 24, "three pointer-sized fields");

// What a tile's action callback receives; valid during the call only.
struct ActionPacket {
  DialogHandle* dialog;
  DCLNamespace::DCLObject** tile;  // a cell holding the tile
  const wchar_t* value;
  int64_t clientData;
  int32_t reason;  // 1 activated, 2 lost the focus, 3 thumb dragged, 4 double click
  int32_t x;
  int32_t y;
  int32_t zero;
};
static_assert(sizeof(ActionPacket) == 48, "the packet is 48 bytes");
static_assert(offsetof(ActionPacket, clientData) == 24 && offsetof(ActionPacket, reason) == 32 &&
                  offsetof(ActionPacket, x) == 36 && offsetof(ActionPacket, y) == 40,
              "the packet's fields keep their offsets");

using ActionCallback = void (*)(ActionPacket* packet);
// Turns a slide or slide-library file name into a full path in `path`
// (2049 characters); `environment` is the value last given to set_Env.
using SlidePathResolver = void (*)(const char* fileName, char* path, void* environment);

using DclRectangles = std::map<std::wstring, RECT>;

extern "C" {
QVDCL_API int32_t lsp_dlg_load_dialog(const wchar_t* fileName, int32_t* id);
QVDCL_API int32_t lsp_dlg_unload_dialog(int32_t id);
QVDCL_API int32_t lsp_dlg_new_dialog(const wchar_t* name, int32_t id, ActionCallback defaultAction,
                                     DialogHandle** handle);
QVDCL_API int32_t lsp_dlg_new_positioned_dialog(const wchar_t* name, int32_t id, ActionCallback defaultAction,
                                                int32_t x, int32_t y, DialogHandle** handle);
QVDCL_API int32_t lsp_dlg_start_dialog(DialogHandle* handle, int32_t* status);
QVDCL_API int32_t lsp_dlg_done_dialog(DialogHandle* handle, int32_t status);
QVDCL_API int32_t lsp_dlg_done_positioned_dialog(DialogHandle* handle, int32_t* x, int32_t* y, int32_t status);
QVDCL_API int32_t lsp_dlg_term_dialog();
QVDCL_API int32_t lsp_dlg_set_default_action(DialogHandle* handle, const wchar_t* action);
QVDCL_API void* lsp_dlg_get_dlg_Env(DialogHandle* handle);
QVDCL_API void lsp_dlg_set_dlg_Env(DialogHandle* handle, void* value);
QVDCL_API void* lsp_dlg_get_dlg_ErrorNode(DialogHandle* handle);
QVDCL_API void lsp_dlg_set_dlg_ErrorNode(DialogHandle* handle, void* value);
QVDCL_API void* get_Env();
QVDCL_API void set_Env(void* value);

QVDCL_API int32_t lsp_dlg_set_tile(DialogHandle* handle, const wchar_t* key, const wchar_t* value);
QVDCL_API int32_t lsp_dlg_get_tile(DialogHandle* handle, const wchar_t* key, wchar_t* buffer, int32_t length);
QVDCL_API int32_t lsp_dlg_mode_tile(DialogHandle* handle, const wchar_t* key, int32_t mode);
QVDCL_API int32_t lsp_dlg_action_tile(DialogHandle* handle, const wchar_t* key, ActionCallback action);
QVDCL_API int32_t lsp_dlg_action_tile_ex(DialogHandle* handle, const wchar_t* key, const wchar_t* action);
QVDCL_API int32_t lsp_dlg_dimension_tile(DialogHandle* handle, const wchar_t* key, int32_t* width, int32_t* height);
QVDCL_API int32_t lsp_dlg_client_data_tile(DialogHandle* handle, const wchar_t* key, int64_t data);
QVDCL_API int32_t lsp_dlg_get_attr(DialogHandle* handle, const wchar_t* key, wchar_t* buffer, int32_t length,
                                   const wchar_t* attribute);
QVDCL_API int32_t lsp_dlg_get_attr_string(DCLNamespace::DCLObject** tile, const wchar_t* attribute, wchar_t* buffer,
                                          int32_t length);
QVDCL_API int32_t lsp_dlg_get_effective_action_string(DCLNamespace::DCLObject** tile, wchar_t* buffer,
                                                      int32_t length);

QVDCL_API int32_t lsp_dlg_start_list(DialogHandle* handle, const wchar_t* key, int32_t operation, int32_t index);
QVDCL_API int32_t lsp_dlg_add_list(const wchar_t* text);
QVDCL_API int32_t lsp_dlg_end_list();
QVDCL_API int32_t lsp_dlg_start_image(DialogHandle* handle, const wchar_t* key);
QVDCL_API int32_t lsp_dlg_vector_image(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color);
QVDCL_API int32_t lsp_dlg_fill_image(int32_t x, int32_t y, int32_t width, int32_t height, int32_t color);
QVDCL_API int32_t lsp_dlg_slide_image(int32_t x, int32_t y, int32_t width, int32_t height, const wchar_t* name);
QVDCL_API int32_t lsp_dlg_end_image();
QVDCL_API void lsp_imageButton_getFilePath(SlidePathResolver resolver);

// The rectangles of the support file's dialog "acad_icon": 0, or -1.
QVDCL_API int32_t lsp_dclExtraction(const wchar_t* name, DclRectangles* rectangles);
}
