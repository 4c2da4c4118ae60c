// The reference data of one drawing object and its "REFERENCE" stream: the
// reference tree, the rules, the layer overrides and the top-level blocks
// of other names, which are kept as read and written back unchanged.
#pragma once
#include <memory>
#include <vector>

#include "LayerMgr.h"
#include "RefBlock.h"
#include "RefMgr.h"

class CRefData {
public:
  explicit CRefData(const IDwx* drawing) : m_refs(drawing, nullptr) {}
  ~CRefData() { release(); }
  CRefData(const CRefData&) = delete;
  CRefData& operator=(const CRefData&) = delete;

  // Reads a whole stream from its position, appending to the model.
  // major and minor are the container's version; the format ignores them.
  bool read(gStream* stream, uint32_t major, uint32_t minor);
  // Reads a whole stream in place of everything held, kept blocks included.
  bool readAnew(gStream* stream, uint32_t major, uint32_t minor);
  // Writes the whole stream at its position (the frozen copy when one is
  // held); the stream must tell, seek and read back.
  bool write(gStream* stream, uint32_t major, uint32_t minor);
  // 1 freezes the data as it is now, 0 thaws it; other modes do nothing.
  void setRefMode(int mode);
  void release();

  CRefMgr& refMgr() { return m_refs; }
  CLayerMgr& layerMgr() { return m_layers; }
  // Empties the tree and the layer map; kept blocks stay.
  void clear();

private:
  struct PreservedBlock {
    RefBlockHeader header;
    std::vector<std::vector<uint8_t>> pieces;
  };

  bool writeModel(gStream* stream);
  bool readPreserved(gStream* stream, const RefBlockHeader& header);

  CRefMgr m_refs;
  CLayerMgr m_layers;
  std::vector<PreservedBlock> m_preserved;
  gStream* m_snapshot = nullptr;
};
