// The host's picks of faces on a solid. Faces are picked as "#HANDLE/F3"
// (with "@x,y,z" if wanted) until Enter; picks of whole entities and of
// edges add no face. Both functions fill the solid's id and a list of
// separately allocated face ids that the caller deletes, and answer 0 when
// faces were picked, 2 on Escape and 3 when Enter came before any face.
#pragma once
#include "host/Export.h"
#include "oda/DbObjectId.h"
#include "oda/DbSubentId.h"
#include "oda/OdArray.h"

namespace qvhost {
enum FacePickResult { kFacesPicked = 0, kFacePickCancelled = 2, kNoFacePicked = 3 };
}

// The face selector of the face editing commands: the faces of the first
// solid a face is picked on; faces picked on other solids are refused with
// a note.
class QVHOST_API QvEdSolidSubentitySelector {
public:
  int selectFaces(OdDbObjectId& solidId, OdArray<OdDbSubentId*>& faces);
};

// The host's plain face pick: the solid of the first face picked, and the
// faces picked on it; the caller checks the solid.
QVHOST_API int qvedSelectFaces(OdDbObjectId& solidId, OdArray<OdDbSubentId*>& faces);
