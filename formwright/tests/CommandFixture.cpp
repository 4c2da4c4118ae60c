/*
 * Gives command tests a host session with a home folder of its own, and the helpers to script
 * commands, read the drawing back, set system variables and reach the profile's registry values.
 * SetUp creates the folder and names it in QV_HOME before the host starts; TearDown closes the
 * host before it removes the folder. The helpers in between work on the session's working database
 * and close what they open. failEachModellerStep runs that whole cycle again for each modeller
 * step it makes fail.
 */
#include "CommandFixture.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "SolidProbes.h"
#include "host/Host.h"
#include "oda/ModellerFaults.h"
#include "sharedkit/GlobalVarManager.h"
#include "win/Registry.h"

void CommandFixture::SetUp() {
  // A private home, so that what a test leaves in the registry is its own
  // (tests that run their cases through SetUp again get a new one each).
  std::error_code ignored;
  // m_home still names the folder of the previous session here. If TearDown has already removed
  // it, remove_all finds nothing to do, and the error_code overload reports trouble without
  // throwing.
  if (!m_home.empty())
    std::filesystem::remove_all(m_home, ignored);
  char folder[] = "/tmp/qv-home-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  m_home = folder;
  // Must come before startUp, so that the host starts with the new home already in place.
  setenv("QV_HOME", folder, 1);
  QvHost::instance().startUp();
  console().clearInputs();
  console().clearTranscript();
  ASSERT_TRUE(QvHost::instance().loadModule(L"formwright.qmx"));
}

// Unloads the module while the host still runs, and removes the home only after the shutdown, so
// neither loses what it may be using.
void CommandFixture::TearDown() {
  QvHost::instance().unloadModule(L"formwright.qmx");
  QvHost::instance().shutDown();
  std::error_code ignored;
  std::filesystem::remove_all(m_home, ignored);
  unsetenv("QV_HOME");
}

void CommandFixture::run(const std::vector<const wchar_t*>& lines) {
  for (const wchar_t* line : lines)
    console().pushInput(line);
  QvHost::instance().runScript();
}

// Values are copied into MadeSolid while the solid is open, so callers get a list that needs no
// open object. Entities that don't open as a solid are left out.
std::vector<MadeSolid> CommandFixture::solids() {
  std::vector<MadeSolid> found;
  OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, db->getModelSpaceId(), OdDb::kForRead);
  for (const auto& id : space->entityIds()) {
    OdDb3dSolid* solid = nullptr;
    if (oddbOpenObjectAs(solid, id, OdDb::kForRead) != eOk)
      continue;
    MadeSolid made;
    double moments[3], products[3], principal[3], radii[3];
    OdGeVector3d axes[3];
    OdGeExtents3d extents;
    solid->getMassProp(made.volume, made.centroid, moments, products, principal, axes, radii, extents);
    made.min = extents.minPoint();
    made.max = extents.maxPoint();
    made.faces = solid->numFaces();
    made.valid = solid->isValid();
    made.record = solid->primitiveRecord();
    made.recordHistory = solid->recordHistory();
    made.showHistory = solid->showHistory();
    solid->close();
    found.push_back(made);
  }
  space->close();
  return found;
}

// Model space stays open for read during the whole walk. The entity is closed here once visit
// returns, so visit must neither close it nor keep the pointer.
void CommandFixture::forEachEntity(const std::function<void(const OdDbObjectId&, OdDbEntity*)>& visit) {
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(), OdDb::kForRead);
  for (const OdDbObjectId& id : space->entityIds()) {
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    visit(id, entity);
    entity->close();
  }
  space->close();
}

void CommandFixture::clearDrawing() {
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(), OdDb::kForRead);
  // A copy of the list, so that model space can be closed before the entities in it are opened for
  // writing and erased.
  const auto ids = space->entityIds();
  space->close();
  for (const OdDbObjectId& id : ids) {
    OdDbEntity* entity = nullptr;
    // The list can still hold ids of erased entities, so those are skipped first.
    if (!id.isErased() && oddbOpenObjectAs(entity, id, OdDb::kForWrite) == eOk) {
      entity->erase();
      entity->close();
    }
  }
}

// Reads the short member of the result, so the name has to be that of a variable holding a short.
short CommandFixture::shortVar(const wchar_t* name) {
  resbuf rb{};
  qvedGetVar(name, &rb);
  return rb.resval.rint;
}

void CommandFixture::setShortVar(const wchar_t* name, short value) {
  resbuf rb{};
  // restype tells the host which member of resval is filled in, so the two must agree.
  rb.restype = RTSHORT;
  rb.resval.rint = value;
  qvedSetVar(name, &rb);
}

void CommandFixture::setPointVar(const wchar_t* name, double x, double y, double z) {
  resbuf rb{};
  rb.restype = RT3DPOINT;
  rb.resval.rpoint[0] = x;
  rb.resval.rpoint[1] = y;
  rb.resval.rpoint[2] = z;
  qvedSetVar(name, &rb);
}

std::string CommandFixture::label(const std::vector<const wchar_t*>& lines) {
  std::wstring text;
  for (const wchar_t* line : lines)
    text += std::wstring(line) + L" | ";
  return std::string(text.begin(), text.end());
}

// Two images of the same entity, taken before and after a command, can be compared byte by byte.
// If the entity can't be opened, the test is marked as failed and the image is empty.
std::vector<uint8_t> CommandFixture::imageOf(const OdDbObjectId& id) {
  OdDbEntity* entity = nullptr;
  EXPECT_EQ(oddbOpenObjectAs(entity, id, OdDb::kForRead), eOk);
  if (!entity)
    return {};
  std::vector<uint8_t> image = solid_probes::filerImage(*entity);
  entity->close();
  return image;
}

// If act takes three modeller steps, runs 0, 1 and 2 reach their failure and are checked; run 3
// finishes with the fault still pending, so 3 is returned. A result of 0 means that check was
// never called.
int CommandFixture::failEachModellerStep(const std::function<void()>& arrange, const std::function<void()>& act,
                                         const std::function<void(int step)>& check) {
  // Far more steps than any one command takes: a bound for a runaway loop.
  const int kMostSteps = 50;
  for (int step = 0; step < kMostSteps; ++step) {
    SetUp();
    arrange();
    // Planned after arrange, so that modeller steps spent on building the drawing don't count.
    odFailModellerStepAfter(step);
    act();
    // Has to be read before the next line disarms the fault.
    const bool reached = !odModellerFaultPending();
    // Disarmed before check and TearDown, whose own work must not run into the planned failure.
    odFailModellerStepAfter(-1);
    if (reached)
      check(step);
    TearDown();
    if (!reached)
      return step;
  }
  // Reached only if the fault was hit in all runs, so the step count is unknown.
  ADD_FAILURE() << "more than " << kMostSteps << " modeller steps";
  return kMostSteps;
}

void expectSolid(const MadeSolid& solid, double volume, const OdGePoint3d& min, const OdGePoint3d& max,
                 const std::string& label) {
  // The tolerance is relative above 1 and absolute below: an expected 1000 may be off by 0.001, an
  // expected 0 by 0.000001.
  auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); };
  if (volume >= 0) {
    EXPECT_TRUE(near(solid.volume, volume)) << label << " volume " << solid.volume << " expected " << volume;
  }
  // Points at x and is indexed up to z below, so the three coordinates must lie side by side.
  const double* got[2] = {&solid.min.x, &solid.max.x};
  const double* want[2] = {&min.x, &max.x};
  for (int corner = 0; corner < 2; ++corner)
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(near(got[corner][i], want[corner][i]))
          << label << (corner ? " max" : " min") << " axis " << i << " is " << got[corner][i] << " expected "
          << want[corner][i];
  // Checked even when the volume is skipped.
  EXPECT_TRUE(solid.valid) << label;
}

// Takes a newly made entity. It is closed on return, so the caller goes on with the id and opens
// it again when needed.
OdDbObjectId CommandFixture::addToModelSpace(OdDbEntity* entity) {
  OdDbBlockTableRecord* space = nullptr;
  EXPECT_EQ(oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(),
                             OdDb::kForWrite),
            eOk);
  OdDbObjectId id = space->appendOdDbEntity(entity);
  space->close();
  entity->close();
  return id;
}

// An entity with handle 2A picked at 0,0,0 gives #2A@0,0,0.
std::wstring CommandFixture::pickAt(const OdDbObjectId& id, const wchar_t* at) {
  wchar_t text[32];
  id.getHandle().getIntoAsciiBuffer(text, 32);
  return std::wstring(L"#") + text + L"@" + at;
}

namespace {

const wchar_t kProfileName[] = L"<<Unnamed Profile>>";

// The path is relative to HKEY_CURRENT_USER. A null subKey gives the profile's own key, otherwise
// the key below it.
std::wstring profileKey(const wchar_t* subKey) {
  std::wstring key = std::wstring(qvrxProductKey()) + L"\\Profiles\\" + kProfileName;
  return subKey ? key + L"\\" + subKey : key;
}

}  // namespace

void CommandFixture::makeCurrentProfile() {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, profileKey(nullptr).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  HKEY profiles = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(qvrxProductKey()) + L"\\Profiles").c_str(), 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &profiles, nullptr),
            ERROR_SUCCESS);
  // The value whose name is a single space holds the current profile's name. The size is in bytes
  // and includes the terminating null, as REG_SZ data should.
  RegSetValueExW(profiles, L" ", 0, REG_SZ, reinterpret_cast<const BYTE*>(kProfileName), sizeof kProfileName);
  RegCloseKey(profiles);
}

DWORD CommandFixture::profileValue(const wchar_t* name, const wchar_t* subKey) {
  HKEY key = nullptr;
  // 99 survives a missing key as well as a missing value, so tests can take it to mean that
  // nothing was stored.
  DWORD value = 99, size = sizeof value, type = REG_NONE;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, profileKey(subKey).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
  }
  return value;
}

void CommandFixture::setProfileValue(const wchar_t* name, DWORD value, const wchar_t* subKey) {
  HKEY key = nullptr;
  // RegCreateKeyExW opens the key if it exists and creates it otherwise, so a value can be set
  // before any command has written to the profile.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, profileKey(subKey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}
