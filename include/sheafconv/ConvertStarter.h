// Converts one drawing file into a DWX drawing in a converter process of
// its own, which is started suspended and handed the shared block.
#pragma once
#include <string>

#include "sheafconv/ConvertMapping.h"

struct ConvertRequest {
  std::wstring source;
  std::wstring targetFolder;
  std::wstring targetName;
};

struct ConvertOutcome {
  // kConvertNotDone when the converter could not start, could not be handed
  // the block, ended without converting or ended abnormally.
  int32_t status = kConvertNotDone;
  bool hasReference = false;
};

// converter: the program to run; empty for "sheafconv.exe" of this
// program's folder. Waits for the converter without a time limit.
ConvertOutcome runConverter(const ConvertRequest& request, const std::wstring& converter = std::wstring());
