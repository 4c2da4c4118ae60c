/*
 * Pins the exact text the dump writes for single values and for whole lines. The static helpers
 * are checked value by value; the line tests build a dumper, feed it lines and compare what
 * gathers in its lines member. Expected strings are compared whole, so a changed space, digit or
 * line feed fails a test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DwgExportImpl.h"
#include "oda/DbDatabase.h"

namespace {

TEST(DumpFormat, LineweightsBooleansAndPointsAreWrittenAsTheDumpSpellsThem) {
  struct Weight {
    int value;
    const wchar_t* name;
  };
  // A value that is no listed weight, such as 1 or the neighbours of both ends, 212 and -4, must
  // give an empty name and not a null pointer.
  for (const Weight& w : std::vector<Weight>{{0, L"kLnWt000"}, {5, L"kLnWt005"}, {53, L"kLnWt053"},
                                             {211, L"kLnWt211"}, {-1, L"kLnWtByLayer"}, {-2, L"kLnWtByBlock"},
                                             {-3, L"kLnWtByLwDefault"}, {1, L""}, {212, L""}, {-4, L""}})
    EXPECT_STREQ(CDwgExportImpl::lineWeightName(w.value), w.name) << w.value;

  EXPECT_STREQ(CDwgExportImpl::booleanText(0), L"FALSE");
  EXPECT_STREQ(CDwgExportImpl::booleanText(1), L"TRUE");
  EXPECT_STREQ(CDwgExportImpl::booleanText(2), L"");
  EXPECT_STREQ(CDwgExportImpl::booleanText(-1), L"");

  EXPECT_EQ(CDwgExportImpl::point3dText(OdGePoint3d(0, -0.5, 1e6)), L"(  0.000000;  -0.500000;  1000000.000000  )");
  EXPECT_EQ(CDwgExportImpl::point3dText(OdGePoint3d(1e20, 1e20, 1e20)),
            L"(  100000000000000000000.000000;  100000000000000000000.000000;  100000000000000000000.000000  )");
  EXPECT_EQ(CDwgExportImpl::point2dText(OdGePoint2d(1, 2)), L"(  1.000000;  2.000000  )");
  // The largest reals are written whole, not cut.
  EXPECT_EQ(CDwgExportImpl::point2dText(OdGePoint2d(-1.7976931348623157e308, 0)).size(), 334u);
}

TEST(DumpFormat, HandlesAreUpperCaseHexAndTheNullHandleIsZero) {
  OdDbDatabase db;
  EXPECT_EQ(CDwgExportImpl::handleText(OdDbObjectId()), L"0");
  EXPECT_EQ(CDwgExportImpl::handleText(db.getOdDbObjectId(0xAB)), L"0");
  wchar_t buffer[8];
  // A buffer of eight holds seven digits and the terminator, so of the eleven digits ABCDEF12345
  // the leading seven stay.
  OdDbHandle(0xABCDEF12345ull).getIntoAsciiBuffer(buffer, 8);
  EXPECT_STREQ(buffer, L"ABCDEF1");
  OdDbHandle(0x7Full).getIntoAsciiBuffer(buffer, 8);
  EXPECT_STREQ(buffer, L"7F");
}

TEST(DumpFormat, LinesCarryTheirDepthInTabsAndEndInOneLineFeed) {
  CDwgExportImpl dumper;
  const wchar_t* nothing = nullptr;
  dumper.line(0, L"");
  dumper.line(2, L"double x() : %f", {1.5});
  // An int8_t must print as the number -5, not as the character with that code.
  dumper.line(3, L"Adesk::Int8 fade() : %d", {int8_t(-5)});
  dumper.line(2, L"ACHAR* a : %s", {nothing});
  dumper.line(2, L"ACHAR* b : %s", {L""});
  dumper.line(2, L"vertexAt %d : %s", {7, L"(x)"});
  // An integer handed to %f is converted, so 12 gives 12.000000, and the blank after it stays.
  dumper.line(3, L"RECT left : %f ", {12});
  dumper.line(1, L"100%");
  DumpLines expected = {L"\n",
                                        L"\t\tdouble x() : 1.500000\n",
                                        L"\t\t\tAdesk::Int8 fade() : -5\n",
                                        L"\t\tACHAR* a : (null)\n",
                                        L"\t\tACHAR* b : \n",
                                        L"\t\tvertexAt 7 : (x)\n",
                                        L"\t\t\tRECT left : 12.000000 \n",
                                        L"\t100%\n"};
  EXPECT_EQ(dumper.lines, expected);
}

TEST(DumpFormat, AddLineJoinsBothTextsAndEmptiesThem) {
  CDwgExportImpl dumper;
  // Both texts are named variables because the call clears them.
  std::wstring first = L"Handle : ", second = L"1F";
  dumper.addLine(first, second, 3);
  EXPECT_EQ(dumper.lines.back(), L"\t\t\tHandle : 1F\n");
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(second.empty());
}

}  // namespace
