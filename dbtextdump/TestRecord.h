// The samples of a test run and the record file they are written to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One sample as it is kept and written: 152 bytes, little-endian.
struct tag_CurProcessInfo {
  uint16_t name[64];        // UTF-16, zero-ended, zero-filled
  int32_t objectCount;      // the working database's approximate count
  int32_t reserved;         // zero
  uint64_t workingSetSize;  // bytes; 0 when the query failed
  uint32_t tickCount;       // milliseconds since the system started
  int32_t flag;             // 0 or 1, by the command that took it
};
static_assert(sizeof(tag_CurProcessInfo) == 152, "the record file's layout");

// The samples taken since the last record file was written.
std::vector<tag_CurProcessInfo>& sampleList();
// Appends; returns the new sample's index.
size_t addSample(const tag_CurProcessInfo& sample);
// A sample of now, zero-named, with the flag.
tag_CurProcessInfo takeSample(int32_t flag);
// Names a sample, cut to 63 UTF-16 units.
void setSampleName(tag_CurProcessInfo& sample, const wchar_t* name);
uint64_t currentWorkingSetSize();
// The record file's bytes for the samples: the count, then each sample
// after its length.
std::vector<uint8_t> recordFileBytes(const std::vector<tag_CurProcessInfo>& samples);
