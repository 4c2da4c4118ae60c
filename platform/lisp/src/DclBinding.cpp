/*
 * Loads the DCL runtime library and looks up a fixed list of its exports by name, keeping either
 * the whole set or nothing.
 */
#include "lisp/DclBinding.h"

const std::vector<std::string>& QvLispDclBinding::names() {
  static const std::vector<std::string> all = {
      "lsp_dlg_load_dialog", "lsp_dlg_unload_dialog", "lsp_dlg_new_dialog", "lsp_dlg_new_positioned_dialog",
      "lsp_dlg_start_dialog", "lsp_dlg_done_dialog", "lsp_dlg_done_positioned_dialog", "lsp_dlg_term_dialog",
      "lsp_dlg_set_default_action", "lsp_dlg_get_dlg_Env", "lsp_dlg_set_dlg_Env", "lsp_dlg_get_dlg_ErrorNode",
      "lsp_dlg_set_dlg_ErrorNode", "get_Env", "set_Env", "lsp_dlg_set_tile", "lsp_dlg_get_tile",
      "lsp_dlg_mode_tile", "lsp_dlg_action_tile", "lsp_dlg_action_tile_ex", "lsp_dlg_dimension_tile",
      "lsp_dlg_client_data_tile", "lsp_dlg_get_attr", "lsp_dlg_get_attr_string",
      "lsp_dlg_get_effective_action_string", "lsp_dlg_start_list", "lsp_dlg_add_list", "lsp_dlg_end_list",
      "lsp_dlg_start_image", "lsp_dlg_vector_image", "lsp_dlg_fill_image", "lsp_dlg_slide_image",
      "lsp_dlg_end_image", "lsp_imageButton_getFilePath", "lsp_dclExtraction",
  };
  return all;
}

bool QvLispDclBinding::load(const wchar_t* library) {
  // Lets go of an earlier library first, so a second load neither leaks it nor mixes addresses of
  // the two.
  unload();
  m_module = LoadLibraryW(library);
  if (!m_module)
    return false;
  for (const std::string& name : names()) {
    FARPROC function = GetProcAddress(m_module, name.c_str());
    // One missing export fails the whole load, so no caller meets a half-filled table.
    if (!function) {
      unload();
      return false;
    }
    m_functions[name] = function;
  }
  return true;
}

void QvLispDclBinding::unload() {
  // The addresses point into the library, so they go before it does.
  m_functions.clear();
  if (m_module)
    FreeLibrary(m_module);
  m_module = nullptr;
}
