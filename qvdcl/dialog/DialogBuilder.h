// Builds a dialog from its definition: the layout, the window on the empty
// template, one tile object per tile in creation order, and the tables.
#pragma once
#include <memory>
#include <string>

#include "loader/TileDefinition.h"
#include "qvdcl/Dcl.h"

class CWnd;

namespace DCLNamespace {

class DCLDialog;

// Null when the window cannot be made (the parent is enabled again).
DCLDialog* buildDialog(const TileDefinition& definition, std::shared_ptr<const TileDefTable> file,
                       const std::wstring& name, CWnd* parent, ActionCallback defaultAction, DialogHandle* handle);

}  // namespace DCLNamespace
