// Saving only what changed in the held database since its records were
// last written or read.
#include <set>

#include "Dwx.h"
#include "DwxFiler.h"
#include "DwxPath.h"
#include "DwxScope.h"
#include "DwxTable.h"
#include "DwxTexts.h"
#include "mfc/DialogDriver.h"

bool CDwx::writeIncrement(QvDwxReadWriter* readWriter, gTable* table) {
  QvDwxFiler filer(m_database);
  if (!writeClassesAndHeader(filer, readWriter, table, static_cast<int>(gDrawingClassCount(m_drawing))))
    return false;

  OdDbObjectIdArray changedIds;
  readWriter->changedObjectIds(changedIds);
  std::set<OdDbObjectId> unwritten(changedIds.begin(), changedIds.end());
  // From the last key back, so that a removal moves no key still ahead.
  for (uint64_t i = gDrawingObjectCount(m_drawing); i-- > 0;) {
    int64_t handle = gDrawingKeyObject(gDrawingObjectGetAt(m_drawing, i));
    OdDbObjectId id = m_database->getOdDbObjectId(static_cast<OdDbHandle>(handle));
    if (id.isNull() || readWriter->isErased(id)) {
      gDrawingObjectRemove(m_drawing, i);
    } else if (readWriter->isModified(id)) {
      unwritten.erase(id);
      if (writeObjectRecord(filer, readWriter, id) &&
          !putPart(filer, table, gDrawingObjectModify(m_drawing, i, table, handle)))
        return false;
    }
  }
  // Changed objects without a key are new.
  for (const OdDbObjectId& id : unwritten)
    if (writeObjectRecord(filer, readWriter, id) &&
        !putPart(filer, table, gDrawingObjectAdd(m_drawing, table, static_cast<int64_t>(id.getHandle()))))
      return false;

  return writeSummaryAndDS(filer, readWriter, table);
}

// A save that fails leaves the file as it was; the container held goes
// back to the file's, and the objects stay marked as changed, so that the
// next save writes them again.
int CDwx::saveIncrement(HWND owner, bool silent, bool newTag) {
  if (!m_drawing || !m_database)
    return kDwxDataError;
  if (!dwxCanWrite(m_path)) {
    if (!silent)
      MessageBoxW(owner, dwxText(2504, L"Access Deny!").c_str(), nullptr, MB_ICONWARNING);
    return kDwxReadOnly;
  }
  DwxTable table;
  if (!table.open(m_path.c_str(), gDrawingTableId(m_drawing)))
    return kDwxDataError;
  if (newTag && !gTableTagIncrement(table.table()))
    return kDwxWriteError;
  ReadWriterPtr readWriter(QvDwxReadWriter::create(m_database, true));
  if (!readWriter || !readWriter->beginWrite())
    return kDwxDataError;
  int result = writeIncrement(readWriter.get(), table.table()) ? writeContainer(silent) : kDwxWriteError;
  endWriteOnSuccess(readWriter.get(), result);
  if (result != kDwxDone) {
    if (gDrawing* onDisk = gDrawingRead(m_path.c_str()))
      holdContainer(onDisk);
  }
  return result;
}
