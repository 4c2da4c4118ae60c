/*
 * Checks the record buffer of the drawing filer: the exact bytes of each value, reading them back,
 * reads past the end, the version prefix and the growth of its memory. A filer gets its content
 * either from write calls or from fill, and bytesOf copies it out for comparison. Each test makes
 * its own filers, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DwxFiler.h"
#include "oda/OdError.h"

namespace {

std::string bytesOf(const QvDwxFiler& filer) {
  return std::string(reinterpret_cast<const char*>(filer.data()), filer.length());
}

TEST(DwxFilerTest, ValuesHaveTheirFixedEncoding) {
  // Integers and counts are big-endian, while doubles and text units are little-endian: 258 gives
  // 1, 2, but "a" gives 61, 0 in hex. The explicit lengths keep the zero bytes, which would
  // otherwise end the literals.
  struct Case {
    const char* what;
    std::function<void(QvDwxFiler&)> write;
    std::string bytes;
  } cases[] = {
      {"string", [](QvDwxFiler& f) { f.wrString(L"abc"); }, std::string("\0\3a\0b\0c\0", 8)},
      {"int32", [](QvDwxFiler& f) { f.wrInt32(1); }, std::string("\0\0\0\1", 4)},
      {"int16", [](QvDwxFiler& f) { f.wrInt16(258); }, std::string("\1\2", 2)},
      {"int64", [](QvDwxFiler& f) { f.wrInt64(0x0102030405060708); }, std::string("\1\2\3\4\5\6\7\10", 8)},
      {"double", [](QvDwxFiler& f) { f.wrDouble(1.0); }, std::string("\0\0\0\0\0\0\xF0\x3F", 8)},
      {"bool", [](QvDwxFiler& f) { f.wrBool(true); }, std::string("\1", 1)},
      {"beyond the BMP", [](QvDwxFiler& f) { f.wrString(L"\U0001F600"); }, std::string("\0\2\x3D\xD8\x00\xDE", 6)},
      {"sized bytes", [](QvDwxFiler& f) { f.wrBytes(std::vector<uint8_t>{7, 8}); }, std::string("\0\0\0\2\7\10", 6)},
  };
  for (const Case& c : cases) {
    QvDwxFiler filer;
    c.write(filer);
    EXPECT_EQ(bytesOf(filer), c.bytes) << c.what;
  }
}

TEST(DwxFilerTest, ValuesReadBack) {
  QvDwxFiler writer;
  writer.wrString(L"é\U0001F600");
  writer.wrInt64(-5);
  writer.wrDouble(-2.25);
  // More than a 16-bit count can hold, yet it must come back whole, unlike the text of the same
  // length below.
  writer.wrBytes(std::vector<uint8_t>(70000, 9));
  writer.wrString(std::wstring(70000, L'x'));
  QvDwxFiler reader;
  reader.fill(writer.data(), writer.length());
  EXPECT_EQ(reader.rdString(), OdString(L"é\U0001F600"));
  EXPECT_EQ(reader.rdInt64(), -5);
  EXPECT_EQ(reader.rdDouble(), -2.25);
  EXPECT_EQ(reader.rdBytes(), std::vector<uint8_t>(70000, 9));
  EXPECT_EQ(reader.rdString().getLength(), 65535) << "a longer text keeps its first 65,535 units";
  // The cut text is last, so units written beyond its count would be left unread here.
  EXPECT_EQ(reader.position(), reader.length());
}

TEST(DwxFilerTest, ReadsPastTheEndFailAndMoveNothing) {
  QvDwxFiler empty;
  empty.fill(nullptr, 0);
  uint8_t byte;
  EXPECT_EQ(empty.length(), 0u);
  EXPECT_EQ(empty.readBytes(&byte, 1), eEndOfFile);
  EXPECT_EQ(empty.position(), 0u);

  // A count that claims more than the record holds.
  QvDwxFiler cut;
  // The count says five units and only two bytes follow. The failed read must also give back the
  // two bytes of the count.
  cut.fill("\0\5ab", 4);
  try {
    cut.rdString();
    FAIL() << "a cut string must not read";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eEndOfFile);
  }
  EXPECT_EQ(cut.position(), 0u);
  QvDwxFiler bytes;
  // A count of 2,147,483,647 with no bytes behind it.
  bytes.fill("\x7F\xFF\xFF\xFF", 4);
  EXPECT_THROW(bytes.rdBytes(), OdError);
}

TEST(DwxFilerTest, PrefixAcceptsOnlyKnownVersions) {
  struct Case {
    uint8_t version, maintenance;
    bool accepted;
  } cases[] = {{34, 0, false}, {33, 5, false}, {32, 9, true}, {33, 4, true}};
  // The maintenance number decides only for version 33, where 4 passes and 5 does not; version 32
  // passes even with 9.
  for (const Case& c : cases) {
    uint8_t prefix[2] = {c.version, c.maintenance};
    QvDwxFiler filer;
    filer.fill(prefix, 2);
    EXPECT_EQ(filer.readPrefix(), c.accepted) << int(c.version) << "," << int(c.maintenance);
    int version = 0, maintenance = 0;
    filer.version(version, maintenance);
    EXPECT_EQ(version, c.accepted ? c.version : 33);
  }
  QvDwxFiler written;
  written.writePrefix();
  EXPECT_EQ(bytesOf(written), std::string("\x21\x04", 2));
}

TEST(DwxFilerTest, CapacityDoublesAndIsKeptAcrossRecords) {
  QvDwxFiler filer;
  EXPECT_EQ(filer.capacity(), 512u);
  std::vector<uint8_t> bytes(600, 1);
  // 600 bytes do not fit in 512, and one doubling is enough.
  filer.writeBytes(bytes.data(), bytes.size());
  EXPECT_EQ(filer.capacity(), 1024u);
  filer.reset();
  EXPECT_EQ(filer.length(), 0u);
  EXPECT_EQ(filer.capacity(), 1024u);
}

}  // namespace
