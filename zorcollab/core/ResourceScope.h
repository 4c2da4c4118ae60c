// The resource scope: while it lives, the plug-in's resource module (its
// own module when "zorres" is missing) is the host's current resource
// module, so that dialogs, menus and icons are found there. The pop is tied
// to the end of the scope, whatever way the code leaves it.
#pragma once

namespace zorcollab {

class CResourceScope {
public:
  CResourceScope();
  ~CResourceScope();
  CResourceScope(const CResourceScope&) = delete;
  CResourceScope& operator=(const CResourceScope&) = delete;
};

}  // namespace zorcollab

// Pops the resource module that a resource scope pushed.
void restoreResourceHandle();
