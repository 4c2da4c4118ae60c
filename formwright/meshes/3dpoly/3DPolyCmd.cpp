/*
 * Posts an empty 3D polyline before the first prompt and then changes it in the drawing as input
 * comes. The list of entered points follows the vertices in UCS, and its size picks the prompt and
 * the keywords. New points, Undo and Close go through changePolyline or removeLastVertex, which
 * open the polyline by id for one change and close it again. The line weight is kLnWt000 during
 * input and is put back after the loop.
 */
#include "meshes/3dpoly/3DPolyCmd.h"

#include <cwchar>
#include <memory>

#include "core/InputFunctions.h"
#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbDatabase.h"
#include "oda/DbSymbolTable.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQv3DPolyCmd)

namespace {

OdDbDatabase* currentDatabase() {
  QvApDocument* document = qvDocManagerPtr()->curDocument();
  return document ? document->database() : nullptr;
}

// The current layer unlocked for the life of the object.
class LayerUnlocked {
public:
  LayerUnlocked() { setCurrentLayerLocked(false, m_wasLocked); }
  // The first argument is passed by value, so the old state survives when the same member is
  // overwritten through the second. For a layer that was locked, lock is true while the layer
  // reads unlocked, and it gets locked again.
  ~LayerUnlocked() { setCurrentLayerLocked(m_wasLocked, m_wasLocked); }
  LayerUnlocked(const LayerUnlocked&) = delete;
  LayerUnlocked& operator=(const LayerUnlocked&) = delete;

private:
  bool m_wasLocked = false;
};

bool isLive(const OdDbObjectId& id) {
  return !id.isNull() && !id.isErased();
}

OdGePoint3d pointOf(const qv_point p) {
  return {p[0], p[1], p[2]};
}

OdGePoint3d toWorld(const OdGePoint3d& ucs) {
  qv_point from = {ucs.x, ucs.y, ucs.z}, to;
  qvdbUcs2Wcs(from, to, false);
  return pointOf(to);
}

// Opens the polyline for write with the current layer unlocked and runs
// change on it; the result of change, or false when it can't be opened.
template <class Change>
bool changePolyline(const OdDbObjectId& id, Change change) {
  if (!isLive(id))
    return false;
  // Declared before the open, so the layer is locked again only after the polyline has been
  // closed, and also when the open fails.
  LayerUnlocked unlocked;
  OdDb3dPolyline* polyline = nullptr;
  if (openObjectAs(polyline, id, OdDb::kForWrite) != eOk)
    return false;
  bool done = change(*polyline);
  polyline->close();
  return done;
}

}  // namespace

void setCurrentLayerLocked(bool lock, bool& wasLocked) {
  OdDbDatabase* database = currentDatabase();
  OdDbLayerTableRecord* layer = nullptr;
  if (!database || openObjectAs(layer, database->getCLAYER(), OdDb::kForWrite) != eOk)
    return;
  wasLocked = layer->isLocked();
  if (wasLocked != lock)
    layer->setIsLocked(lock);
  layer->close();
}

void removeLastVertex(const OdDbObjectId& polylineId) {
  if (!isLive(polylineId))
    return;
  LayerUnlocked unlocked;
  OdDb3dPolyline* polyline = nullptr;
  if (openObjectAs(polyline, polylineId, OdDb::kForWrite) != eOk)
    return;
  // Vertices erased by an earlier Undo are passed over: with A B C and C already erased, B is the
  // one to go.
  OdDbObjectId last;
  for (const OdDbObjectId& id : polyline->vertexIds())
    if (!id.isErased())
      last = id;
  OdDbObject* vertex = nullptr;
  if (!last.isNull() && oddbOpenObject(vertex, last, OdDb::kForWrite) == eOk) {
    vertex->erase();
    vertex->close();
  }
  polyline->close();
}

int CQv3DPolyCmd::execute() {
  const std::wstring startPrompt = loadResString(1400, L"\n指定多段线的起点: ").text();
  const std::wstring undoPrompt = loadResString(1401, L"\n指定直线的端点或 [放弃(U)]: ").text();
  const std::wstring closePrompt = loadResString(1402, L"\n指定直线的端点或 [闭合(C)/放弃(U)]: ").text();
  OdArray<OdGePoint3d> points;  // UCS, as entered

  OdGePoint3d lastPoint;
  OdGeVector3d lastDirection;
  int lastType = 0;
  // Kept so that a cancel after the first point can put back what that point replaced.
  const bool remembered = getLastEntityPoint(lastPoint, lastDirection, lastType) == RTNORM;

  OdDbObjectId polylineId;
  if (OdDbDatabase* database = currentDatabase()) {
    auto* polyline = new OdDb3dPolyline;
    polyline->setDatabaseDefaults(database);
    savedLineWeight = polyline->lineWeight();
    polyline->setLineWeight(OdDb::kLnWt000);
    OdDbEntity* posted = polyline;
    LayerUnlocked unlocked;
    polylineId = tvutads::postToDb(posted, nullptr, nullptr, true);
  }

  for (bool done = false; !done;) {
    const unsigned n = points.size();
    // Close needs three points. With one or two only Undo is offered, so a keyword other than Undo
    // further down means Close.
    const std::wstring keywords = n == 0   ? std::wstring()
                                  : n < 3 ? loadKwResString(35042, L"Undo _Undo").text()
                                          : loadKwResString(35096, L"Close Undo _Close Undo").text();
    qvedInitGet(n == 0 ? 512 : 0, keywords.empty() ? nullptr : keywords.c_str());
    const std::wstring& prompt = n == 0 ? startPrompt : n < 3 ? undoPrompt : closePrompt;
    qv_point base = {0, 0, 0}, point;
    if (n > 0) {
      base[0] = points.last().x;
      base[1] = points.last().y;
      base[2] = points.last().z;
    }
    int status = qvedGetPoint(n > 0 ? base : nullptr, prompt.c_str(), point);
    if (status == RTNORM) {
      const OdGePoint3d world = toWorld(pointOf(point));
      bool accepted = changePolyline(polylineId, [&](OdDb3dPolyline& polyline) {
        OdDbObjectId vertexId;
        auto* vertex = new OdDb3dPolylineVertex(world);
        // A vertex that was not taken still belongs to this code and is deleted; one that was
        // taken is closed instead.
        if (polyline.appendVertex(vertexId, vertex) != eOk) {
          delete vertex;
          return false;
        }
        vertex->close();
        return true;
      });
      // A refused point must not reach the list, where it would shift the prompts and the Undo
      // count.
      if (!accepted)
        continue;
      points.append(pointOf(point));
      // The first point has no segment, so the remembered direction is passed on. Later points
      // store the world vector from the point before: (1, 1, 0) to (4, 5, 0) gives (3, 4, 0).
      if (points.size() == 1)
        setLastEntityPoint(world, lastDirection, lastType);
      else
        setLastEntityPoint(world, world - toWorld(points[points.size() - 2]), 0);
    } else if (status == RTKWORD) {
      wchar_t answer[132] = {};
      qvedGetInput(answer, 132);
      if (wcscasecmp(answer, L"Undo") == 0) {
        if (n > 1) {
          // Removed first, so that points.last() below is the point to go on from. The start point
          // itself stays: with one point left only the message appears.
          points.removeLast();
          removeLastVertex(polylineId);
          tvutads::setVar(L"lastpoint", points.last());
        } else {
          printMessage(1403, L"\n已放弃所有线段。");
          acedTerminalLsp(0);
        }
      } else {
        changePolyline(polylineId, [](OdDb3dPolyline& polyline) {
          polyline.makeClosed();
          return true;
        });
        done = true;
      }
    } else if (status == RTCAN) {
      if (n == 1 && remembered)
        setLastEntityPoint(lastPoint, lastDirection, lastType);
      // With fewer than two points there is no segment to keep, so the polyline goes too; from two
      // on, a cancel keeps what has been drawn.
      if (n <= 1 && isLive(polylineId)) {
        LayerUnlocked unlocked;
        OdDbObject* polyline = nullptr;
        if (oddbOpenObject(polyline, polylineId, OdDb::kForWrite) == eOk) {
          polyline->erase();
          polyline->close();
        }
      }
      done = true;
    } else if (n == 0) {
      printMessage(1404, L"\n点无效。");
      acedTerminalLsp(0);
    } else {
      done = true;
    }
  }
  // A polyline erased by the cancel above fails the isLive check, so this call then does nothing.
  changePolyline(polylineId, [&](OdDb3dPolyline& polyline) {
    polyline.setLineWeight(savedLineWeight);
    return true;
  });
  return RTNORM;
}
