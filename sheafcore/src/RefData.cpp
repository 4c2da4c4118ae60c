/*
 * Reads, writes and freezes the whole reference stream of a drawing. A stream is one "Reference"
 * block: the reference list first, then counted blocks for rules, layers and names not known here.
 * read hands each block to its section reader or keeps its bytes, and writeModel puts everything
 * out again. While a snapshot is held, write copies that instead of the live model, so later
 * changes do not reach the output until setRefMode drops it.
 */
#include "RefData.h"

#include "RefSections.h"
#include "RefValues.h"
#include "zor/stream.h"

void CRefData::clear() {
  m_refs.clear();
  m_layers.clear();
}

void CRefData::release() {
  clear();
  m_preserved.clear();
  gStreamFree(m_snapshot);
  // Set to null so that the destructor's own release does not free the same stream again.
  m_snapshot = nullptr;
}

bool CRefData::writeModel(gStream* stream) {
  RefBlockWriter writer(stream);
  // Two blocks, rules and layers, plus the kept ones: three kept blocks give 5. The reference list
  // has no block header and is not counted.
  if (!writer.open("Reference", static_cast<uint32_t>(2 + m_preserved.size())) || !writeRefList(stream, m_refs) ||
      !writeRules(writer, stream, m_refs) || !writeLayers(writer, stream, m_layers))
    return false;
  for (const PreservedBlock& block : m_preserved) {
    if (gStreamWrite(stream, block.header.raw.data(), block.header.raw.size()) != block.header.raw.size())
      return false;
    for (const auto& piece : block.pieces)
      if (gStreamWrite(stream, piece.data(), piece.size()) != piece.size())
        return false;
  }
  return writer.close();
}

bool CRefData::write(gStream* stream, uint32_t, uint32_t) {
  if (!stream)
    return false;
  if (!m_snapshot)
    return writeModel(stream);
  int64_t size = gStreamSize(m_snapshot);
  return size > 0 && gStreamRewind(m_snapshot) && refio::copyBytes(m_snapshot, stream, static_cast<uint64_t>(size));
}

bool CRefData::readPreserved(gStream* stream, const RefBlockHeader& header) {
  const uint64_t kPiece = 1048576;
  PreservedBlock block{header, {}};
  for (uint64_t left = header.length; left > 0;) {
    // Reading in pieces lets a false, huge length fail at the first short read instead of in one
    // large allocation. A length of 2500000 becomes 1048576, 1048576 and 402848 bytes.
    std::vector<uint8_t> piece(static_cast<size_t>(std::min(left, kPiece)));
    if (gStreamRead(stream, piece.data(), piece.size()) != piece.size())
      return false;
    left -= piece.size();
    block.pieces.push_back(std::move(piece));
  }
  m_preserved.push_back(std::move(block));
  return true;
}

bool CRefData::read(gStream* stream, uint32_t, uint32_t) {
  RefBlockHeader top;
  if (!stream || !readRefBlock(stream, "Reference", top) || !readRefList(stream, m_refs))
    return false;
  for (uint32_t i = 0; i < top.count; ++i) {
    RefBlockHeader header;
    if (!readRefBlockHeader(stream, header))
      return false;
    if (header.name == "Rules") {
      if (!readRules(stream, m_refs, header.count))
        return false;
    } else if (header.name == "LayerManager") {
      for (uint32_t j = 0; j < header.count && !gStreamEOF(stream); ++j)
        readLayers(stream, m_layers);
    } else if (!readPreserved(stream, header)) {
      return false;
    }
  }
  return true;
}

bool CRefData::readAnew(gStream* stream, uint32_t major, uint32_t minor) {
  clear();
  m_preserved.clear();
  return read(stream, major, minor);
}

void CRefData::setRefMode(int mode) {
  if (mode != 0 && mode != 1)
    return;
  gStreamFree(m_snapshot);
  m_snapshot = nullptr;
  if (mode == 0)
    return;
  gStream* snapshot = gMemStream(0, 0);
  // If the copy fails, no snapshot is held and write goes on using the live model.
  if (snapshot && writeModel(snapshot))
    m_snapshot = snapshot;
  else
    gStreamFree(snapshot);
}
