// The selection filter of a running command object: while the command
// selects, it keeps objects the command rejects (and its own copies) out
// of the selection, and turns an entity picked inside a block reference
// into a world-placed copy that is selected instead of the reference. The
// copies live until the reactor is deleted.
#pragma once
#include <map>

#include "host/SSGetFilter.h"
#include "oda/GeMatrix3d.h"
#include "oda/OdArray.h"
#include "verbhub3d/Export.h"

class RxCommand;

class VERBHUB3D_API CCommandSSGetFilterReactor : public QvEdSSGetFilter {
public:
  // The command is not owned.
  explicit CCommandSSGetFilterReactor(RxCommand* command);
  // Erases every copy that still opens.
  ~CCommandSSGetFilterReactor() override;
  CCommandSSGetFilterReactor(const CCommandSSGetFilterReactor&) = delete;
  CCommandSSGetFilterReactor& operator=(const CCommandSSGetFilterReactor&) = delete;

  void ssgetAddFilter(int ssgetFlags, QvEdSelectionSetService& service, const OdDbObjectIdArray& selectionSet,
                      const OdDbObjectIdArray& subSelectionSet) override;
  void ssgetAddFailed(int ssgetFlags, int ssgetMode, QvEdSelectionSetService& service,
                      const OdDbObjectIdArray& selectionSet, resbuf* points) override;

  const OdArray<OdDbObjectId>& copies() const { return m_copies; }

private:
  // Copies the entity placed by the matrix into the current space and adds
  // the copy through the service: false when no copy was posted.
  bool addPlacedCopy(const OdDbObjectId& nested, const OdGeMatrix3d& placement, QvEdSelectionSetService& service);

  OdArray<OdDbObjectId> m_copies;
  // For each block reference picked into, the nested entities copied.
  std::map<OdDbObjectId, OdArray<OdDbObjectId>> m_copiedNested;
  RxCommand* m_command;
};
