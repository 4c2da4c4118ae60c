// The plug-in's module-wide state: its resource module, its own instance,
// the host's product key and the one collaboration object.
#pragma once
#include <string>

#include "win/Types.h"

namespace zorcollab {

// The resource module "zorres", loaded as the plug-in is; null when it
// cannot be found.
HINSTANCE resourceModule();
// The plug-in's own module.
HINSTANCE ownInstance();
// The resource module, else the plug-in's own module: what dialogs and
// texts are taken from.
HINSTANCE resourcesOrOwn();
// The host's registry product key (below HKEY_CURRENT_USER).
const std::wstring& hostProductKey();

}  // namespace zorcollab
