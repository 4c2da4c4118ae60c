// The host's dimension-association service "CTvDimAssoc": commands that
// add arrowhead points to a multileader hand it the associated points they
// know, and it keeps the associations in step. Here it records what it is
// handed.
#pragma once
#include <cstddef>
#include <vector>

#include "host/Services.h"
#include "oda/DbSubentId.h"
#include "oda/GePoint3d.h"

// One associated point, as the service reads it: the member order and the
// member types are fixed.
struct SDimAssocPointRef {
  int osnapType = 0;
  OdDbFullSubentPath mainEntity;
  OdDbFullSubentPath intersectEntity;
  OdDbFullSubentPathArray extraMain;
  OdDbFullSubentPathArray extraIntersect;
  int pointIndex = 0;
  double nearParameter = 0.0;
  OdGePoint3d lastPoint;
  int assocFlag = 0;
};
static_assert(offsetof(SDimAssocPointRef, osnapType) == 0, "the service reads the osnap type first");
static_assert(offsetof(SDimAssocPointRef, mainEntity) < offsetof(SDimAssocPointRef, intersectEntity) &&
                  offsetof(SDimAssocPointRef, intersectEntity) < offsetof(SDimAssocPointRef, extraMain) &&
                  offsetof(SDimAssocPointRef, extraMain) < offsetof(SDimAssocPointRef, extraIntersect) &&
                  offsetof(SDimAssocPointRef, extraIntersect) < offsetof(SDimAssocPointRef, pointIndex) &&
                  offsetof(SDimAssocPointRef, pointIndex) < offsetof(SDimAssocPointRef, nearParameter) &&
                  offsetof(SDimAssocPointRef, nearParameter) < offsetof(SDimAssocPointRef, lastPoint) &&
                  offsetof(SDimAssocPointRef, lastPoint) < offsetof(SDimAssocPointRef, assocFlag),
              "the service reads the members in this order");
typedef std::vector<SDimAssocPointRef> SDimAssocPointRefArray;

class QVHOST_API CTvDimAssoc : public CTvService {
public:
  // After an arrowhead point of a leader line was placed: the records, the
  // line's index, the line's bit and the kind of change.
  virtual void recordPoints(SDimAssocPointRefArray& records, int lineIndex, int bit, int kind);
  // Once a leader is finished: ties the records to the multileader.
  virtual void attachPoints(const OdDbObjectId& entity, int kind, SDimAssocPointRefArray& records, bool erase);

  struct Call {
    int operation;  // 1 record, 2 attach
    OdDbObjectId entity;
    int lineIndex, bit, kind;
    size_t records;
    bool erase;
  };
  std::vector<Call> calls;
};
