/*
 * Opens the block the starter made under this process's id and converts straight into it, so the
 * results need no sending back.
 */
#include "ConvertApp.h"

#include "win/FileMapping.h"
#include "win/Process.h"
#include "zor/global.h"

bool CConvertApp::run() {
  if (!gGlobalInit(nullptr, L""))
    return false;
  std::wstring name = convertMappingName(GetCurrentProcessId());
  HANDLE mapping = name.empty() ? nullptr : OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ConvertMapping)) : nullptr;
  if (view)
    convertDrawing(*static_cast<ConvertMapping*>(view));
  if (view)
    UnmapViewOfFile(view);
  if (mapping)
    CloseHandle(mapping);
  // Reached with or without a block, once view and handle are released.
  gGlobalCleanup();
  return view != nullptr;
}
