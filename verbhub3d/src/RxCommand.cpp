/*
 * Gives commands their common services: names for registration, class descriptors, system
 * variables, undo, input points, selection and number formatting. A command may change the host's
 * state through pushSysVar, activeIPM and startSSGetFilterReactor, and the object keeps what is
 * needed to reverse this. The destructor ends the selection filter first, then, if the main window
 * still exists, removes the point monitor and restores the variables. Deleting the object is thus
 * what cleans up after a command that stops early.
 */
#include "verbhub3d/RxCommand.h"

#include <cmath>

#include "HostWindow.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/SysVars.h"
#include "oda/Alloc.h"
#include "oda/DbDatabase.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/CommandSSGetFilterReactor.h"
#include "verbhub3d/ResourceHandle.h"

HINSTANCE RxCommand::m_resourceHandle = nullptr;

namespace {

OdDbDatabase* workingDatabase() {
  return oddbHostApplicationServices()->workingDatabase();
}

// Trims blanks and cuts a trailing "CMD" (any case) from a name longer than
// three characters.
OdString registrationName(const std::wstring& name) {
  // For example, " LineCmd " becomes "Line", while "CMD" stays whole because it has only three
  // characters. A name of blanks alone becomes empty.
  size_t first = name.find_first_not_of(L" \t\r\n");
  size_t last = name.find_last_not_of(L" \t\r\n");
  std::wstring trimmed = first == std::wstring::npos ? L"" : name.substr(first, last - first + 1);
  if (trimmed.size() > 3 && OdString(trimmed.substr(trimmed.size() - 3)).iCompare(L"CMD") == 0)
    trimmed.resize(trimmed.size() - 3);
  return OdString(trimmed);
}

// Formats with DIMZIN at 1 and puts the user's DIMZIN back.
template <class Format>
std::wstring withDimzinOne(Format format) {
  // DIMZIN governs how zeros are suppressed in formatted numbers, so without a fixed value the
  // text would vary with the user's setting. The old value is put back only if it could be read.
  short dimzin = 0;
  bool saved = tvutads::getVar(L"DIMZIN", dimzin) == RTNORM;
  tvutads::setVar(L"DIMZIN", static_cast<short>(1));
  wchar_t buffer[512] = L"";
  format(buffer);
  if (saved)
    tvutads::setVar(L"DIMZIN", dimzin);
  return buffer;
}

}  // namespace

void* RxCommand::operator new(size_t size) {
  if (void* memory = odrxAlloc(size))
    return memory;
  throw std::bad_alloc();
}

void* RxCommand::operator new(size_t size, const std::nothrow_t&) noexcept {
  return odrxAlloc(size);
}

void RxCommand::operator delete(void* memory) {
  odrxFree(memory);
}

// The language calls this form when a constructor throws under new (std::nothrow).
void RxCommand::operator delete(void* memory, const std::nothrow_t&) noexcept {
  odrxFree(memory);
}

RxCommand::RxCommand() = default;

RxCommand::~RxCommand() {
  // A command that ends early must not leave its temporary copies behind.
  endSSGetFilterReactor();
  if (hostMainWindowExists()) {
    if (m_monitorActive)
      deActiveIPM();
    // Newest first, so a variable pushed twice ends at the value it had before the first push.
    while (!m_sysVarStack.empty())
      popSysVar();
    m_lastInputPoint = OdGePoint3d();
    m_lastInputPointValid = false;
    m_monitorActive = false;
  }
  // Entries are left here only when the main window is gone; their buffers are freed without
  // setting the variables.
  for (SavedVar& saved : m_sysVarStack)
    odutRelRb(saved.value);
}

OdResult RxCommand::monitorInputPoint(const QvEdInputPoint& input, QvEdInputPointMonitorResult&) {
  // Input without a computed point leaves the last known one in place.
  if (input.pointComputed()) {
    m_lastInputPoint = input.computedPoint();
    m_lastInputPointValid = true;
  }
  return eOk;
}

const RxCommandDesc* RxCommand::CmdDesc() {
  // The static gives the class one descriptor with a fixed address, and IsKindOf compares
  // addresses, not names.
  static const RxCommandDesc desc = {L"RxCommand", nullptr};
  return &desc;
}

const RxCommandDesc* RxCommand::GetDesc() const {
  return CmdDesc();
}

bool RxCommand::IsKindOf(const RxCommandDesc* desc) const {
  // Climbs from the object's own descriptor through its parents; a null parent ends the chain.
  for (const RxCommandDesc* d = GetDesc(); d; d = d->parent)
    if (d == desc)
      return true;
  return false;
}

OdString RxCommand::regGlobalName() const {
  return registrationName(cmdClassName() ? cmdClassName() : L"");
}

OdString RxCommand::regLocalName() const {
  return registrationName(localName().str());
}

OdString RxCommand::groupName() const {
  return L"QVAD_COMMAND_GROUP";
}

OdString RxCommand::localName() const {
  return cmdClassName();
}

int RxCommand::commandFlags() const {
  return 0;
}

OdEdUIContext* RxCommand::UIContext() const {
  return nullptr;
}

int RxCommand::functionCode() const {
  return -1;
}

HINSTANCE RxCommand::resourceHandle() const {
  return meHandle();
}

HINSTANCE RxCommand::meHandle() {
  // The module set through SetresourceHandle is static, so it applies to all commands at once and
  // goes before the default library.
  return m_resourceHandle ? m_resourceHandle : g_ResourceHandle();
}

int RxCommand::SetresourceHandle(HINSTANCE module) {
  m_resourceHandle = module;
  return RTNORM;
}

void RxCommand::OnMessage(MSG*) {}

bool RxCommand::isSSGetFilterObject(const OdDbObjectId&) {
  return false;
}

void RxCommand::notifyFilterResult(const OdDbObjectIdArray&, const OdDbObjectIdArray&, const OdDbObjectIdArray&) {}

void RxCommand::notifyWhenAddFailed(int, int, QvEdSelectionSetService&, const OdDbObjectIdArray&, resbuf*) {}

// Attaches one reactor to the documents open at this moment; a document opened later does not get
// it. While a reactor exists, a further start does nothing.
void RxCommand::startSSGetFilterReactor() {
  QvApDocManager* manager = qvDocManagerPtr();
  if (m_ssgetFilter || !manager)
    return;
  m_ssgetFilter = new CCommandSSGetFilterReactor(this);
  for (const auto& document : manager->documents())
    manager->addSSgetFilterInputContextReactor(document.get(), m_ssgetFilter);
}

// As above, but only picks in the given document are filtered.
void RxCommand::startSSGetFilterReactor(QvApDocument* document) {
  QvApDocManager* manager = qvDocManagerPtr();
  if (!document || m_ssgetFilter || !manager)
    return;
  m_ssgetFilter = new CCommandSSGetFilterReactor(this);
  manager->addSSgetFilterInputContextReactor(document, m_ssgetFilter);
}

void RxCommand::endSSGetFilterReactor() {
  if (!m_ssgetFilter)
    return;
  // Detaching from a document that never had the reactor is part of this loop, since no record is
  // kept of which start was used.
  if (QvApDocManager* manager = qvDocManagerPtr())
    for (const auto& document : manager->documents())
      manager->removeSSgetFilterInputContextReactor(document.get(), m_ssgetFilter);
  // Deleting the reactor also erases the temporary copies it placed in the drawing.
  delete m_ssgetFilter;
  m_ssgetFilter = nullptr;
}

void RxCommand::endSSGetFilterReactor(QvApDocument* document) {
  // The reactor is detached from every document before it goes, so none
  // is left holding it.
  if (document)
    endSSGetFilterReactor();
}

void RxCommand::activeIPM() {
  if (m_monitorActive)
    return;
  // Drops a point left from an earlier run, so lastPoint fails until the monitor has reported a
  // new one.
  m_lastInputPointValid = false;
  if (QvApDocument* document = qvDocManagerPtr()->curDocument())
    document->inputPointManager()->addPointMonitor(this);
  m_monitorActive = true;
}

void RxCommand::deActiveIPM() {
  if (!m_monitorActive)
    return;
  if (QvApDocument* document = qvDocManagerPtr()->curDocument())
    document->inputPointManager()->removePointMonitor(this);
  m_monitorActive = false;
}

// Without a recorded point the caller's variable is left as it was.
bool RxCommand::lastPoint(OdGePoint3d& point) const {
  if (!m_lastInputPointValid)
    return false;
  point = m_lastInputPoint;
  return true;
}

// A false check, like a null or empty name, gives RTERROR without the variable being read.
int RxCommand::getVar(const wchar_t* name, short& value, bool check) const {
  if (!name || !*name || !check)
    return RTERROR;
  return tvutads::getVar(name, value);
}

int RxCommand::setVar(const wchar_t* name, short value, bool check) const {
  if (!name || !*name || !check)
    return RTERROR;
  return tvutads::setVar(name, value);
}

void RxCommand::pushSysVar(const wchar_t* name, int resultBufferType) {
  if (!name || !*name)
    return;
  resbuf* value = odutNewRb(resultBufferType);
  if (!value)
    return;
  // When the variable cannot be read nothing is pushed, so the next pop takes the entry saved
  // before it.
  if (qvedGetVar(name, value) != RTNORM) {
    odutRelRb(value);
    return;
  }
  // The stack now owns the buffer, until popSysVar or the destructor frees it.
  m_sysVarStack.push_back({name, value});
}

void RxCommand::popSysVar() {
  if (m_sysVarStack.empty())
    return;
  SavedVar saved = m_sysVarStack.back();
  m_sysVarStack.pop_back();
  if (saved.value)
    qvedSetVar(saved.name.c_str(), saved.value);
  odutRelRb(saved.value);
}

void RxCommand::setUndoBegin(const wchar_t* name) {
  OdDbDatabase* database = workingDatabase();
  if (!database)
    return;
  // A block still open is ended first, so that this command's changes start a block of their own.
  // The record is named after the command when no name is given.
  if (database->isUndoBlockStarted())
    database->blockUndoRecording(false);
  database->blockUndoRecording(true);
  database->startUndoRecord(name ? OdString(name) : regGlobalName().makeUpper());
}

void RxCommand::setUndoMark() {
  if (OdDbDatabase* database = workingDatabase())
    database->startUndoRecord(nullptr);
  ++m_undoMarks;
}

void RxCommand::undoBack() {
  // Only marks counted by setUndoMark can be taken back: with two counted, the third call prints
  // the message and leaves the drawing alone.
  if (m_undoMarks == 0) {
    qvutPrintf(L"%s", ResText(6417, L"\n命令已全部放弃。").text());
    return;
  }
  if (OdDbDatabase* database = workingDatabase())
    database->undo();
  --m_undoMarks;
}

void RxCommand::setUndoEnd() {
  OdDbDatabase* database = workingDatabase();
  if (database && database->isUndoBlockStarted())
    database->blockUndoRecording(false);
}

// Asks the host for its own count, which is separate from m_undoMarks.
int RxCommand::numUndoMarks() const {
  short marks = 0;
  tvutads::getVar(L"UNDOMARKS", marks);
  return marks;
}

int RxCommand::selectOneEntity(OdDbObjectId& id, OdGePoint3d& pickPoint, int64_t& gsMarker,
                               const resbuf* filter) const {
  OdGeVector3d direction;
  return selectOneEntity(id, pickPoint, direction, gsMarker, filter);
}

int RxCommand::selectOneEntity(OdDbObjectId& id, OdGePoint3d& pickPoint, OdGeVector3d& pickDirection,
                               int64_t& gsMarker, const resbuf* filter) const {
  RxSelectSet selection;
  selection.setSingleOnly(true, false);
  selection.setFilterLockedLayer(true, true);
  // Results are gathered in locals and copied out together, so the caller's variables change only
  // when the selection and all three lookups succeed. Any failure is reported as RTCAN.
  OdDbObjectId picked;
  OdGePoint3d point;
  OdGeVector3d direction;
  int64_t marker = 0;
  if (selection.userSelect(filter) != RTNORM || !selection.objectIdAt(0, picked) ||
      !selection.pickPointAndDirAt(0, point, direction) || !selection.gsMarkerAt(0, marker))
    return RTCAN;
  id = picked;
  pickPoint = point;
  pickDirection = direction;
  gsMarker = marker;
  return RTNORM;
}

OdDbObjectId RxCommand::postToDb(OdDbEntity*& entity, const wchar_t* blockName, OdDbDatabase* database,
                                 bool close) const {
  return tvutads::postToDb(entity, blockName, database, close);
}

bool RxCommand::isCalledByCommand() const {
  return tvutads::isCalledLispOrArx();
}

std::wstring RxCommand::RToSEx(double value, double limit) const {
  // The size decides the mode, whatever the sign: with a limit of 1000, -2000 is formatted in mode
  // 1, while 1000 itself still gets -1.
  return withDimzinOne([&](wchar_t* buffer) { qvdbRToS(value, std::fabs(value) > limit ? 1 : -1, -1, buffer, 512); });
}

std::wstring RxCommand::AngToSEx(double angle) const {
  // The 512 passed on must match the buffer in withDimzinOne.
  return withDimzinOne([&](wchar_t* buffer) { qvdbAngToS(angle, -1, -1, buffer, 512); });
}
