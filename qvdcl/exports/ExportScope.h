// What every export does around its body: the resource module is the
// current resource handle for the call, on every path.
#pragma once
#include "mfc/App.h"
#include "support/ResourceModule.h"

namespace DCLNamespace {

class ExportScope {
 public:
  ExportScope() : previous_(AfxGetResourceHandle()) { AfxSetResourceHandle(resourceModule()); }
  ~ExportScope() { AfxSetResourceHandle(previous_); }
  ExportScope(const ExportScope&) = delete;
  ExportScope& operator=(const ExportScope&) = delete;

 private:
  HINSTANCE previous_;
};

}  // namespace DCLNamespace
