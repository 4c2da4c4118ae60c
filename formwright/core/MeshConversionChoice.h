// The question the solid-editing, slicing and interference commands ask
// when subdivision meshes are in their selection: leave them out, or convert them into smooth or
// faceted solids (closed meshes) and surfaces (open ones) and go on.
#pragma once
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"

// True at once for no meshes. Otherwise asks, naming the running command;
// false when the dialog is closed without a choice. On conversion every
// mesh that converts is replaced in the drawing by its solid or surface
// (which takes the mesh's properties) and the new id is appended to
// solids or surfaces; a mesh that fails to convert stays as it is.
bool convertMeshSelection(const OdDbObjectIdArray& meshes, OdDbObjectIdArray& solids,
                                 OdDbObjectIdArray& surfaces);
