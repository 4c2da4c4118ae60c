// Selection filters: a module's reactor that sees every addition to a
// selection on the command line and may change what is added.
#pragma once
#include "host/ResBuf.h"
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"

class QVHOST_API QvEdInputContextReactor {
public:
  virtual ~QvEdInputContextReactor() = default;
};

// What the selection offers a filter for the objects about to be added.
class QVHOST_API QvEdSelectionSetService {
public:
  virtual ~QvEdSelectionSetService() = default;
  // The pick description of the index-th object being added, as a new
  // chain that the caller releases with odutRelRb:
  //   RTSHORT how it was selected (1 a pick, 3 a window)
  //   RTENAME the object being added
  //   RTENAME the entity picked in it (the object itself unless nested)
  //   RTLONG the graphics marker (0)
  // then for a pick RT3DPOINT the pick point (world), and for a pick
  // inside block references RTSHORT the depth and four RT3DPOINT: the
  // picked entity's X, Y and Z axes and origin as placed in the world;
  // for a window its two RT3DPOINT corners. RTERROR outside.
  virtual int ssNameX(int index, resbuf*& description) = 0;
  // Adds the object named by the list (RTLB, RTSHORT, RTENAME, RTLONG,
  // RTLE) to the selection; RTERROR when it names no object.
  virtual int add(const resbuf* list) = 0;
  // Keeps the objects being added at these indices out of the selection.
  virtual int remove(const OdArray<int>& indices) = 0;
};

class QVHOST_API QvEdSSGetFilter : public QvEdInputContextReactor {
public:
  // Objects are about to be added to the selection, which holds
  // selectionSet so far.
  virtual void ssgetAddFilter(int ssgetFlags, QvEdSelectionSetService& service, const OdDbObjectIdArray& selectionSet,
                              const OdDbObjectIdArray& subSelectionSet);
  // An input selected nothing; points holds the pick point (world), if
  // any.
  virtual void ssgetAddFailed(int ssgetFlags, int ssgetMode, QvEdSelectionSetService& service,
                              const OdDbObjectIdArray& selectionSet, resbuf* points);
};
