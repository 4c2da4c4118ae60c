/*
 * Collects corners one prompt at a time and posts a face once four are in, or three and Enter.
 * execute keeps the corners in world coordinates for the face and the raw entries in UCS for the
 * next base point. A posted face cuts the corner list back to two, so the loop goes on at the
 * third prompt. Leaving before a first face is posted draws the temporary edges a second time to
 * take them off.
 */
#include "meshes/3dface/3dFaceCmd.h"

#include <cwchar>

#include "core/ResString.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Graphics.h"
#include "host/Ucs.h"
#include "oda/DbDatabase.h"
#include "oda/DbFace.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQv3dFaceCmd)

namespace {

struct CornerPrompt {
  unsigned id;
  const wchar_t* text;
  int initGet;
};

// Indexed by the number of corners already held: with 2 held, entry 2 asks for the third point.
const CornerPrompt cornerPrompts[] = {
    {1100, L"\n指定第一点或 [不可见(I)]: ", 512},
    {1101, L"\n指定第二点或 [不可见(I)]: ", 1},
    {1102, L"\n指定第三点或 [不可见(I)] <退出>: ", 0},
    {1103, L"\n指定第四点或 [不可见(I)] <创建三侧面>: ", 0},
};

OdGePoint3d toUcs(const OdGePoint3d& world) {
  qv_point from = {world.x, world.y, world.z}, to;
  qvdbWcs2Ucs(from, to, false);
  return {to[0], to[1], to[2]};
}

void drawEdge(const OdGePoint3d& a, const OdGePoint3d& b) {
  OdGePoint3d from = toUcs(a), to = toUcs(b);
  qv_point p = {from.x, from.y, from.z}, q = {to.x, to.y, to.z};
  qvedGrDraw(p, q, -1, 0);
}

}  // namespace

int CQv3dFaceCmd::execute() {
  const std::wstring keywords = loadKwResString(30056, L"Invisible _Invisible").text();
  OdArray<OdGePoint3d> typed;  // UCS, as entered
  for (;;) {
    const unsigned n = corners.size();
    const CornerPrompt& step = cornerPrompts[n];
    qvedInitGet(step.initGet, keywords.c_str());
    qv_point base = {0, 0, 0}, point;
    if (n > 0) {
      base[0] = typed.last().x;
      base[1] = typed.last().y;
      base[2] = typed.last().z;
    }
    int status = qvedGetPoint(n > 0 ? base : nullptr, loadResString(step.id, step.text).text(), point);
    if (status == RTNORM) {
      typed.append(OdGePoint3d(point[0], point[1], point[2]));
      qv_point world;
      qvdbUcs2Wcs(point, world, false);
      corners.append(OdGePoint3d(world[0], world[1], world[2]));
      if (corners.size() > 1)
        drawLastEdge();
      if (corners.size() == 4)
        makeFace();
    } else if (status == RTKWORD) {
      wchar_t answer[132] = {};
      qvedGetInput(answer, 132);
      // The flag belongs to the edge that starts at the corner about to be given. The count does
      // not change, so the same prompt comes back.
      if (wcscasecmp(answer, L"Invisible") == 0)
        edgeVisible[n] = 0;
    } else if (status == RTCAN) {
      // With three corners held, edges 0-1 and 1-2 have been drawn, so k runs over 0 and 1.
      if (faceCount == 0 && (n == 2 || n == 3))
        for (unsigned k = 0; k + 1 < n; ++k)
          drawEdge(corners[k], corners[k + 1]);
      qvedRedraw(nullptr, 1);
      return RTCAN;
    } else if (n == 3) {
      makeFace();
    } else {
      if (n == 2 && faceCount == 0)
        drawLastEdge();
      qvedRedraw(nullptr, 1);
      return status;
    }
  }
}

void CQv3dFaceCmd::drawLastEdge() {
  drawEdge(corners[corners.size() - 2], corners.last());
}

OdDbObjectId CQv3dFaceCmd::makeFace() {
  QvApDocument* document = qvDocManagerPtr()->curDocument();
  OdDbDatabase* database = document ? document->database() : nullptr;
  if (!database)
    return OdDbObjectId();
  if (corners.size() == 3) {
    // Enter at the fourth corner: a triangle whose last corner repeats the
    // third, so an invisible third edge runs on into the fourth.
    OdGePoint3d third = corners[2];
    corners.append(third);
    if (edgeVisible[2] == 0)
      edgeVisible[3] = 0;
  }
  OdDbEntity* face = new OdDbFace(corners[0], corners[1], corners[2], corners[3], edgeVisible[0], edgeVisible[1],
                                  edgeVisible[2], edgeVisible[3]);
  face->setDatabaseDefaults(database);
  OdDbObjectId id = tvutads::postToDb(face, nullptr, nullptr, true);
  if (id.isNull()) {
    // The last corner is asked again rather than a fifth one.
    corners.removeLast();
    return id;
  }
  // The next face starts from this one's last two corners.
  corners.removeAt(0);
  // After this second removal corners A B C D are down to C D; a triangle A B C leaves C C.
  corners.removeAt(0);
  ++faceCount;
  // The third edge is shared and becomes the first of the next face, and a flag set for the fourth
  // corner moves on to its second edge: {1, 1, 1, 0} becomes {1, 0, 1, 1}.
  edgeVisible = {edgeVisible[2], edgeVisible[3], 1, 1};
  return id;
}
