/*
 * Checks the cutting and comparing helpers on short literal strings, so no drawing or host is
 * needed. The cutting cases share one small dump; the comparison cases bring their own text.
 */
#include <gtest/gtest.h>

#include "DumpKit.h"

namespace {

// Handle 8 begins both 80 and 81, and name 0 begins 01, so a lookup that accepted a matching
// prefix could cut out the wrong frame.
const char kDump[] =
    "AcDbLayerTable\n"
    "\tAcDbSymbolTable Start\n\tOwn Handle : F\n\tAcDbLayerTableRecord\n\t\tName : 0\n\tAcDbSymbolTable End\n\n"
    "\tAcDbSymbolTable Start\n\tOwn Handle : 81\n\tAcDbLayerTableRecord\n\t\tName : 01\n\tAcDbSymbolTable End\n\n"
    "AcDbBlockTable\n\t<*Model_Space>\n"
    "\tAcDbEntity Start\n\tOwn Handle : 8\n\tAcDbPoint\n\tAcDbEntity End\n\n"
    "\tAcDbEntity Start\n\tOwn Handle : 80\n\tAcDbPoint\n\t\tdouble thickness(): 1.500000\n\tAcDbEntity End\n\n";

TEST(DumpKit, CutsOutOneEntityByHandleAndOneRecordByName) {
  EXPECT_EQ(dumpkit::entityDump(kDump, "80"),
            "\tAcDbEntity Start\n\tOwn Handle : 80\n\tAcDbPoint\n\t\tdouble thickness(): 1.500000\n\tAcDbEntity End\n");
  EXPECT_EQ(dumpkit::entityDump(kDump, "8"), "\tAcDbEntity Start\n\tOwn Handle : 8\n\tAcDbPoint\n\tAcDbEntity End\n");
  // Handle 81 belongs to a layer record, so an entity lookup has to come back empty although the
  // dump contains that handle.
  EXPECT_EQ(dumpkit::entityDump(kDump, "81"), "");
  EXPECT_EQ(dumpkit::recordDump(kDump, "0"),
            "\tAcDbSymbolTable Start\n\tOwn Handle : F\n\tAcDbLayerTableRecord\n\t\tName : 0\n\tAcDbSymbolTable End\n");
  EXPECT_EQ(dumpkit::recordDump(kDump, "02"), "");
}

TEST(DumpKit, ComparesRealsWithinTheToleranceAndNamesEveryDifferingLine) {
  EXPECT_TRUE(dumpkit::sameDump("a : 1.000000\n", "a : 1.000001\n", 1e-5));
  EXPECT_TRUE(dumpkit::sameDump("a : -0.000000\n", "a : 0.000000\n", 1e-6));
  EXPECT_FALSE(dumpkit::sameDump("a : 1.000000\n", "a : 1.000001\n"));
  // A tolerance of 1 relaxes numbers and nothing else: the differing label still fails.
  EXPECT_FALSE(dumpkit::sameDump("a : 1.000000\n", "b : 1.000000\n", 1));
  ::testing::AssertionResult result = dumpkit::sameDump("x\n\ty : 1\nz\n", "x\n\ty : 2\n");
  ASSERT_FALSE(result);
  EXPECT_STREQ(result.message(),
               "2 of 3 expected lines differ (2 actual lines):\nline 2:\n  expected: \\ty : 1\n  actual:   \\ty : 2"
               "\nline 3:\n  expected: z\n  actual:   (none)");
}

}  // namespace
