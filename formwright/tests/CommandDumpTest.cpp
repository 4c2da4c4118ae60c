#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DumpKit.h"
#include "host/Console.h"
#include "host/Host.h"
#include "oda/DbDatabase.h"

namespace {

struct Drawn {
  std::vector<const wchar_t*> script;
  const char* golden;
};

// What a command draws, as the drawing text dump shows it: the one entity
// left in model space against its golden file. The mass properties come
// from the modeller, so numbers are compared to a millionth.
TEST(CommandDump, WhatACommandDrawsDumpsAsItsGoldenFile) {
  const Drawn cases[] = {
      {{L"BOX", L"1,2,0", L"4,6,0", L"5"}, "box.txt"},
      // A wall along a line and a half circle, left of its path.
      {{L"POLYSOLID", L"H", L"3", L"W", L"0.5", L"J", L"R", L"0,0", L"10,0", L"A", L"10,8", L""}, "polysolid.txt"},
  };
  QvHost& host = QvHost::instance();
  auto& console = QvHostConsole::instance();
  for (const Drawn& drawn : cases) {
    host.startUp();
    console.clearInputs();
    ASSERT_TRUE(host.loadModule(L"formwright.qmx"));
    for (const wchar_t* input : drawn.script)
      console.pushInput(input);
    host.runScript();
    OdDbBlockTableRecord* space = nullptr;
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    ASSERT_EQ(oddbOpenObjectAs(space, db->getModelSpaceId(), OdDb::kForRead), eOk);
    std::vector<OdDbObjectId> live;
    for (const OdDbObjectId& id : space->entityIds())
      if (!id.isErased())
        live.push_back(id);
    space->close();
    ASSERT_EQ(live.size(), 1u) << drawn.golden;

    std::string entity = dumpkit::entityDump(dumpkit::dumpWorkingDrawing(), dumpkit::handleText(live[0]));
    EXPECT_TRUE(dumpkit::matchesGolden(entity, std::string(FORMWRIGHT_GOLDEN_DIR) + "/" + drawn.golden, 1e-6));
    host.unloadModule(L"formwright.qmx");
    host.shutDown();
  }
}

}  // namespace
