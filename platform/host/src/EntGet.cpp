/*
 * Describes an entity as a linked list of group-coded buffers and finds groups in such a list.
 * qvdbEntGet opens the named entity for reading, ListBuilder collects the name, type, handle and
 * layer, and addTypeGroups adds the geometry of the types it knows. The finished list belongs to
 * the caller, who releases it with odutRelRb.
 */
#include "host/EntGet.h"

#include <cwchar>

#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbMLeader.h"
#include "oda/DbPoint.h"
#include "oda/RxClass.h"

namespace {

// Appends buffers to a list; a failed allocation makes the whole list
// fail.
class ListBuilder {
public:
  // Frees a list that was never taken; after take() the head is null.
  ~ListBuilder() { odutRelRb(m_head); }
  // Hands the list to the caller, or frees the partial one and returns null after a failure.
  // m_tail still points into the old list, so nothing may be added afterwards.
  resbuf* take() {
    resbuf* list = m_failed ? nullptr : m_head;
    if (m_failed)
      odutRelRb(m_head);
    m_head = nullptr;
    return list;
  }
  void name(const ads_name value) {
    if (resbuf* rb = add(-1)) {
      rb->resval.rlname[0] = value[0];
      rb->resval.rlname[1] = value[1];
    }
  }
  void text(int code, const OdString& value) {
    if (resbuf* rb = add(code)) {
      // The list outlives the opened entity, so it needs its own copy of the text.
      rb->resval.rstring = wcsdup(value.c_str());
      m_failed = m_failed || !rb->resval.rstring;
    }
  }
  void point(int code, const OdGePoint3d& value) {
    if (resbuf* rb = add(code)) {
      rb->resval.rpoint[0] = value.x;
      rb->resval.rpoint[1] = value.y;
      rb->resval.rpoint[2] = value.z;
    }
  }
  void real(int code, double value) {
    if (resbuf* rb = add(code))
      rb->resval.rreal = value;
  }
  void integer(int code, short value) {
    if (resbuf* rb = add(code))
      rb->resval.rint = value;
  }

private:
  // Null once anything has failed, and the callers then skip their value. m_tail is the address of
  // the link to fill, first m_head and then the last rbnext, so an empty list needs no special
  // case.
  resbuf* add(int code) {
    if (m_failed)
      return nullptr;
    resbuf* rb = odutNewRb(code);
    if (!rb) {
      m_failed = true;
      return nullptr;
    }
    *m_tail = rb;
    m_tail = &rb->rbnext;
    return rb;
  }

  resbuf* m_head = nullptr;
  resbuf** m_tail = &m_head;
  bool m_failed = false;
};

// An entity of another type adds nothing here and is described by its common groups alone.
void addTypeGroups(ListBuilder& list, const OdDbEntity* entity) {
  if (auto* line = OdDbLine::cast(entity).get()) {
    list.point(10, line->startPoint());
    list.point(11, line->endPoint());
  } else if (auto* arc = OdDbArc::cast(entity).get()) {
    list.point(10, arc->center());
    list.real(40, arc->radius());
    list.real(50, arc->startAngle());
    list.real(51, arc->endAngle());
  } else if (auto* circle = OdDbCircle::cast(entity).get()) {
    list.point(10, circle->center());
    list.real(40, circle->radius());
  } else if (auto* dot = OdDbPoint::cast(entity).get()) {
    list.point(10, dot->position());
  } else if (auto* mleader = OdDbMLeader::cast(entity).get()) {
    list.point(10, mleader->contentBasePoint());
    list.point(110, mleader->plane().pointOnPlane());
    list.integer(296, mleader->contentType() == OdDbMLeaderStyle::kBlockContent ? 1 : 0);
  }
}

}  // namespace

resbuf* qvdbEntGet(const ads_name entity) {
  OdDbObjectId id;
  OdDbEntity* opened = nullptr;
  if (!entity || oddbGetObjectId(id, entity) != eOk || oddbOpenObjectAs(opened, id, OdDb::kForRead) != eOk)
    return nullptr;
  ListBuilder list;
  wchar_t handle[32];
  id.getHandle().getIntoAsciiBuffer(handle, 32);
  list.name(entity);
  list.text(0, opened->isA()->dxfName());
  list.text(5, handle);
  list.text(8, opened->layer());
  addTypeGroups(list, opened);
  opened->close();
  return list.take();
}

// Returns the first match, or null. For a repeated code, search again from the match's rbnext.
const resbuf* qvhostFindGroup(const resbuf* list, int code) {
  for (; list; list = list->rbnext)
    if (list->restype == code)
      return list;
  return nullptr;
}
