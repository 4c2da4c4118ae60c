#include <gtest/gtest.h>

#include "DumpKit.h"
#include "host/Console.h"
#include "host/Host.h"
#include "oda/DbDatabase.h"

namespace {

// What BOX draws, as the drawing text dump shows it.
TEST(BoxDump, ABoxFromTwoCornersAndAHeightDumpsAsItsGoldenFile) {
  QvHost& host = QvHost::instance();
  host.startUp();
  auto& console = QvHostConsole::instance();
  console.clearInputs();
  ASSERT_TRUE(host.loadModule(L"formwright.qmx"));
  for (const wchar_t* input : {L"BOX", L"1,2,0", L"4,6,0", L"5"})
    console.pushInput(input);
  host.runScript();
  OdDbBlockTableRecord* space = nullptr;
  OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
  ASSERT_EQ(oddbOpenObjectAs(space, db->getModelSpaceId(), OdDb::kForRead), eOk);
  ASSERT_EQ(space->entityIds().size(), 1u);
  OdDbObjectId box = space->entityIds()[0];
  space->close();

  std::string solid = dumpkit::entityDump(dumpkit::dumpWorkingDrawing(), dumpkit::handleText(box));
  // The mass properties come from the modeller: compared to a millionth.
  EXPECT_TRUE(dumpkit::matchesGolden(solid, std::string(FORMWRIGHT_GOLDEN_DIR) + "/box.txt", 1e-6));
  host.unloadModule(L"formwright.qmx");
  host.shutDown();
}

}  // namespace
