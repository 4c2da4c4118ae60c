// The 64-byte block headers of a reference stream. Header fields are in
// the byte order of the machine that wrote them, which the mark tells.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct gStream;

struct RefBlockHeader {
  static const size_t kSize = 64;

  std::string name;
  uint32_t count = 0;
  uint32_t length = 0;  // content bytes after the header, nested blocks included
  std::array<uint8_t, kSize> raw{};  // the header as read
};

// False on a short read, an unknown mark or a header size other than 64.
bool readRefBlockHeader(gStream* stream, RefBlockHeader& header);
// readRefBlockHeader and a check of the name.
bool readRefBlock(gStream* stream, const char* name, RefBlockHeader& header);

// Writes nested blocks and fills in each block's length when it closes, so
// no length need be known in advance. The stream must seek and read back.
class RefBlockWriter {
public:
  explicit RefBlockWriter(gStream* stream) : m_stream(stream) {}

  bool open(const char* name, uint32_t count);
  // Closes the block opened last.
  bool close();

private:
  gStream* m_stream;
  std::vector<int64_t> m_starts;
};
