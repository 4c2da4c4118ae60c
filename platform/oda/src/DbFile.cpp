/*
 * Saves a drawing database to a file and loads it back. A file is a short signature followed by
 * the next handle, one record per object, the header ids and a few settings; writeContent and
 * readContent must agree on that order. Saving builds everything in memory and goes through a
 * temporary file, while loading fills a separate database first, so a failure part way spoils
 * neither the old file nor the open drawing.
 */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "DbStub.h"
#include "DbUndo.h"
#include "oda/DbDatabase.h"
#include "oda/RxClass.h"
#include "win/Text.h"

namespace {

const char kMagic[] = "QVDRAWING1\n";

}  // namespace

void OdDbDatabase::writeContent(OdDbDwgFiler& filer) const {
  // The next handle goes first because the reader checks each object's handle against it.
  filer.wrInt64(static_cast<int64_t>(m_nextHandle));
  // A handle can stand for no object (a reference to one that was never
  // read): only objects are stored.
  std::vector<const OdDbObject*> objects;
  for (const auto& entry : m_stubs)
    if (const OdDbObject* object = stubObject(OdDbObjectId(entry.second.get())))
      objects.push_back(object);
  filer.wrInt64(static_cast<int64_t>(objects.size()));
  for (const OdDbObject* object : objects) {
    filer.wrString(object->isA()->name());
    filer.wrInt64(static_cast<int64_t>(object->objectId().getHandle()));
    filer.wrBool(object->isErased());
    // Each object's fields go into a buffer of their own, so the reader can set them aside until
    // all objects exist.
    OdDbMemoryFiler fields(OdDbDwgFiler::kFileFiler, const_cast<OdDbDatabase*>(this));
    object->dwgOutFields(&fields);
    filer.wrBytes(fields.buffer());
  }
  for (OdDbObjectId* id : const_cast<OdDbDatabase*>(this)->headerIds())
    filer.wrSoftPointerId(*id);
  // The reader may stop at the end of the data from here on, so the order of these values matters
  // and any new one belongs after the last.
  filer.wrSoftPointerId(m_tableStyle);
  filer.wrSoftPointerId(m_textStyle);
  filer.wrInt32(m_celweight);
  filer.wrInt16(m_measurement);
  filer.wrSoftPointerId(m_mleaderStyle);
}

// Makes every object first (so that ids resolve), then reads their fields.
void OdDbDatabase::readContent(OdDbDwgFiler& filer) {
  m_nextHandle = static_cast<OdDbHandle>(filer.rdInt64());
  int64_t count = filer.rdInt64();
  if (count < 0)
    throw OdError(eFileError);
  std::vector<std::pair<OdDbObject*, std::vector<uint8_t>>> pending;
  for (int64_t i = 0; i < count; ++i) {
    OdRxClass* rxClass = odrxGetClass(filer.rdString());
    auto handle = static_cast<OdDbHandle>(filer.rdInt64());
    bool erased = filer.rdBool();
    std::vector<uint8_t> fields = filer.rdBytes();
    OdRxObjectPtr made = rxClass ? rxClass->create() : OdRxObjectPtr();
    auto* object = odrxCast<OdDbObject>(made.get());
    // A class that is not registered, or that does not make a database object, ends the whole
    // read.
    if (!object)
      throw OdError(eFileError);
    made.detach();  // database objects are owned, not counted
    // Ownership is taken before the handle check, so the object is freed if that check throws.
    std::unique_ptr<OdDbObject> owned(object);
    // Handles must be unique and lie between 1 and the next handle: with m_nextHandle 10, only 1
    // to 9 pass.
    if (handle == 0 || handle >= m_nextHandle || m_stubs.count(handle))
      throw OdError(eFileError);
    auto stub = std::make_unique<OdDbStub>(OdDbStub{this, handle, std::move(owned)});
    // The id points at the stub itself, whose address stays the same when its unique_ptr moves
    // into the map.
    object->m_id = OdDbObjectId(stub.get());
    object->m_erased = erased;
    m_stubs.emplace(handle, std::move(stub));
    noteClass(object);
    pending.emplace_back(object, std::move(fields));
  }
  for (auto& [object, fields] : pending) {
    OdDbMemoryFiler reader(OdDbDwgFiler::kFileFiler, this);
    reader.setBuffer(std::move(fields));
    if (object->dwgInFields(&reader) != eOk)
      throw OdError(eFileError);
  }
  for (OdDbObjectId* id : headerIds()) {
    *id = filer.rdSoftPointerId();
    if (id->isNull())
      throw OdError(eFileError);
  }
  // Files written before these values were kept end here.
  auto* memory = dynamic_cast<OdDbMemoryFiler*>(&filer);
  if (memory && memory->atEnd())
    return;
  m_tableStyle = filer.rdSoftPointerId();
  m_textStyle = filer.rdSoftPointerId();
  m_celweight = static_cast<OdDb::LineWeight>(filer.rdInt32());
  m_measurement = filer.rdInt16();
  // A file can also end here, after the measurement but before the last style; that style then
  // keeps the value it had.
  if (memory && memory->atEnd())
    return;
  m_mleaderStyle = filer.rdSoftPointerId();
}

OdResult OdDbDatabase::saveAs(const OdString& path, OdDb::DwgVersion, bool) const {
  OdDbMemoryFiler filer(OdDbDwgFiler::kFileFiler, const_cast<OdDbDatabase*>(this));
  writeContent(filer);
  std::string target = qvwin::localPath(path.str());
  // The temporary file sits beside the target, so the rename stays within one directory and the
  // old file remains whole until the new one is complete.
  std::string temporary = target + ".saving";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // sizeof counts the closing zero, so 12 - 1 writes the 11 characters of the signature.
    out.write(kMagic, sizeof kMagic - 1);
    out.write(reinterpret_cast<const char*>(filer.buffer().data()), static_cast<std::streamsize>(filer.buffer().size()));
    // Buffered data may fail only when it is flushed, so the result is tested here. The enclosing
    // block then closes the file before the rename.
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return eFileError;
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    return eFileError;
  }
  return eOk;
}

// On success the objects this database held are destroyed, so pointers and ids taken earlier must
// not be used. On failure the database is unchanged.
OdResult OdDbDatabase::readDwgFile(const OdString& path) {
  std::ifstream in(qvwin::localPath(path.str()), std::ios::binary);
  if (!in)
    return eFileError;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string magic(kMagic);
  if (bytes.size() < magic.size() || !std::equal(magic.begin(), magic.end(), bytes.begin()))
    return eFileError;

  OdDbDatabase incoming(false);
  OdDbMemoryFiler filer(OdDbDwgFiler::kFileFiler, &incoming);
  filer.setBuffer(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(magic.size()), bytes.end()));
  try {
    incoming.readContent(filer);
  } catch (const OdError&) {
    return eFileError;
  }
  // The objects know their database through their stubs: move the stubs
  // over and point them here.
  m_stubs = std::move(incoming.m_stubs);
  for (auto& entry : m_stubs)
    entry.second->database = this;
  m_nextHandle = incoming.m_nextHandle;
  std::vector<OdDbObjectId*> mine = headerIds(), theirs = incoming.headerIds();
  // Both lists come from headerIds, so equal positions mean the same setting. The copied ids stay
  // good because the stubs they point to changed owner, not address.
  for (size_t i = 0; i < mine.size(); ++i)
    *mine[i] = *theirs[i];
  m_tableStyle = incoming.m_tableStyle;
  m_textStyle = incoming.m_textStyle;
  m_celweight = incoming.m_celweight;
  m_measurement = incoming.m_measurement;
  m_mleaderStyle = incoming.m_mleaderStyle;
  m_classes = std::move(incoming.m_classes);
  // The undo records belong to the contents just replaced, so they go with them.
  m_undoRecords.clear();
  m_undoBlockOpen = false;
  return eOk;
}
