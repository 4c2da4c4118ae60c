/*
 * Gives database objects their open modes, write checks, erasing, filing and cloning, and leads
 * from an id through its stub to the object. An object is open either for one writer or for
 * several readers counted in m_readers, and opening, closing, upgrading and downgrading keep mode
 * and count in step. An object with a null id is in no database yet, so write checks and mode
 * changes let it pass.
 */
#include "Builtin.h"
#include "oda/RxClass.h"
#include "DbStub.h"
#include "oda/DbDatabase.h"

ODRX_BUILTIN_MEMBERS(OdDbObject, OdRxObject, nullptr)

const OdDbObjectId OdDbObjectId::kNull;

OdDbObject* stubObject(const OdDbObjectId& id) {
  OdDbStub* stub = id.stub();
  if (!stub)
    return nullptr;
  if (!stub->object && stub->resolver) {
    // Taken off first: the resolver runs once, whatever it answers.
    OdRxObjectPtr resolver = stub->resolver;
    // The local pointer keeps the resolver alive after the stub has let go of it. The answer of
    // queryX is not used; the object is read from the stub afterwards.
    stub->resolver = OdRxObjectPtr();
    resolver->queryX(OdDbObject::desc());
  }
  return stub->object.get();
}

// An id without an object counts as not erased, so callers that care must test for a null id as
// well.
bool OdDbObjectId::isErased() const {
  OdDbObject* object = stubObject(*this);
  return object && object->isErased();
}

OdDbDatabase* OdDbObjectId::database() const {
  return m_stub ? m_stub->database : nullptr;
}

OdRxClass* OdDbObjectId::objectClass() const {
  OdDbObject* object = stubObject(*this);
  return object ? object->isA() : nullptr;
}

OdDbHandle OdDbObjectId::getHandle() const {
  return m_stub ? m_stub->handle : OdDbHandle();
}

OdDbObject::~OdDbObject() = default;

// Must run before a member is changed: it throws if the object is not open for write, and it
// passes the object to the undo record while the old state is still in place.
void OdDbObject::assertWriteEnabled(bool autoUndo) {
  if (m_id.isNull())
    return;
  if (m_openMode != OdDb::kForWrite)
    throw OdError(eNotOpenForWrite);
  m_id.stub()->modified = true;
  if (autoUndo)
    database()->fileUndoState(this);
}

OdDbDwgFiler* OdDbObject::undoFiler() {
  return m_id.isNull() ? nullptr : database()->partialUndoFiler(this);
}

OdResult OdDbObject::applyPartialUndo(OdDbDwgFiler*, OdRxClass*) {
  return eNotApplicable;
}

OdResult OdDbObject::erase(bool erasing) {
  // Asking for the state the object already has changes nothing, but only a repeated erase is
  // reported as an error.
  if (m_erased == erasing)
    return erasing ? eWasErased : eOk;
  assertWriteEnabled();
  m_erased = erasing;
  return eOk;
}

void OdDbObject::noteOpened() {
  m_openedAt = ++database()->m_opens;
}

OdResult OdDbObject::close() {
  if (m_openMode == OdDb::kNotOpen)
    return eWasNotOpen;
  // One close ends a write. A read ends with its last reader: with m_readers at 3, two closes
  // leave the object open and the third releases it.
  if (m_openMode == OdDb::kForWrite || --m_readers <= 0) {
    m_openMode = OdDb::kNotOpen;
    m_readers = 0;
  }
  return eOk;
}

OdResult OdDbObject::downgradeOpen() {
  if (m_id.isNull())
    return eOk;
  if (m_openMode != OdDb::kForWrite)
    return eWasNotOpen;
  m_openMode = OdDb::kForRead;
  m_readers = 1;
  return eOk;
}

OdResult OdDbObject::upgradeOpen() {
  if (m_id.isNull())
    return eOk;
  if (m_openMode == OdDb::kForWrite)
    return eOk;
  if (m_openMode != OdDb::kForRead)
    return eWasNotOpen;
  // Only a sole reader may turn into the writer, since the others still count on the object not
  // changing.
  if (m_readers > 1)
    return eWasOpenForRead;
  m_openMode = OdDb::kForWrite;
  m_readers = 0;
  return eOk;
}

void OdDbObject::dwgOutFields(OdDbDwgFiler* filer) const {
  filer->wrSoftPointerId(m_ownerId);
}

OdResult OdDbObject::dwgInFields(OdDbDwgFiler* filer) {
  m_ownerId = filer->rdSoftPointerId();
  return eOk;
}

// Copies by filing the object into memory and reading that back into a new object of the same
// class, so a field left out of the filing methods is lost in the copy.
OdDbObject* OdDbObject::clone() const {
  OdRxObjectPtr made = isA()->create();
  auto* copy = odrxCast<OdDbObject>(made.get());
  if (!copy)
    return nullptr;
  // From here on the raw pointer carries the ownership, which passes to the caller.
  made.detach();
  OdDbMemoryFiler writer(OdDbDwgFiler::kCopyFiler, database());
  dwgOutFields(&writer);
  OdDbMemoryFiler reader(OdDbDwgFiler::kCopyFiler, database());
  reader.setBuffer(writer.buffer());
  copy->dwgInFields(&reader);
  // Reading brought in the owner of the source, but the copy is owned by nobody yet.
  copy->setOwnerId(OdDbObjectId());
  return copy;
}

OdResult oddbOpenObject(OdDbObject*& object, const OdDbObjectId& id, OdDb::OpenMode mode, bool openErased) {
  object = nullptr;
  OdDbObject* target = stubObject(id);
  if (!target)
    return eNullObjectId;
  if (target->m_erased && !openErased)
    return eWasErased;
  if (target->m_openMode == OdDb::kForWrite)
    return eWasOpenForWrite;
  if (mode == OdDb::kForWrite) {
    if (target->m_openMode == OdDb::kForRead)
      return eWasOpenForRead;
    target->m_openMode = OdDb::kForWrite;
  } else {
    target->m_openMode = OdDb::kForRead;
    ++target->m_readers;
  }
  target->noteOpened();
  object = target;
  return eOk;
}

OdResult oddbOpenOdDbObject(OdDbObject*& object, const OdDbObjectId& id, OdDb::OpenMode mode, bool openErased) {
  return oddbOpenObject(object, id, mode, openErased);
}

void OdDbHandle::getIntoAsciiBuffer(wchar_t* buffer, size_t size) const {
  if (!buffer || size == 0)
    return;
  // A 64-bit value has at most 16 hexadecimal digits. They come out lowest first and are copied in
  // reverse; 0 still yields one digit.
  wchar_t digits[17];
  size_t count = 0;
  uint64_t value = m_value;
  do {
    digits[count++] = L"0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value);
  size_t written = 0;
  // One place is kept for the terminator, so a short buffer holds the leading digits: 0x1A3 with
  // size 3 gives "1A".
  while (count > 0 && written + 1 < size)
    buffer[written++] = digits[--count];
  buffer[written] = L'\0';
}
