// The DWX operations walked over their failure points as the library's own
// operations are (zor/tests/faults): every file call and allocation fails in
// turn, and the drawing on disk must load as it was or as the operation
// leaves it, never damaged or incomplete.
#include <gtest/gtest.h>
#include <git2.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DwxSupport.h"
#include "faults/walk.h"
#include "oda/DbLine.h"
#include "sheafcore/IDwx.h"
#include "system/io.h"
#include "zor/global.h"
#include "zor/repository.h"

namespace fs = std::filesystem;

namespace {

const uint64_t kAllocationCap = 20;
const OdGePoint3d kBefore(4, 5, 6);
const OdGePoint3d kAfter(7, 8, 9);

class WalkEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    git_libgit2_init();
    xIoSetSyncing(true);
  }
  void TearDown() override {
    git_libgit2_shutdown();
    gThreadCleanup();
  }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new WalkEnvironment);

std::wstring wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// The working folder of the run's repository, ending with a separator as
// the DWX calls want it; empty when memory ran out.
std::wstring folderOf(gRepository* repository) {
  const wchar_t* workdir = gRepositoryWorkdir(repository);
  std::wstring folder = workdir ? workdir : L"";
  if (!folder.empty() && folder.back() != L'/')
    folder += L'/';
  return folder;
}

std::string narrow(const wchar_t* text) {
  std::wstring copy(text ? text : L"");
  return std::string(copy.begin(), copy.end());
}

// The sample line's handle: every sample drawing gives it the same.
OdDbHandle lineHandle = 0;

OdDbObjectId sampleLine(OdDbDatabase* database) {
  return database->getOdDbObjectId(lineHandle);
}

bool endPointOf(OdDbDatabase* database, OdGePoint3d& point) {
  OdDbLine* line = nullptr;
  if (!database || oddbOpenObjectAs(line, sampleLine(database), OdDb::kForRead) != eOk)
    return false;
  point = line->endPoint();
  line->close();
  return true;
}

bool moveEndPoint(OdDbDatabase* database, const OdGePoint3d& to) {
  OdDbLine* line = nullptr;
  if (!database || oddbOpenObjectAs(line, sampleLine(database), OdDb::kForWrite) != eOk)
    return false;
  line->setEndPoint(to);
  line->close();
  return true;
}

// The drawing in the folder must load whole with the sample line's end
// where it was or where the operation moved it.
std::string judgeDrawing(const std::string& folder, bool done) {
  IDwx* dwx = IDwx::create();
  int loaded = dwx->load(wide(folder + "/").c_str(), L"plan.dwx");
  OdGePoint3d end;
  std::string verdict;
  if (loaded != kDwxDone)
    verdict = "the drawing does not load: " + std::to_string(loaded) + (done ? " (success reported)" : "");
  else if (!endPointOf(dwx->database(false), end))
    verdict = "the drawing lost its line";
  else if (done && end != kAfter)
    verdict = "success reported, but the drawing is as before";
  else if (end != kBefore && end != kAfter)
    verdict = "the line's end is neither as before nor as saved";
  IDwx::destroy(dwx);
  return verdict;
}

// A repository whose working folder holds plan.dwx, the sample drawing.
class DwxWalks : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/dwxfault.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    gRepository* repository = gRepositoryInit(wide(folder).c_str(), false);
    ASSERT_NE(repository, nullptr);
    gRepositoryFree(repository);
    SampleDrawing sample = makeSampleDrawing();
    lineHandle = sample.line.getHandle();
    IDwx* dwx = IDwx::create();
    ASSERT_EQ(dwx->save(wide(folder + "/").c_str(), L"plan.dwx", sample.database, true), kDwxDone);
    IDwx::destroy(dwx);
  }
  void TearDown() override { fs::remove_all(folder); }

  void walk(const char* name, const Operation& operation) {
    WalkReport report = xWalkJudged(folder, operation, kAllocationCap, judgeDrawing);
    xExpectWalkSound(name, report);
  }

  std::string folder;
};

TEST_F(DwxWalks, Save) {
  walk("DWX save", [](gRepository* repository) {
    SampleDrawing sample = makeSampleDrawing();
    moveEndPoint(sample.database, kAfter);
    std::wstring at = folderOf(repository);
    if (at.empty()) {
      delete sample.database;
      return false;
    }
    IDwx* dwx = IDwx::create();
    int saved = dwx->save(at.c_str(), L"plan.dwx", sample.database, true);
    IDwx::destroy(dwx);
    return saved == kDwxDone;
  });
}

// A failed incremental save keeps the change: the next one writes it. An
// object whose load failed has nothing to save, and saving it must not
// empty the drawing.
TEST_F(DwxWalks, IncrementalSave) {
  static std::vector<std::string> findings;
  walk("DWX incremental save", [](gRepository* repository) {
    std::string at = narrow(gRepositoryWorkdir(repository));
    IDwx* dwx = IDwx::create();
    bool loaded = !at.empty() && dwx->load(folderOf(repository).c_str(), L"plan.dwx") == kDwxDone;
    bool saved = loaded && moveEndPoint(dwx->database(false), kAfter) &&
                 dwx->saveIncrement(nullptr, true, true) == kDwxDone;
    if (!saved && !at.empty()) {
      bool again = dwx->saveIncrement(nullptr, true, true) == kDwxDone;
      if (loaded && !again)
        findings.push_back("the save after a failed one failed too");
      std::string verdict = judgeDrawing(at, loaded && again);
      if (!verdict.empty())
        findings.push_back(std::string(loaded ? "the save after a failed one: " : "a save after a failed load: ") +
                           verdict);
    }
    IDwx::destroy(dwx);
    return saved;
  });
  for (const std::string& finding : findings)
    ADD_FAILURE() << finding;
}

// The open drawing follows a newer revision of its file; a failed update
// leaves the database as it was, and the next update brings it along.
TEST_F(DwxWalks, Update) {
  {
    std::wstring at = wide(folder + "/");
    IDwx* peer = IDwx::create();
    ASSERT_EQ(peer->load(at.c_str(), L"plan.dwx"), kDwxDone);
    fs::copy_file(folder + "/plan.dwx", folder + "/plan.before");
    ASSERT_TRUE(moveEndPoint(peer->database(false), kAfter));
    ASSERT_EQ(peer->saveIncrement(nullptr, true, true), kDwxDone);
    IDwx::destroy(peer);
    fs::rename(folder + "/plan.dwx", folder + "/plan.after");
    fs::rename(folder + "/plan.before", folder + "/plan.dwx");
  }
  static std::vector<std::string> findings;
  walk("DWX update", [](gRepository* repository) {
    std::string at = narrow(gRepositoryWorkdir(repository));
    IDwx* dwx = IDwx::create();
    if (at.empty() || dwx->load(folderOf(repository).c_str(), L"plan.dwx") != kDwxDone) {
      IDwx::destroy(dwx);
      return false;
    }
    fs::copy_file(at + "/plan.after", at + "/plan.dwx", fs::copy_options::overwrite_existing);
    DwxObjectIdSet added, erased, changed;
    bool updated = dwx->update(false, added, erased, changed) == kDwxDone;
    OdGePoint3d end;
    if (!endPointOf(dwx->database(false), end) || end != (updated ? kAfter : kBefore))
      findings.push_back(updated ? "an update reported done left the line as before"
                                 : "a failed update changed the line");
    if (!updated && (dwx->update(false, added, erased, changed) != kDwxDone ||
                     !endPointOf(dwx->database(false), end) || end != kAfter))
      findings.push_back("the update after a failed one did not bring the line along");
    IDwx::destroy(dwx);
    return updated;
  });
  for (const std::string& finding : findings)
    ADD_FAILURE() << finding;
}

}  // namespace
