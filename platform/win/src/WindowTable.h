// The process-wide table behind window handles.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "win/Types.h"

namespace qvwin {

struct WindowEntry {
  std::wstring className;
  std::wstring text;
  HWND parent;
};

struct WindowTable {
  std::mutex lock;
  std::map<HWND, std::unique_ptr<WindowEntry>> windows;
};

WindowTable& windowTable();

}  // namespace qvwin
