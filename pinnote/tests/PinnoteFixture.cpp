/*
 * Builds and takes down the host session around each test, and supplies the helpers that feed
 * scripts, create multileaders, blocks and styles, and read results back. SetUp gives the session
 * a scratch home folder before starting the host, then loads the module; TearDown undoes this in
 * reverse. The helpers work on the current working database and close what they open before
 * returning, so a command run next finds the objects free.
 */
#include "PinnoteFixture.h"

#include <stdlib.h>

#include <cstring>
#include <cwchar>
#include <filesystem>

#include "host/DimAssoc.h"
#include "host/Host.h"
#include "host/TvSystem.h"
#include "mfc/DialogDriver.h"
#include "oda/DbAttributeDefinition.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbMText.h"
#include "oda/RxClass.h"
#include "win/Registry.h"

void PinnoteFixture::SetUp() {
  // mkdtemp writes the generated name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char folder[] = "/tmp/qv-pinnote-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  m_home = folder;
  // Set before startUp, so the variable is in place for the whole session.
  setenv("QV_HOME", folder, 1);
  QvHost::instance().startUp();
  // The console is a single shared instance, so input or output left by an earlier test would
  // otherwise show up in this one.
  console().clearInputs();
  console().clearTranscript();
  CTvSystem::instance()->inPlaceTextEditor()->setDriver(nullptr);
  if (auto* service = dynamic_cast<CTvDimAssoc*>(CTvSystem::instance()->serviceRegistry()->lookup(L"CTvDimAssoc")))
    service->calls.clear();
  ASSERT_TRUE(QvHost::instance().loadModule(L"pinnote.qmx"));
}

void PinnoteFixture::TearDown() {
  qvmfc::clearDialogDrivers();
  QvHost::instance().unloadModule(L"pinnote.qmx");
  QvHost::instance().shutDown();
  // With an error_code, remove_all reports a failure there instead of throwing out of TearDown.
  std::error_code ignored;
  std::filesystem::remove_all(m_home, ignored);
  unsetenv("QV_HOME");
}

void PinnoteFixture::run(const std::vector<std::wstring>& lines) {
  // The whole script is queued before anything runs, so a command finds its answers waiting when
  // it prompts.
  for (const std::wstring& line : lines)
    console().pushInput(line);
  QvHost::instance().runScript();
}

OdDbDatabase* PinnoteFixture::database() {
  return oddbHostApplicationServices()->workingDatabase();
}

std::vector<OdDbObjectId> PinnoteFixture::mleaders() {
  std::vector<OdDbObjectId> found;
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, database()->getModelSpaceId(), OdDb::kForRead);
  // The ids can include erased entities, so these are skipped before the class is tested.
  for (const OdDbObjectId& id : space->entityIds())
    if (!id.isErased() && id.objectClass()->isDerivedFrom(OdDbMLeader::desc()))
      found.push_back(id);
  space->close();
  return found;
}

std::wstring PinnoteFixture::dump(const OdDbObjectId& id) {
  std::wstring listed;
  // Listing goes through the host's printer, which is diverted into the local string. The lambda
  // refers to that local, so the console printer must be put back before returning.
  oddbHostApplicationServices()->setPrinter([&](const OdString& text) { listed += text.str(); });
  OpenedMLeader(id)->list();
  oddbHostApplicationServices()->setPrinter([](const OdString& text) { console().print(text.c_str()); });
  return listed;
}

OdDbObjectId PinnoteFixture::addTextMLeader(const std::vector<std::vector<OdGePoint3d>>& lines,
                                            const OdGeVector3d& normal, const wchar_t* contents) {
  auto* leader = new OdDbMLeader;
  leader->setDatabaseDefaults(oddbHostApplicationServices()->workingDatabase(), true);
  // Slides the plane along its normal until it holds the first point: for (3,4,5) and the Z axis
  // the origin becomes (0,0,5), not (3,4,5). This needs a unit normal and at least one line with
  // one point.
  leader->setPlane(OdGePlane(OdGePoint3d::kOrigin + normal * lines[0][0].asVector().dotProduct(normal), normal));
  OdDbMText text;
  text.setContents(contents);
  text.setTextHeight(1.0);
  text.setNormal(normal);
  leader->setMText(&text);
  int leaderIndex = 0;
  // One leader is made and its index is used for every line, so several point lists give several
  // lines of a single leader.
  leader->addLeader(leaderIndex);
  for (const auto& points : lines) {
    int line = 0;
    leader->addLeaderLine(leaderIndex, line);
    for (const OdGePoint3d& point : points)
      leader->addLastVertex(line, point);
  }
  // Called once all lines have their points and before the multileader is posted.
  leader->updateLeaderLinePosition();
  // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns a
  // value.
  EXPECT_EQ(leader->postMLeaderToDb(oddbHostApplicationServices()->workingDatabase()), eOk);
  OdDbObjectId id = leader->objectId();
  leader->close();
  return id;
}

OdDbObjectId PinnoteFixture::addBlock(const wchar_t* name, const std::vector<Attdef>& attributes) {
  auto* record = new OdDbBlockTableRecord;
  record->setName(name);
  OdDbBlockTable* blocks = nullptr;
  database()->getSymbolTable(blocks, OdDb::kForWrite);
  // The record joins the table before it gets its entities. The table is closed at once, while the
  // record stays open until the last entity is appended.
  OdDbObjectId id = blocks->add(record);
  blocks->close();
  auto* circle = new OdDbCircle;
  circle->setRadius(1);
  record->appendOdDbEntity(circle);
  circle->close();
  for (const Attdef& attribute : attributes) {
    auto* definition = new OdDbAttributeDefinition;
    definition->setTag(attribute.tag);
    definition->setPrompt(attribute.prompt);
    definition->setTextString(attribute.value);
    definition->setVerifiable(attribute.verifiable);
    definition->setPreset(attribute.preset);
    definition->setConstant(attribute.constant);
    record->appendOdDbEntity(definition);
    definition->close();
  }
  record->close();
  return id;
}

// Edits the drawing's Standard style in place and makes it current, so multileaders made by later
// commands use the changed settings. The callback is a plain function pointer and cannot carry
// captured values.
void PinnoteFixture::setCurrentStyle(void (*change)(OdDbMLeaderStyle*)) {
  OdDbDictionary* styles = nullptr;
  oddbOpenObjectAs(styles, database()->getMLeaderStyleDictionaryId(), OdDb::kForRead);
  OdDbObjectId standard = styles->getAt(L"Standard");
  styles->close();
  OdDbMLeaderStyle* style = nullptr;
  oddbOpenObjectAs(style, standard, OdDb::kForWrite);
  change(style);
  style->close();
  database()->setMLeaderstyle(standard);
}

std::wstring PinnoteFixture::pick(const OdDbObjectId& id) {
  wchar_t handle[32];
  // The handle is written as hexadecimal text, so handle 2A gives the input "#2A".
  id.getHandle().getIntoAsciiBuffer(handle, 32);
  return std::wstring(L"#") + handle;
}

namespace {

std::wstring profilePath() {
  return std::wstring(qvrxProductKey()) + L"\\Profiles";
}

void setProfileValue(const wchar_t* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  // A failed ASSERT here leaves only this helper; the calling test goes on, marked as failed.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, profilePath().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
}

}  // namespace

std::wstring PinnoteFixture::profileValue(const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, profilePath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return L"<none>";
  wchar_t value[256] = L"";
  // The size is in bytes, not characters, as the registry calls expect.
  DWORD type = 0, size = sizeof value;
  LONG read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS)
    return L"<none>";
  // Anything but a DWORD is returned as text. A DWORD's bytes have landed in the character buffer
  // and are copied out as a number, so a stored 42 comes back as "42".
  if (type != REG_DWORD)
    return value;
  DWORD number = 0;
  memcpy(&number, value, sizeof number);
  return std::to_wstring(number);
}

void PinnoteFixture::setProfileText(const wchar_t* name, const wchar_t* value) {
  // The stored size includes the terminating null: "ab" takes three characters' worth of bytes.
  setProfileValue(name, REG_SZ, value, static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
}

void PinnoteFixture::setProfileDword(const wchar_t* name, uint32_t value) {
  setProfileValue(name, REG_DWORD, &value, sizeof value);
}

OpenedMLeader::OpenedMLeader(const OdDbObjectId& id) {
  oddbOpenObjectAs(m_leader, id, OdDb::kForRead);
}

OpenedMLeader::~OpenedMLeader() {
  // The pointer starts null, so nothing is closed when the open did not set it.
  if (m_leader)
    m_leader->close();
}
