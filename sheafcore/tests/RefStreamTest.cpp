/*
 * Tests of the byte stream that CRefData writes and reads for references, rules and layers. The
 * helpers build streams by hand from 64-byte block headers and length-prefixed text, so the format
 * is checked against bytes that the writer did not produce. A stream opens with a Reference block
 * holding the reference tree; Rules, LayerManager and blocks of unknown name follow inside it.
 * Numbers and text lengths in the bodies are big-endian whatever the machine, while a header may
 * use either order and shows which by its mark.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RefData.h"
#include "zor/stream.h"

namespace {

// Shifts instead of copying memory, so the result does not depend on the machine: 0x12 gives the
// bytes 0, 0, 0, 0x12.
std::string Be32(uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A block header; fields in little-endian (this machine) or big-endian.
std::string Header(const char* name, uint32_t count, uint32_t length, bool bigEndian = false) {
  // The name has the first 32 bytes, padded with zeros. The fixed fields follow from offset 32,
  // and the bytes from 46 on stay zero.
  std::string h(64, '\0');
  std::memcpy(&h[0], name, std::strlen(name));
  auto put16 = [&](size_t at, uint16_t v) {
    h[at] = char(bigEndian ? v >> 8 : v);
    h[at + 1] = char(bigEndian ? v : v >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      h[at + i] = char(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i));
  };
  // The mark tells the reader the byte order: it is stored as 34 12 in a little-endian header and
  // as 12 34 in a big-endian one.
  put16(32, 0x1234);
  put16(34, 2);
  // The header states its own size, which the reader checks.
  put16(36, 64);
  put32(38, count);
  put32(42, length);
  return h;
}

// The prefix counts UTF-8 bytes, not characters: "L1" becomes 0, 0, 0, 2, 'L', '1'.
std::string Text(const std::string& utf8) {
  return Be32(uint32_t(utf8.size())) + utf8;
}

std::string BytesOf(gStream* stream) {
  std::string bytes;
  // Writing leaves the position at the end, so without the rewind the loop would read nothing.
  gStreamRewind(stream);
  char chunk[4096];
  uint64_t got;
  while ((got = gStreamRead(stream, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, got);
  return bytes;
}

gStream* StreamOf(const std::string& bytes) {
  gStream* stream = gMemStream(0, 0);
  gStreamWrite(stream, bytes.data(), bytes.size());
  // Rewound so that the reader starts at the first byte. The caller frees the stream.
  gStreamRewind(stream);
  return stream;
}

class RefStreamTest : public ::testing::Test {
protected:
  RefStreamTest() : drawing(IDwx::create()), data(drawing) {}
  ~RefStreamTest() override { IDwx::destroy(drawing); }

  std::string written(CRefData& from) {
    gStream* stream = gMemStream(0, 0);
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(from.write(stream, 1, 1));
    std::string bytes = BytesOf(stream);
    gStreamFree(stream);
    return bytes;
  }
  bool readInto(CRefData& into, const std::string& bytes) {
    gStream* stream = StreamOf(bytes);
    bool read = into.read(stream, 1, 1);
    gStreamFree(stream);
    return read;
  }

  // Declared before data, because members are initialised in this order and data is constructed
  // with the drawing.
  IDwx* drawing;
  CRefData data;
};

TEST_F(RefStreamTest, EmptyModelWritesTheThreeEmptyBlocks) {
  // The count 2 stands for the Rules and LayerManager blocks. The length 132 is the 4 bytes of the
  // zero reference count plus two headers of 64.
  std::string expected = Header("Reference", 2, 132) + Be32(0) + Header("Rules", 0, 0) + Header("LayerManager", 0, 0);
  EXPECT_EQ(written(data), expected);
  CRefData back(drawing);
  ASSERT_TRUE(readInto(back, expected));
  EXPECT_EQ(back.refMgr().count(), 0);
  EXPECT_TRUE(back.layerMgr().entries().empty());
}

TEST_F(RefStreamTest, FullModelSurvivesAWriteAndARead) {
  IRef* a = data.refMgr().add(L"A");
  a->setDrawingPath(L"a.dwx", false);
  a->setRulePath(L"a.drf", false);
  OdGeMatrix3d moved = OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3));
  a->setTransform(moved);
  a->setLoaded(false);
  a->setExpanded(true);
  a->rule()->boundary().append(OdGePoint3d(1, 1, 0));
  a->rule()->boundary().append(OdGePoint3d(5, 5, 0));
  a->rule()->matrix() = moved;
  QvRefFilter text, number;
  text.type = L"类型";
  // The kind decides how the value is stored, so pType and the type held in value have to agree:
  // text here, a double for 9 below.
  text.pType = 2;
  text.value = OdString(L"墙");
  number.pType = 9;
  number.operatorCode = 3;
  number.value = 2.5;
  a->rule()->filters().append(text);
  a->rule()->filters().append(number);
  IRef* b = a->refMgr()->add(L"B");
  b->setDrawingPath(L"../b.dwx", false);
  data.refMgr().add(L"C")->setDrawingPath(L"c.dwx", false);
  QvLayerRecord layer;
  // The flags name the fields that are stored; the layer name needs no flag.
  layer.flags = QvLayerRecord::kOff | QvLayerRecord::kLineWeight;
  layer.layer = L"Walls";
  layer.off = true;
  layer.lineWeight = 35;
  data.layerMgr().set(L"|A", QvLayerRecordArray{layer});

  std::string bytes = written(data);
  CRefData back(drawing);
  ASSERT_TRUE(readInto(back, bytes));
  // Writing the copy again compares every stored field at once. The single checks that follow
  // guard against a field that the writer itself leaves out.
  EXPECT_EQ(written(back), bytes);
  IRef* readA = back.refMgr().find(L"|A");
  ASSERT_NE(readA, nullptr);
  EXPECT_TRUE(readA->transform().isEqualTo(moved));
  EXPECT_FALSE(readA->isLoaded());
  EXPECT_TRUE(readA->isExpanded());
  EXPECT_EQ(readA->rulePath(false), OdString(L"a.drf"));
  ASSERT_EQ(readA->rule()->filters().size(), 2u);
  EXPECT_EQ(std::get<OdString>(readA->rule()->filters()[0].value), OdString(L"墙"));
  EXPECT_EQ(std::get<double>(readA->rule()->filters()[1].value), 2.5);
  EXPECT_EQ(readA->rule()->filters()[1].operatorCode, 3);
  ASSERT_NE(back.refMgr().find(L"|A|B"), nullptr);
  QvLayerRecordArray layers;
  ASSERT_TRUE(back.layerMgr().get(L"|A", layers));
  EXPECT_TRUE(layers[0].off);
  EXPECT_EQ(layers[0].lineWeight, 35);
}

TEST_F(RefStreamTest, StreamOfTheOtherByteOrderReadsTheSame) {
  // 0x12 has two bits set, so just two fields come after the name: the text "red" and one byte for
  // Plot. That byte is 0 because a new record has plot set to true, so the change proves it was
  // read.
  std::string layer = Header("Layer", 0, 0, true) + Be32(0x12) + Text("L1") + Text("red") + std::string(1, '\0');
  std::string layers = Header("Layers", 1, 0, true) + Text("k") + layer;
  // One reference: name, drawing path, empty rule path, 128 bytes for the 16 doubles of the
  // transform, two flag bytes and a nested count of zero. The explicit length 2 keeps the zero
  // byte in the string.
  std::string body = Be32(1) + Text("R") + Text("r.dwx") + Text("") + std::string(128, '\0') +
                     std::string("\1\0", 2) + Be32(0);
  // Rule counts its Clip and Filters blocks. The last Rules block belongs to the nested references
  // and is not part of that count. The lengths are 0 throughout, so known blocks have to be read
  // by their counts.
  std::string rules = Header("Rules", 1, 0, true) + Header("Rule", 2, 0, true) + Header("Clip", 0, 0, true) +
                      std::string(128, '\0') + Header("Filters", 0, 0, true) + Header("Rules", 0, 0, true);
  std::string stream = Header("Reference", 2, 0, true) + body + rules + Header("LayerManager", 1, 0, true) + layers;
  ASSERT_TRUE(readInto(data, stream));
  ASSERT_NE(data.refMgr().find(L"|R"), nullptr);
  QvLayerRecordArray read;
  ASSERT_TRUE(data.layerMgr().get(L"k", read));
  ASSERT_EQ(read.size(), 1u);
  // Flags 0x12: only Color and Plot follow the name.
  EXPECT_EQ(read[0].color, OdString(L"red"));
  EXPECT_FALSE(read[0].plot);
  EXPECT_FALSE(read[0].off);
  EXPECT_TRUE(read[0].lineType.isEmpty());
  EXPECT_EQ(read[0].lineWeight, 0);
}

TEST_F(RefStreamTest, UnknownTopBlockIsKeptAndWrittenAfterTheLayers) {
  // An unknown block can only be carried along by its length, so 5 has to match "hello".
  std::string unknown = Header("Future", 7, 5) + "hello";
  std::string stream = Header("Reference", 3, 0) + Be32(0) + Header("Rules", 0, 0) + unknown +
                       Header("LayerManager", 1, 0) + Header("Layers", 0, 0) + Text("empty");
  ASSERT_TRUE(readInto(data, stream));
  EXPECT_TRUE(data.layerMgr().entries().empty()) << "a Layers block of count 0 adds nothing";
  std::string again = written(data);
  EXPECT_EQ(again.substr(again.size() - unknown.size()), unknown);
  // Count and length are worked out anew: three blocks, and 4 + 64 + 64 + 69 = 201 bytes, where 69
  // is the unknown header with its 5 bytes. The LayerManager count drops to 0, as its empty Layers
  // block was not kept.
  EXPECT_EQ(again, Header("Reference", 3, 4 + 64 + 64 + 69) + Be32(0) + Header("Rules", 0, 0) +
                       Header("LayerManager", 0, 0) + unknown);
}

// An open drawing reads its newer revision's stream over the old one: the
// kept blocks are not doubled.
TEST_F(RefStreamTest, ReadingAnewReplacesWhatWasHeld) {
  std::string stream = Header("Reference", 3, 0) + Be32(0) + Header("Rules", 0, 0) + Header("Future", 7, 5) +
                       "hello" + Header("LayerManager", 0, 0);
  ASSERT_TRUE(readInto(data, stream));
  std::string once = written(data);
  gStream* again = StreamOf(stream);
  EXPECT_TRUE(data.readAnew(again, 1, 1));
  gStreamFree(again);
  // A doubled block would show here as 69 more bytes and a count of 4.
  EXPECT_EQ(written(data), once);
}

TEST_F(RefStreamTest, DamagedStreamsFailTheRead) {
  std::string reference = Be32(1) + Text("R") + Text("r.dwx") + Text("") + std::string(128, '\0') +
                          std::string("\1\0", 2) + Be32(0);
  std::string badHeaderSize = Header("Reference", 2, 0);
  // Offset 36 is the low byte of the header size, so 64 becomes 63.
  badHeaderSize[36] = 63;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"rules count differs from the references", Header("Reference", 1, 0) + reference + Header("Rules", 2, 0)},
      {"reference without drawing path", Header("Reference", 0, 0) + Be32(1) + Text("R") + Text("")},
      {"unknown mark", std::string(32, 'x') + std::string(32, '\0')},
      {"header size 63", badHeaderSize},
      {"top block of another name", Header("Rules", 0, 0) + Be32(0)},
      {"short preserved block", Header("Reference", 1, 0) + Be32(0) + Header("X", 0, 10) + "abc"},
      {"cut inside a record", (Header("Reference", 0, 0) + reference).substr(0, 80)},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that what a failed read leaves behind cannot affect the next
    // one.
    CRefData fresh(drawing);
    EXPECT_FALSE(readInto(fresh, c.bytes)) << c.what;
  }
}

TEST_F(RefStreamTest, HostileCountsAndNestingEndCleanly) {
  // Four billion layer records claimed at the end of the stream: the read
  // stops with the stream instead of trying each one.
  std::string layers = Header("Reference", 1, 0) + Be32(0) + Header("LayerManager", 1, 0) +
                       Header("Layers", 0xFFFFFFFFu, 0) + Text("k");
  // Running out of stream among the layer records is no failure, unlike a cut reference, but the
  // unfinished block adds no entry.
  EXPECT_TRUE(readInto(data, layers));
  EXPECT_TRUE(data.layerMgr().entries().empty());

  // References nested far deeper than any drawing nests them.
  std::string nested;
  for (int i = 0; i < 1000; ++i)
    nested += Be32(1) + Text("R") + Text("r.dwx") + Text("") + std::string(128, '\0') + std::string("\1\0", 2);
  // Every level ends with the count of the next one, so a single zero closes the innermost list
  // and the stream is complete. The read has to fail because of the depth.
  nested += Be32(0);
  CRefData deep(drawing);
  EXPECT_FALSE(readInto(deep, Header("Reference", 0, 0) + nested));
}

TEST_F(RefStreamTest, FrozenDataIsWrittenUntilThawed) {
  std::string before = written(data);
  // Mode 1 holds on to the data as it is now: edits still reach the model, but a write gives the
  // held bytes.
  data.setRefMode(1);
  data.refMgr().add(L"New")->setDrawingPath(L"n.dwx", false);
  EXPECT_EQ(written(data), before);
  // Another non-zero mode keeps what is already held and does not capture the model again, or
  // "New" would appear.
  data.setRefMode(7);
  EXPECT_EQ(written(data), before);
  data.setRefMode(0);
  EXPECT_NE(written(data), before);
}

TEST_F(RefStreamTest, FilterValueFollowsItsKind) {
  IRef* r = data.refMgr().add(L"R");
  r->setDrawingPath(L"r.dwx", false);
  QvRefFilter flag, none;
  flag.pType = 23;
  flag.value = true;
  none.pType = 6;
  r->rule()->filters().append(flag);
  std::string one = written(data);
  // The same reference is reused, so the two streams differ in nothing but the filter.
  r->rule()->filters().clear();
  r->rule()->filters().append(none);
  std::string zero = written(data);
  // Same fields, the bool's one byte more.
  EXPECT_EQ(one.size(), zero.size() + 1);
  // The empty blocks are the nested Rules and the LayerManager, each a bare header of 64 bytes,
  // which puts the bool's byte just in front of the last 128.
  EXPECT_EQ(one[one.size() - 64 - 64 - 1], 1) << "the value comes last, before the two empty blocks";
}

}  // namespace
